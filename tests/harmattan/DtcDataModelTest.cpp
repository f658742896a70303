/*
 * Drives DtcDataModel against a simulated car and checks what its lists of trouble codes, their
 * states and its signals show after reads, clears, failures and disconnects. A test scripts the
 * car's answers, connects, attaches signal spies, starts a request on the model and waits in
 * result() for the signal that carries the success flag. Requests run on a worker thread and their
 * results arrive through this thread's event loop, so a check made straight after a call sees the
 * model before the answer. Service 03 reads the stored codes, 07 the pending ones, and 04 clears
 * them.
 */
#include "harmattan/DtcDataModel.h"
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/VelInfo.h"
#include "libobd/DtcReader.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/SimulatedCar.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/TroubleCodeCar.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Harmattan::ConnectionManager;
using Obd::DtcDataModel;
using VelomirTest::ANSWER_MS;
using VelomirTest::countOf;
using VelomirTest::ElmScript;
using VelomirTest::FakeBanner;
using VelomirTest::IsolatedSettings;
using VelomirTest::SimulatedCar;
using VelomirTest::waitForCommand;
using VelomirTest::waitForRequests;
using Row = VelomirTest::ElmScript::Row;
namespace Car = VelomirTest::TroubleCodeCar;

Q_DECLARE_METATYPE(Obd::DtcDataModel::CodesState)

namespace {

// The car behind the simulated adapter, a connection manager over TCP to it and the data model over the
// manager: as the controller builds them. The data model goes first, then the manager closes the connection.
struct Fixture : SimulatedCar
{
    // The base is built before the members, so the manager already exists when the model takes its
    // address. Without rows of its own, a test gets a car with three stored codes and one pending.
    explicit Fixture(const std::vector<Row> &first = {})
        : SimulatedCar(Car::script(first))
        , model(std::make_unique<DtcDataModel>(&manager))
    { }

    // The model fills a vector that the caller provides. Each call starts from an empty one and
    // returns a snapshot, which a later read does not change.
    std::vector<Obd::Dtc> stored() const
    {
        std::vector<Obd::Dtc> codes;
        model->storedCodes(codes);
        return codes;
    }

    std::vector<Obd::Dtc> pending() const
    {
        std::vector<Obd::Dtc> codes;
        model->pendingCodes(codes);
        return codes;
    }

    std::unique_ptr<DtcDataModel> model;
};

// Keeps the order of the codes, so a comparison with the result checks their order as well as
// their content.
QStringList codeTexts(const std::vector<Obd::Dtc> &codes)
{
    QStringList texts;
    for (const Obd::Dtc &code : codes)
        texts.append(QString::fromStdString(code.code()));
    return texts;
}

// Waits for the spy's signal to have come count times and gives the success flag of the last of them; false
// after the bound as well.
bool result(QSignalSpy &spy, qsizetype count)
{
    // Signals that came before the call count too, so nothing is missed between a request and this
    // wait. The count must be at least 1, as it also picks the signal, and it runs over the spy's
    // whole life: the second read of a test is waited for with 2.
    if (!QTest::qWaitFor([&] { return spy.count() >= count; }, ANSWER_MS))
        return false;
    // A false from here and a false from the time limit look alike. Comparing the spy's count
    // afterwards tells a reported failure from a signal that never came.
    return spy.at(count - 1).first().toBool();
}

} // namespace

class DtcDataModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsTheCodesOfTheFirstEcu();
    void aReadShowsOnlyWhatItsOwnAnswerHolds_data();
    void aReadShowsOnlyWhatItsOwnAnswerHolds();
    void readWithoutConnectionFailsAndSendsNothing();
    void disconnectEmptiesBothListsWithoutASignal();
    void disconnectBetweenReadAndDeliveryFailsTheRead();
    void clearReportsWhetherAnEcuAcknowledged_data();
    void clearReportsWhetherAnEcuAcknowledged();
    void clearWithoutConnectionSendsNothing();
    void failedRequestsLeaveTheCodesUnknown_data();
    void failedRequestsLeaveTheCodesUnknown();
    void disconnectAfterCleanReadsLeavesNothingUnknown();

private:
    IsolatedSettings m_store;
    FakeBanner m_banner;
};

void DtcDataModelTest::initTestCase()
{
    // Must succeed before any test runs, because init() clears the settings. When initTestCase()
    // fails, Qt Test runs none of the test functions.
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    // A lost link would show its banner here.
    Obd::VelInfo::setView(&m_banner);
}

// Runs before each test function and each data row, so no row starts with settings that an earlier
// one stored.
void DtcDataModelTest::init()
{
    QSettings().clear();
}

void DtcDataModelTest::cleanup()
{
    // The fixture is local to the test function and already destroyed here, so the model and the
    // manager have finished with the worker thread before it is shut down. This runs after a
    // failed test as well.
    Obd::WorkerThread::shutdown();
}

void DtcDataModelTest::readsTheCodesOfTheFirstEcu()
{
    Fixture car;
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    QSignalSpy pending(car.model.get(), &DtcDataModel::pendingCodesUpdated);

    // Both requests are started without waiting in between. The command log at the end shows that
    // they went out one after the other, in this order and once each.
    car.model->updateStoredCodes();
    car.model->updatePendingCodes();

    QVERIFY(result(stored, 1));
    QVERIFY(result(pending, 1));
    // 0x7E9 answered first, with P0420 stored: the list is 0x7E8's.
    const std::vector<Obd::Dtc> codes = car.stored();
    QCOMPARE(codeTexts(codes), (QStringList { "P0133", "P2000", "P00BC" }));
    for (const Obd::Dtc &code : codes) {
        // The description has to be the one DtcReader holds for the same code, so the test does
        // not repeat its wording.
        QCOMPARE(code.description(), Obd::DtcReader::instance().description(code.code()));
        QCOMPARE(code.system(), std::string("Powertrain"));
    }
    QCOMPARE(codeTexts(car.pending()), QStringList { "P0171" });
    QCOMPARE(car.simulator.commands(), (std::vector<std::string> { "03", "07" }));
}

// An answer line holds the ECU's id, the number of bytes that count, then those bytes and padding.
// In 7E8 04 43 01 03 00 four bytes count: 43 answers service 03, 01 is the number of codes, and 03
// 00 is P0300.
void DtcDataModelTest::aReadShowsOnlyWhatItsOwnAnswerHolds_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("new codes replace the old") << "7E8 04 43 01 03 00 00 00 00" << true << QStringList { "P0300" };
    // A count of zero is a successful read with an empty list. The P0420 of 0x7E9 must not fill
    // the gap.
    QTest::newRow("first ECU reports no code")
            << "7E9 04 43 01 04 20 00 00 00\n7E8 02 43 00 00 00 00 00 00" << true << QStringList();
    // The parameter still holds 0x7E8's codes of the first read.
    QTest::newRow("only the second ECU answers") << "7E9 04 43 01 04 20 00 00 00" << false << QStringList();
    // 7F marks a refusal and is followed by the service refused, here 03. The good answer from
    // 0x7E9 does not make up for it.
    QTest::newRow("first ECU refuses") << "7E9 04 43 01 04 20 00 00 00\n7E8 03 7F 03 11 00 00 00 00" << false
                                       << QStringList();
    // The answer announces two codes, which take four bytes, but its length of 4 leaves room for
    // 01 33 alone. The whole read fails, and P0133 is not shown either.
    QTest::newRow("first ECU's count exceeds its codes") << "7E8 04 43 02 01 33 00 00 00" << false << QStringList();
    QTest::newRow("no ECU answers") << "NO DATA" << false << QStringList();
}

void DtcDataModelTest::aReadShowsOnlyWhatItsOwnAnswerHolds()
{
    QFETCH(QString, answer);
    QFETCH(bool, success);
    QFETCH(QStringList, codes);
    // Two rows for the same command are used in turn: the first read gets the usual three codes
    // and the second the answer under test. In the other order there would be no old codes to
    // replace.
    Fixture car({ Row("03").headers(Car::STORED), Row("03").headers(answer.toStdString()) });
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    car.model->updateStoredCodes();
    QVERIFY(result(stored, 1));
    QCOMPARE(car.stored().size(), std::size_t(3));

    car.model->updateStoredCodes();
    // Nothing of the earlier read stays on show while the new one is on its way.
    QVERIFY(car.stored().empty());

    // A failed read must leave the list empty as well, rather than bring the three earlier codes
    // back.
    QCOMPARE(result(stored, 2), success);
    QCOMPARE(codeTexts(car.stored()), codes);
    QCOMPARE(stored.count(), 2);
}

void DtcDataModelTest::readWithoutConnectionFailsAndSendsNothing()
{
    Fixture car;
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    QSignalSpy pending(car.model.get(), &DtcDataModel::pendingCodesUpdated);

    car.model->updateStoredCodes();
    car.model->updatePendingCodes();

    // wait() notices only signals that come while it runs. The failure must therefore be delivered
    // later, through the event loop, and not from within the update call.
    QVERIFY(stored.wait(ANSWER_MS));
    QCOMPARE(stored.first().first().toBool(), false);
    // The second signal may have arrived during the wait above, where another wait() would miss
    // it; this looks at the count instead.
    QTRY_COMPARE(pending.count(), 1);
    QCOMPARE(pending.first().first().toBool(), false);
    QVERIFY(car.stored().empty());
    QVERIFY(car.simulator.commands().empty());
}

void DtcDataModelTest::disconnectEmptiesBothListsWithoutASignal()
{
    Fixture car;
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    QSignalSpy pending(car.model.get(), &DtcDataModel::pendingCodesUpdated);
    car.model->updateStoredCodes();
    car.model->updatePendingCodes();
    QVERIFY(result(stored, 1));
    QVERIFY(result(pending, 1));

    car.manager.closeConnection();

    QVERIFY(car.stored().empty());
    QVERIFY(car.pending().empty());
    // Lets work that is still queued pass first, so that a late signal would show in the counts
    // below.
    QVERIFY(waitForRequests());
    QCOMPARE(stored.count(), 1);
    QCOMPARE(pending.count(), 1);
}

void DtcDataModelTest::disconnectBetweenReadAndDeliveryFailsTheRead()
{
    // The answer is out when the close begins: the close waits for the exchange, then forgets the ECUs, while
    // the result is being copied on the worker thread or is still queued to this one.
    Fixture car({ Row("03").headers(Car::STORED).delay(500) });
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    car.model->updateStoredCodes();
    // The close must not begin before the request has reached the car. The answer's delay of 500
    // ms then leaves time to close while the exchange is running.
    QVERIFY(car.simulator.waitForCommands(1));

    car.manager.closeConnection();

    QVERIFY(!result(stored, 1));
    // The failure is reported by exactly one signal. Without this line, a read that never reported
    // anything would pass the check above.
    QCOMPARE(stored.count(), 1);
    QVERIFY(car.stored().empty());

    // A new connection reads afresh.
    QVERIFY(car.connect());
    car.model->updateStoredCodes();
    QVERIFY(result(stored, 2));
    QCOMPARE(car.stored().size(), std::size_t(3));
    // Two reads were sent in this test but one is logged: the log starts afresh with the new
    // connection.
    QCOMPARE(car.simulator.commands(), std::vector<std::string> { "03" });
}

// 44 acknowledges service 04 and has to be the only byte that counts, as in 7E8 01 44. The result
// follows 0x7E8, whose codes are on show, whatever 0x7E9 answers.
void DtcDataModelTest::clearReportsWhetherAnEcuAcknowledged_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("both acknowledge") << Car::CLEARED << true;
    QTest::newRow("one acknowledges, one refuses")
            << "7E9 03 7F 04 22 00 00 00 00\n7E8 01 44 00 00 00 00 00 00" << true;
    QTest::newRow("every ECU refuses") << Car::CLEAR_REFUSED << false;
    // The pages show the first ECU's codes: another ECU's acknowledgement does not clear them.
    QTest::newRow("first ECU refuses, the other acknowledges")
            << "7E9 01 44 00 00 00 00 00 00\n7E8 03 7F 04 22 00 00 00 00" << false;
    QTest::newRow("only the other ECU acknowledges") << "7E9 01 44 00 00 00 00 00 00" << false;
    QTest::newRow("acknowledgement with stray bytes") << "7E8 02 44 00 00 00 00 00 00" << false;
    QTest::newRow("no ECU answers") << "NO DATA" << false;
}

void DtcDataModelTest::clearReportsWhetherAnEcuAcknowledged()
{
    QFETCH(QString, answer);
    QFETCH(bool, cleared);
    Fixture car({ Row("04").headers(answer.toStdString()) });
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    QSignalSpy mil(car.model.get(), &DtcDataModel::milStatusUpdated);
    // Gives the list three codes, so that the end of the test can show that the clear left them
    // alone.
    car.model->updateStoredCodes();
    QVERIFY(result(stored, 1));

    car.model->clearMil();

    QCOMPARE(result(mil, 1), cleared);
    QCOMPARE(mil.count(), 1);
    QCOMPARE(countOf(car.simulator.commands(), "04"), std::size_t(1));
    // The lists wait for the next read.
    QCOMPARE(car.stored().size(), std::size_t(3));
    // Still the one signal of the read: a clear reports through milStatusUpdated alone.
    QCOMPARE(stored.count(), 1);
}

void DtcDataModelTest::clearWithoutConnectionSendsNothing()
{
    // An attempt that never ends: the proxy is not open, and the manager not connected.
    Fixture car({ Row("0100").delay(ElmScript::NEVER) });
    // Covers two states, first with no attempt to connect and then in the middle of one. Each
    // clear must report its failure without sending 04.
    QSignalSpy mil(car.model.get(), &DtcDataModel::milStatusUpdated);

    car.model->clearMil();
    QVERIFY(mil.wait(ANSWER_MS));
    QCOMPARE(mil.first().first().toBool(), false);

    QVERIFY(car.manager.openConnection());
    // Waiting until 0100 has reached the car makes sure that the attempt is under way. Its answer
    // never comes, so the manager cannot become connected before the clear.
    QVERIFY(waitForCommand(car.simulator, "0100"));
    car.model->clearMil();
    QVERIFY(mil.wait(ANSWER_MS));
    QCOMPARE(mil.last().first().toBool(), false);
    QCOMPARE(countOf(car.simulator.commands(), "04"), std::size_t(0));
}

// Every service is paired with every kind of failure. The failure travels through the table as an
// int, so its enumeration needs no meta type, and is cast back in the test.
void DtcDataModelTest::failedRequestsLeaveTheCodesUnknown_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("failure");
    for (const char *service : { "03", "07", "04" }) {
        for (const Car::Failure failure : Car::FAILURES) {
            QTest::addRow("%s %s", service, Car::failureName(failure)) << QString::fromLatin1(service) << int(failure);
        }
    }
}

void DtcDataModelTest::failedRequestsLeaveTheCodesUnknown()
{
    QFETCH(QString, service);
    QFETCH(int, failure);
    const bool linkDropped = failure == Car::LINK_DROPPED;
    // Both lists are read first, then the one request fails.
    Fixture car({ Row("03").headers(Car::STORED), Row("07").headers(Car::PENDING),
                  Car::failing(service.toStdString(), static_cast<Car::Failure>(failure)) });
    // The good rows stand before the failing one in the script. For 03 and 07 the first read uses
    // up the good row and the second meets the failure; 04 is sent once and fails at once.
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    QSignalSpy pending(car.model.get(), &DtcDataModel::pendingCodesUpdated);
    QSignalSpy mil(car.model.get(), &DtcDataModel::milStatusUpdated);
    QSignalSpy disconnected(&car.manager, &ConnectionManager::disconnected);
    car.model->updateStoredCodes();
    car.model->updatePendingCodes();
    QVERIFY(result(stored, 1));
    QVERIFY(result(pending, 1));

    if (service == QLatin1String("03")) {
        car.model->updateStoredCodes();
        QVERIFY(!result(stored, 2));
    } else if (service == QLatin1String("07")) {
        car.model->updatePendingCodes();
        QVERIFY(!result(pending, 2));
    } else {
        car.model->clearMil();
        QVERIFY(!result(mil, 1));
    }
    // The signal may already have come while result() ran the event loop, and wait() would then
    // run into its limit. Hence the look at the count first.
    if (linkDropped)
        QVERIFY(disconnected.count() == 1 || disconnected.wait(ANSWER_MS));

    // The list that failed is not known; after a lost link, neither list is; a failed clear leaves the lists
    // as they were read.
    const bool storedUnknown = linkDropped || service == QLatin1String("03");
    const bool pendingUnknown = linkDropped || service == QLatin1String("07");
    // With 03 failing on a link that holds, the stored list is unknown and empty, while the
    // pending one stays read with its one code. If the link drops, both are unknown, whichever
    // service was asked.
    QCOMPARE(car.model->storedState(), storedUnknown ? DtcDataModel::CS_UNKNOWN : DtcDataModel::CS_READ);
    QCOMPARE(car.model->pendingState(), pendingUnknown ? DtcDataModel::CS_UNKNOWN : DtcDataModel::CS_READ);
    QCOMPARE(car.stored().size(), storedUnknown ? std::size_t(0) : std::size_t(3));
    QCOMPARE(car.pending().size(), pendingUnknown ? std::size_t(0) : std::size_t(1));
}

// Follows the state from not read through reading to read, and back to not read after a deliberate
// disconnect. CS_UNKNOWN is kept for a failed read or a lost link.
void DtcDataModelTest::disconnectAfterCleanReadsLeavesNothingUnknown()
{
    Fixture car;
    QCOMPARE(car.model->storedState(), DtcDataModel::CS_NOT_READ);
    QVERIFY(car.connect());
    QSignalSpy stored(car.model.get(), &DtcDataModel::storedCodesUpdated);
    QSignalSpy pending(car.model.get(), &DtcDataModel::pendingCodesUpdated);
    car.model->updateStoredCodes();
    car.model->updatePendingCodes();
    // The state changes within the call itself, before any answer, so a page can show at once that
    // a read is running.
    QCOMPARE(car.model->storedState(), DtcDataModel::CS_READING);
    QVERIFY(result(stored, 1));
    QVERIFY(result(pending, 1));
    QCOMPARE(car.model->storedState(), DtcDataModel::CS_READ);

    car.manager.closeConnection();

    QCOMPARE(car.model->storedState(), DtcDataModel::CS_NOT_READ);
    QCOMPARE(car.model->pendingState(), DtcDataModel::CS_NOT_READ);
}

// Creates the application object before the test object. Its event loop delivers the results that
// come from the worker thread.
QTEST_MAIN(DtcDataModelTest)
#include "DtcDataModelTest.moc"
