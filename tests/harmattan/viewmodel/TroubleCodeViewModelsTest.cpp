/*
 * Drives three trouble-code view models over a simulated car and checks what they write into plain
 * QObjects that play the QML pages. A test scripts the car's answers through Fixture, connects,
 * hands a page to a view model with setView(), and then plays the user by emitting the page's or
 * the dialog's signals. Answers come back through the shared data model, so results are awaited
 * with QTRY macros or qWaitFor(), while effects expected at once are compared directly. The banner
 * and the dialog are shared by the tests and reset before each run. The recurring rule is that a
 * list not read, or whose read failed, must not look like a list without codes.
 */
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/DtcDataModel.h"
#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/VelQuery.h"
#include "harmattan/viewmodel/DtcViewModel.h"
#include "harmattan/viewmodel/PendingDtcViewModel.h"
#include "harmattan/viewmodel/StoredDtcViewModel.h"
#include "libobd/DtcReader.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/FakeRoot.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/SimulatedCar.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/TroubleCodeCar.h"

#include <QAbstractItemModelTester>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using Harmattan::ConnectionManager;
using Harmattan::DtcCodeListViewModel;
using Harmattan::DtcViewModel;
using Harmattan::NavigationModel;
using Obd::DtcDataModel;
using Obd::DtcListViewDataModel;
using VelomirTest::ANSWER_MS;
using VelomirTest::FakeBanner;
using VelomirTest::FakeRoot;
using VelomirTest::IsolatedSettings;
using VelomirTest::SimulatedCar;
using VelomirTest::waitForRequests;
using Row = VelomirTest::ElmScript::Row;
namespace Car = VelomirTest::TroubleCodeCar;

namespace {

const QUrl LAMP_OFF(QStringLiteral("qrc:///mil_off.png"));
const QUrl LAMP_ON(QStringLiteral("qrc:///mil_on.png"));
const QUrl LAMP_UNKNOWN(QStringLiteral("qrc:///mil_unknown.png"));
// The states are held as int because the pages' state properties and the test data columns are
// int, so QCOMPARE gets the same type on both sides.
constexpr int NOT_READ = DtcDataModel::CS_NOT_READ;
constexpr int READING = DtcDataModel::CS_READING;
constexpr int READ = DtcDataModel::CS_READ;
constexpr int UNKNOWN = DtcDataModel::CS_UNKNOWN;

// DtcView.qml as its view model sees it, with its declared defaults. Every change of "busy" and of the stored
// list's state is recorded.
class TroubleCodesPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl engineImage MEMBER engineImage)
    Q_PROPERTY(int storedDtcCount MEMBER storedDtcCount)
    Q_PROPERTY(int pendingDtcCount MEMBER pendingDtcCount)
    Q_PROPERTY(int storedDtcState READ storedState WRITE setStoredState)
    Q_PROPERTY(int pendingDtcState MEMBER pendingDtcState)
    Q_PROPERTY(bool busy READ isBusy WRITE setBusy)
    Q_PROPERTY(int connectionStatus MEMBER connectionStatus)

public:
    bool isBusy() const { return busy; }
    // Appends on each write, even one that repeats the value. A comparison with { true, false }
    // therefore proves that busy was raised once and lowered once, not merely that it ended false.
    void setBusy(bool value)
    {
        busy = value;
        busyChanges.append(value);
    }
    int storedState() const { return storedDtcState; }
    // Unlike setBusy(), this folds repeated writes: READING, READING, READ is recorded as READING,
    // READ. Assigning storedDtcState directly, as a test does to prepare a page, leaves no trace
    // in storedStates.
    void setStoredState(int state)
    {
        storedDtcState = state;
        if (storedStates.isEmpty() || storedStates.last() != state)
            storedStates.append(state);
    }

    QUrl engineImage = LAMP_UNKNOWN;
    int storedDtcCount = 0;
    int pendingDtcCount = 0;
    int storedDtcState = NOT_READ;
    int pendingDtcState = NOT_READ;
    bool busy = false;
    QList<bool> busyChanges;
    QList<int> storedStates;
    // The tests expect 0 here without a connection and 2 once the connection is open.
    int connectionStatus = 0;

signals:
    // Emitted by the tests in place of the user's selections; the attached view model is the one
    // that reacts.
    void showStoredCodes();
    void showPendingCodes();
    void clearMil();
};

// StoredDtcView.qml and PendingDtcView.qml as their view models see them. Every change of the list's state
// is recorded.
class CodesPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int listModelCount MEMBER listModelCount)
    Q_PROPERTY(int listModelState READ state WRITE setState)
    Q_PROPERTY(int connectionStatus MEMBER connectionStatus)

public:
    int state() const { return listModelState; }
    // Folds repeats as TroubleCodesPage::setStoredState() does, so states holds the transitions
    // and not the number of writes.
    void setState(int state)
    {
        listModelState = state;
        if (states.isEmpty() || states.last() != state)
            states.append(state);
    }

    // No list has -1 rows, so a page that shows 0 after setView() was really written to and did
    // not just keep its default.
    int listModelCount = -1;
    int listModelState = -1;
    QList<int> states;
    int connectionStatus = 0;
};

// The shell's query dialog: open() counts, accepted() and rejected() stand for the buttons.
class Dialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString titleText MEMBER titleText)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString acceptButtonText MEMBER acceptButtonText)
    Q_PROPERTY(QString rejectButtonText MEMBER rejectButtonText)

public:
    // Q_INVOKABLE makes open() callable by name through the meta-object, like a function of a QML
    // item. It gives no answer itself: a test emits accepted() or rejected() when it wants one,
    // which lets it change the connection while the dialog is open.
    Q_INVOKABLE void open() { ++opens; }

    QString titleText;
    QString message;
    QString acceptButtonText;
    QString rejectButtonText;
    int opens = 0;

signals:
    void accepted();
    void rejected();
};

// The trouble-code part of the controller over the simulated car: manager, data model, navigation and the three
// view models, built and destroyed in the controller's order.
struct Fixture : SimulatedCar
{
    // The rows in first are handed to the car's script; without them the first reads find three
    // stored codes and one pending code. Members are initialised in declaration order, so
    // dataModel has to stay declared ahead of the view models that receive its pointer here.
    explicit Fixture(const std::vector<Row> &first = {})
        : SimulatedCar(Car::script(first))
        , dataModel(std::make_unique<DtcDataModel>(&manager))
        , troubleCodes(std::make_unique<DtcViewModel>(&navigation, &manager, dataModel.get()))
        , stored(std::make_unique<Harmattan::StoredDtcViewModel>(&manager, dataModel.get()))
        , pending(std::make_unique<Harmattan::PendingDtcViewModel>(&manager, dataModel.get()))
    {
        navigation.setRoot(&root);
    }

    // The manager is shut down while the other objects still exist. The data model then goes
    // before the three view models, which as members are destroyed only after this body, so their
    // destructors run when the data model is already gone.
    ~Fixture()
    {
        manager.shutdown();
        dataModel.reset();
    }

    // Both lists read into the data model.
    bool read()
    {
        // The spies are set up before the requests so that no signal can be missed. A failed read
        // is signalled too, so true means that both reads ended, not that they found anything. The
        // test for exactly one signal also makes a doubled update end in a timeout and false.
        QSignalSpy storedRead(dataModel.get(), &DtcDataModel::storedCodesUpdated);
        QSignalSpy pendingRead(dataModel.get(), &DtcDataModel::pendingCodesUpdated);
        dataModel->updateStoredCodes();
        dataModel->updatePendingCodes();
        return QTest::qWaitFor([&] { return storedRead.count() == 1 && pendingRead.count() == 1; }, ANSWER_MS);
    }

    // The cast gives the conditional a common type, since the two view models are different
    // classes and neither pointer converts to the other. A kind other than "stored" selects the
    // pending list.
    DtcCodeListViewModel *codeList(const QString &kind) const
    {
        return kind == QLatin1String("stored") ? static_cast<DtcCodeListViewModel *>(stored.get()) : pending.get();
    }

    // Relies on setView() raising busy before it returns when the connection is open; otherwise
    // the wait would end before the reads had begun. The page must outlive its use by the view
    // model, which is why callers keep it as a local beside the fixture.
    bool attachAndWait(TroubleCodesPage &page)
    {
        troubleCodes->setView(&page);
        return QTest::qWaitFor([&] { return !page.busy; }, ANSWER_MS);
    }

    FakeRoot root;
    NavigationModel navigation;
    // Held by pointer so that the destructor can end it ahead of the other members.
    std::unique_ptr<DtcDataModel> dataModel;
    std::unique_ptr<DtcViewModel> troubleCodes;
    std::unique_ptr<Harmattan::StoredDtcViewModel> stored;
    std::unique_ptr<Harmattan::PendingDtcViewModel> pending;
};

// Collects one role of column 0 in row order, so that one comparison with an expected list checks
// the number of rows, their order and their texts together.
QStringList rowTexts(const QAbstractItemModel &list, int role)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.append(list.data(list.index(row, 0), role).toString());
    return texts;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once for each row
// added there. The names have to be kept in step: if a data slot no longer matches, QFETCH finds
// no data.
class TroubleCodeViewModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void troubleCodesPageWhileDisconnectedSendsNothing();
    void troubleCodesPageShowsCountsAndLamp_data();
    void troubleCodesPageShowsCountsAndLamp();
    void connectingWhileThePageIsShownReadsTheCodes();
    void disconnectResetsTheTroubleCodesPage();
    void aSecondRefreshBeforeTheAnswersEndsBusyAndLampRight();
    void failedReadsShowAsUnknownWithABanner_data();
    void failedReadsShowAsUnknownWithABanner();
    void failedClearIsToldAndNeverLooksClean_data();
    void failedClearIsToldAndNeverLooksClean();
    void pageOpenedAfterALostReadShowsItUnknown();
    void selectionsOpenTheCodeLists();
    void acceptedClearSendsOneRequestAndRereads_data();
    void acceptedClearSendsOneRequestAndRereads();
    void rejectedClearSendsNothing();
    void clearIsOnlyForAnOpenConnection();

    void codeListIsPublishedAndEmptyWhileDisconnected_data();
    void codeListIsPublishedAndEmptyWhileDisconnected();
    void codeListShowsTheFirstEcusCodes_data();
    void codeListShowsTheFirstEcusCodes();
    void codeListFollowsSuccessfulReadsOnly_data();
    void codeListFollowsSuccessfulReadsOnly();
    void codeListEmptiesOnDisconnectAndFollowsAReconnect_data();
    void codeListEmptiesOnDisconnectAndFollowsAReconnect();
    void codeListEmptiesWhenItsPageGoes_data();
    void codeListEmptiesWhenItsPageGoes();
    void codeListOfAFailedReadIsUnknown_data();
    void codeListOfAFailedReadIsUnknown();

private:
    IsolatedSettings m_store;
    FakeBanner m_banner;
    Dialog m_dialog;
};

// The settings are isolated before anything else because init() clears QSettings before each run.
// The banner and the dialog are registered once for the whole test class, so they are members here
// and not parts of a Fixture, which lives for one run only.
void TroubleCodeViewModelsTest::initTestCase()
{
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    Obd::VelInfo::setView(&m_banner);
    Obd::VelQuery::setView(&m_dialog);
}

// The banner and the dialog carry over from run to run, so what they recorded is dropped here. The
// dialog's texts are left as they were; a test that compares them first makes the dialog open
// again.
void TroubleCodeViewModelsTest::init()
{
    QSettings().clear();
    m_banner.shown.clear();
    m_dialog.opens = 0;
}

// By now the test's local Fixture is destroyed, so the worker thread is stopped after the
// connection manager was shut down, not under it.
void TroubleCodeViewModelsTest::cleanup()
{
    Obd::WorkerThread::shutdown();
}

void TroubleCodeViewModelsTest::troubleCodesPageWhileDisconnectedSendsNothing()
{
    Fixture car;
    QSignalSpy stored(car.dataModel.get(), &DtcDataModel::storedCodesUpdated);
    TroubleCodesPage page;

    // These values would read as a car without codes and differ from what is expected below. The
    // comparisons can therefore pass only if setView() overwrites them.
    page.engineImage = LAMP_OFF;
    page.storedDtcState = page.pendingDtcState = READ;
    car.troubleCodes->setView(&page);

    // Never connected: nothing was read, which is not a clean car.
    QCOMPARE(page.engineImage, LAMP_UNKNOWN);
    QCOMPARE(page.storedDtcState, NOT_READ);
    QCOMPARE(page.pendingDtcState, NOT_READ);
    QCOMPARE(page.storedDtcCount, 0);
    QCOMPARE(page.pendingDtcCount, 0);
    QCOMPARE(page.connectionStatus, 0);
    // Empty means that busy was not written at all, not even with false. The absence of requests
    // is checked after waitForRequests(), because a request that is still queued would not show
    // right after setView().
    QVERIFY(page.busyChanges.isEmpty());
    QVERIFY(waitForRequests());
    QCOMPARE(stored.count(), 0);
    QCOMPARE(car.simulator.links(), std::size_t(0));
}

// The rows spell out the lamp's order of precedence: one known code in either list turns it on;
// without a code, a failed read leaves it unknown; off needs both reads to succeed with 0 codes.
// So 0 stored and 1 pending gives on, although no code is stored.
void TroubleCodeViewModelsTest::troubleCodesPageShowsCountsAndLamp_data()
{
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<QString>("pendingAnswer");
    QTest::addColumn<int>("storedState");
    QTest::addColumn<int>("storedCount");
    QTest::addColumn<int>("pendingState");
    QTest::addColumn<int>("pendingCount");
    QTest::addColumn<QUrl>("lamp");

    QTest::newRow("stored and pending codes") << Car::STORED << Car::PENDING << READ << 3 << READ << 1 << LAMP_ON;
    QTest::newRow("no codes") << Car::NO_STORED << Car::NO_PENDING << READ << 0 << READ << 0 << LAMP_OFF;
    QTest::newRow("a pending code only") << Car::NO_STORED << Car::PENDING << READ << 0 << READ << 1 << LAMP_ON;
    QTest::newRow("stored codes only") << Car::STORED << Car::NO_PENDING << READ << 3 << READ << 0 << LAMP_ON;
    // A failed read shows no count of its own; the other list still counts and lights the lamp, or, without a
    // code, leaves it unknown.
    QTest::newRow("stored read unanswered") << "NO DATA" << Car::PENDING << UNKNOWN << 0 << READ << 1 << LAMP_ON;
    QTest::newRow("pending read unanswered")
            << Car::NO_STORED << "NO DATA" << READ << 0 << UNKNOWN << 0 << LAMP_UNKNOWN;
}

void TroubleCodeViewModelsTest::troubleCodesPageShowsCountsAndLamp()
{
    QFETCH(QString, storedAnswer);
    QFETCH(QString, pendingAnswer);
    QFETCH(int, storedState);
    QFETCH(int, storedCount);
    QFETCH(int, pendingState);
    QFETCH(int, pendingCount);
    QFETCH(QUrl, lamp);
    // Service 03 asks for the stored codes and 07 for the pending ones, so each column scripts one
    // list independently of the other.
    Fixture car({ Row("03").headers(storedAnswer.toStdString()), Row("07").headers(pendingAnswer.toStdString()) });
    QVERIFY(car.connect());
    TroubleCodesPage page;

    car.troubleCodes->setView(&page);
    QCOMPARE(page.connectionStatus, 2);
    // There is no wait between setView() and these checks, so they see what the page shows before
    // the answers are in.
    QVERIFY(page.busy);
    // On the way, neither list has a count yet.
    QCOMPARE(page.storedDtcState, READING);
    QCOMPARE(page.pendingDtcState, READING);
    QCOMPARE(page.storedDtcCount + page.pendingDtcCount, 0);
    QCOMPARE(page.engineImage, LAMP_UNKNOWN);

    QTRY_VERIFY_WITH_TIMEOUT(!page.busy, ANSWER_MS);
    // Two reads are answered but busy falls once: the first answer must not end it while the
    // second is still due.
    QCOMPARE(page.busyChanges, (QList<bool> { true, false }));
    QCOMPARE(page.storedDtcState, storedState);
    QCOMPARE(page.storedDtcCount, storedCount);
    QCOMPARE(page.pendingDtcState, pendingState);
    QCOMPARE(page.pendingDtcCount, pendingCount);
    QCOMPARE(page.engineImage, lamp);
    QCOMPARE(car.simulator.commands(), (std::vector<std::string> { "03", "07" }));
}

void TroubleCodeViewModelsTest::connectingWhileThePageIsShownReadsTheCodes()
{
    Fixture car;
    TroubleCodesPage page;
    car.troubleCodes->setView(&page);

    QVERIFY(car.connect());

    QCOMPARE(page.connectionStatus, 2);
    // Waits for the full sequence rather than for !busy, since busy is also false before the read
    // starts and such a wait could end too early.
    QTRY_VERIFY_WITH_TIMEOUT(page.busyChanges == (QList<bool> { true, false }), ANSWER_MS);
    // NOT_READ comes from setView() while there was no connection; the other two states follow
    // from connecting, without a second setView().
    QCOMPARE(page.storedStates, (QList<int> { NOT_READ, READING, READ }));
    QCOMPARE(page.storedDtcCount, 3);
    QCOMPARE(page.pendingDtcCount, 1);
    QCOMPARE(page.engineImage, LAMP_ON);
}

void TroubleCodeViewModelsTest::disconnectResetsTheTroubleCodesPage()
{
    Fixture car;
    QVERIFY(car.connect());
    TroubleCodesPage page;
    QVERIFY(car.attachAndWait(page));
    QCOMPARE(page.engineImage, LAMP_ON);

    // The checks below follow without a wait, so the page has to be reset by the time
    // closeConnection() returns.
    car.manager.closeConnection();

    // The codes read are gone with the connection; the page does not turn them into a clean car.
    QCOMPARE(page.connectionStatus, 0);
    QCOMPARE(page.storedDtcState, NOT_READ);
    QCOMPARE(page.pendingDtcState, NOT_READ);
    QCOMPARE(page.storedDtcCount, 0);
    QCOMPARE(page.pendingDtcCount, 0);
    QCOMPARE(page.engineImage, LAMP_UNKNOWN);
}

void TroubleCodeViewModelsTest::aSecondRefreshBeforeTheAnswersEndsBusyAndLampRight()
{
    // The first refresh reads the codes, the second finds none.
    Fixture car;
    QVERIFY(car.connect());
    TroubleCodesPage left;
    TroubleCodesPage reopened;

    // The second page replaces the first while both reads of the first are still under way, so the
    // answers to the first refresh arrive when another page is attached.
    car.troubleCodes->setView(&left);
    car.troubleCodes->setView(&reopened);

    // Four commands are 03 and 07 for each of the two setView() calls: the second refresh is sent
    // in full and not merged into the pending one.
    QTRY_COMPARE_WITH_TIMEOUT(car.simulator.commands().size(), std::size_t(4), ANSWER_MS);
    QTRY_COMPARE(reopened.storedDtcCount + reopened.pendingDtcCount, 0);
    QCOMPARE(reopened.busyChanges, (QList<bool> { true, false }));
    QVERIFY(!reopened.busy);
    QCOMPARE(reopened.storedDtcState, READ);
    QCOMPARE(reopened.pendingDtcState, READ);
    QCOMPARE(reopened.engineImage, LAMP_OFF);
    // Only the true written by its own setView() is there. A page that was replaced is not written
    // again, not even to lower its busy.
    QCOMPARE(left.busyChanges, QList<bool> { true });
}

void TroubleCodeViewModelsTest::failedReadsShowAsUnknownWithABanner_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("failure");
    // Each service is combined with each kind of failure, and the last row makes both reads fail
    // in one refresh.
    for (const char *service : { "03", "07" }) {
        for (const Car::Failure failure : Car::FAILURES) {
            QTest::addRow("%s %s", service, Car::failureName(failure)) << QString::fromLatin1(service) << int(failure);
        }
    }
    QTest::newRow("both unanswered") << QString() << int(Car::NO_DATA);
}

void TroubleCodeViewModelsTest::failedReadsShowAsUnknownWithABanner()
{
    QFETCH(QString, service);
    QFETCH(int, failure);
    const Car::Failure how = static_cast<Car::Failure>(failure);
    // Each flag tests for the other service, so a value that is neither makes both reads fail.
    // "03" gives true and false, "07" gives false and true, and the "both unanswered" row gives
    // true and true.
    const bool storedFails = service != QLatin1String("07");
    const bool pendingFails = service != QLatin1String("03");
    const bool linkDropped = how == Car::LINK_DROPPED;
    // The list that answers has 0 codes when the stored read fails and 3 when the pending one does, so that the
    // lamp is unknown in one case and lit in the other.
    Fixture car({ storedFails ? Car::failing("03", how) : Row("03").headers(Car::STORED),
                  pendingFails ? Car::failing("07", how) : Row("07").headers(Car::NO_PENDING).times(0) });
    QVERIFY(car.connect());
    TroubleCodesPage page;

    QVERIFY(car.attachAndWait(page));

    // The page can learn of the lost connection after busy has ended, so the status is awaited
    // before the states are compared.
    if (linkDropped)
        QTRY_COMPARE_WITH_TIMEOUT(page.connectionStatus, 0, ANSWER_MS);
    // A dropped link takes the other list with it. If 07 drops the link, 03 was scripted with 3
    // codes, yet storedKnown is false and the page must end with UNKNOWN, 0 and the unknown lamp.
    // If 07 merely fails, the stored list keeps READ, 3 and the lit lamp.
    const bool storedKnown = !storedFails && !linkDropped;
    QCOMPARE(page.storedDtcState, storedKnown ? READ : UNKNOWN);
    QCOMPARE(page.storedDtcCount, storedKnown ? 3 : 0);
    QCOMPARE(page.pendingDtcState, !pendingFails && !linkDropped ? READ : UNKNOWN);
    QCOMPARE(page.pendingDtcCount, 0);
    QCOMPARE(page.engineImage, storedKnown ? LAMP_ON : LAMP_UNKNOWN);
    QCOMPARE(page.busyChanges, (QList<bool> { true, false }));
    if (linkDropped) {
        // The manager tells the lost connection; a second banner would only hide it.
        QTRY_VERIFY(!m_banner.texts().isEmpty());
        QCOMPARE(m_banner.texts().last(), QString::fromLatin1(ConnectionManager::CONNECTIVITY_LOST));
    } else {
        // One refresh gives one banner. A failing 03 alone selects the stored text, a failing 07
        // alone the pending text, and two failures share READ_FAILED instead of showing two
        // banners; comparing the whole list proves that there is no other.
        const char *banner = !pendingFails ? DtcViewModel::STORED_READ_FAILED
                : !storedFails             ? DtcViewModel::PENDING_READ_FAILED
                                           : DtcViewModel::READ_FAILED;
        QCOMPARE(m_banner.texts(), QStringList { QString::fromLatin1(banner) });
    }
}

void TroubleCodeViewModelsTest::failedClearIsToldAndNeverLooksClean_data()
{
    QTest::addColumn<int>("failure");
    for (const Car::Failure failure : Car::FAILURES)
        QTest::newRow(Car::failureName(failure)) << int(failure);
}

// Service 04 is the clear request. The codes are scripted twice because they are read once when
// the page is attached and once more after the failed clear.
void TroubleCodeViewModelsTest::failedClearIsToldAndNeverLooksClean()
{
    QFETCH(int, failure);
    const bool linkDropped = failure == Car::LINK_DROPPED;
    // Nothing was cleared: the reads after the clear find the codes again.
    Fixture car({ Car::failing("04", static_cast<Car::Failure>(failure)), Row("03").headers(Car::STORED).times(2),
                  Row("07").headers(Car::PENDING).times(2) });
    QVERIFY(car.connect());
    TroubleCodesPage page;
    QVERIFY(car.attachAndWait(page));

    emit page.clearMil();
    emit m_dialog.accepted();

    const QString failed = QString::fromLatin1(DtcViewModel::CLEAR_FAILED);
    // The banner is awaited first: the page is idle until the clear is under way, so waiting for
    // !busy alone could succeed before anything happened.
    QTRY_VERIFY_WITH_TIMEOUT(m_banner.texts().contains(failed), ANSWER_MS);
    QTRY_VERIFY(!page.busy);
    // With a dropped link, other banners may be shown as well, so here only the clear's own text
    // is counted. The other failures compare the whole list further down.
    QCOMPARE(m_banner.texts().count(failed), 1);
    if (linkDropped) {
        QTRY_COMPARE_WITH_TIMEOUT(page.connectionStatus, 0, ANSWER_MS);
        // A link lost on the way leaves UNKNOWN, whereas closing the connection on purpose gives
        // NOT_READ, as disconnectResetsTheTroubleCodesPage() checks.
        QCOMPARE(page.storedDtcState, UNKNOWN);
        QCOMPARE(page.pendingDtcState, UNKNOWN);
        QCOMPARE(page.storedDtcCount + page.pendingDtcCount, 0);
        QCOMPARE(page.engineImage, LAMP_UNKNOWN);
    } else {
        QCOMPARE(page.storedDtcCount, 3);
        QCOMPARE(page.pendingDtcCount, 1);
        QCOMPARE(page.engineImage, LAMP_ON);
        QCOMPARE(m_banner.texts(), QStringList { failed });
    }
}

void TroubleCodeViewModelsTest::pageOpenedAfterALostReadShowsItUnknown()
{
    Fixture car({ Car::failing("03", Car::LINK_DROPPED) });
    QVERIFY(car.connect());
    TroubleCodesPage lost;
    car.troubleCodes->setView(&lost);
    QTRY_COMPARE_WITH_TIMEOUT(lost.connectionStatus, 0, ANSWER_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!lost.busy, ANSWER_MS);

    TroubleCodesPage reopened;
    // A new page gets the failed state although it saw none of the signals of the lost read. This
    // differs from a car that was never connected, where setView() writes NOT_READ.
    car.troubleCodes->setView(&reopened);

    QCOMPARE(reopened.storedDtcState, UNKNOWN);
    QCOMPARE(reopened.pendingDtcState, UNKNOWN);
    QCOMPARE(reopened.storedDtcCount + reopened.pendingDtcCount, 0);
    QCOMPARE(reopened.engineImage, LAMP_UNKNOWN);
    // Without a connection, attaching a page starts no read, so busy is left alone.
    QVERIFY(reopened.busyChanges.isEmpty());
}

// There is no connect() here: the lists can be opened without a connection. The order of the file
// names follows the order of the two signals.
void TroubleCodeViewModelsTest::selectionsOpenTheCodeLists()
{
    Fixture car;
    TroubleCodesPage page;
    car.troubleCodes->setView(&page);

    emit page.showStoredCodes();
    emit page.showPendingCodes();

    QCOMPARE(car.root.files, (QStringList { "StoredDtcView.qml", "PendingDtcView.qml" }));
}

void TroubleCodeViewModelsTest::acceptedClearSendsOneRequestAndRereads_data()
{
    QTest::addColumn<QString>("clearAnswer");
    QTest::addColumn<bool>("stillThere");
    QTest::addColumn<QStringList>("banners");

    QTest::newRow("acknowledged") << Car::CLEARED << false << QStringList();
    QTest::newRow("refused") << Car::CLEAR_REFUSED << true << QStringList { "Failed to clear trouble codes" };
}

void TroubleCodeViewModelsTest::acceptedClearSendsOneRequestAndRereads()
{
    QFETCH(QString, clearAnswer);
    QFETCH(bool, stillThere);
    QFETCH(QStringList, banners);
    // With no further rows, the script reports codes to the first read and none to the second,
    // which is how a successful clear looks to the page. For the refused clear the added rows
    // report the codes both times.
    std::vector<Row> first { Row("04").headers(clearAnswer.toStdString()) };
    if (stillThere)
        first.insert(first.end(),
                     { Row("03").headers(Car::STORED).times(2), Row("07").headers(Car::PENDING).times(2) });
    Fixture car(first);
    QVERIFY(car.connect());
    TroubleCodesPage page;
    QVERIFY(car.attachAndWait(page));
    // Drops the 03 and 07 sent when the page was attached, so the log compared below begins with
    // the clear.
    car.simulator.clearLog();

    emit page.clearMil();
    QCOMPARE(m_dialog.opens, 1);
    QCOMPARE(m_dialog.titleText, QStringLiteral("Clear diagnostic info?"));
    QVERIFY(m_dialog.message.startsWith(
            QStringLiteral("Clearing the diagnostic info will:\n -reset Check Engine Light\n")));
    QCOMPARE(m_dialog.acceptButtonText, QStringLiteral("Clear Codes"));
    QCOMPARE(m_dialog.rejectButtonText, QStringLiteral("Cancel"));
    emit m_dialog.accepted();

    // Attaching the page wrote true and false, and the clear with its reread writes true and false
    // again, hence 4. The page is idle when the dialog is accepted, so waiting for !busy could end
    // at once.
    QTRY_COMPARE_WITH_TIMEOUT(page.busyChanges.size(), 4, ANSWER_MS);
    QVERIFY(!page.busy);
    // The reread has to follow the 04, as codes read before it would not show what the clear did.
    // It also follows a refused clear.
    QCOMPARE(car.simulator.commands(), (std::vector<std::string> { "04", "03", "07" }));
    // The first pair belongs to opening the page and the second to the reread. The list starts
    // with READING, not NOT_READ, because the connection was already open when the page was
    // attached.
    QCOMPARE(page.storedStates, (QList<int> { READING, READ, READING, READ }));
    QCOMPARE(page.storedDtcCount, stillThere ? 3 : 0);
    QCOMPARE(page.pendingDtcCount, stillThere ? 1 : 0);
    QCOMPARE(page.engineImage, stillThere ? LAMP_ON : LAMP_OFF);
    QCOMPARE(m_banner.texts(), banners);
}

void TroubleCodeViewModelsTest::rejectedClearSendsNothing()
{
    Fixture car;
    QVERIFY(car.connect());
    TroubleCodesPage page;
    QVERIFY(car.attachAndWait(page));
    car.simulator.clearLog();

    emit page.clearMil();
    QCOMPARE(m_dialog.opens, 1);
    emit m_dialog.rejected();

    QVERIFY(waitForRequests());
    QVERIFY(car.simulator.commands().empty());
    // The two changes are those of the first read; opening and rejecting the dialog must not make
    // the page busy.
    QCOMPARE(page.busyChanges.size(), 2);
    QCOMPARE(page.storedDtcCount, 3);
}

// The connection is checked at two moments: when the clear is asked for, where the dialog must not
// open, and when the dialog is accepted, where nothing may be sent.
void TroubleCodeViewModelsTest::clearIsOnlyForAnOpenConnection()
{
    Fixture car;
    TroubleCodesPage page;
    car.troubleCodes->setView(&page);

    emit page.clearMil();
    QCOMPARE(m_dialog.opens, 0);

    // The dialog is answered after the connection went.
    QVERIFY(car.connect());
    QTRY_VERIFY_WITH_TIMEOUT(!page.busy, ANSWER_MS);
    emit page.clearMil();
    // The count runs on from the start of the test, so 1 also shows that the earlier attempt
    // without a connection opened nothing.
    QCOMPARE(m_dialog.opens, 1);
    car.manager.closeConnection();
    // The close's reset of the adapter is in the log before it is emptied.
    QVERIFY(VelomirTest::waitForCommand(car.simulator, "ATZ"));
    car.simulator.clearLog();
    emit m_dialog.accepted();

    QVERIFY(waitForRequests());
    QVERIFY(car.simulator.commands().empty());
    // An accepted clear that finds the connection closed is dropped silently; it is not reported
    // as a failed clear.
    QVERIFY(m_banner.shown.isEmpty());
}

// Two further data slots call this one for the sake of the kind column; their tests do not fetch
// contextName.
void TroubleCodeViewModelsTest::codeListIsPublishedAndEmptyWhileDisconnected_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("contextName");
    QTest::newRow("stored") << "stored"
                            << "storedDtcListModel";
    QTest::newRow("pending") << "pending"
                             << "pendingDtcListModel";
}

void TroubleCodeViewModelsTest::codeListIsPublishedAndEmptyWhileDisconnected()
{
    QFETCH(QString, kind);
    QFETCH(QString, contextName);
    Fixture car;
    // Declared after car and so destroyed before it: the context holds a plain pointer to the list
    // model and must not outlive it.
    QQmlEngine engine;
    DtcCodeListViewModel *viewModel = car.codeList(kind);
    viewModel->init(engine.rootContext());
    // Compares addresses, so QML is shown to get the very model that the view model fills.
    QCOMPARE(qvariant_cast<QObject *>(engine.rootContext()->contextProperty(contextName)), viewModel->listModel());
    CodesPage page;

    viewModel->setView(&page);

    QCOMPARE(page.listModelCount, 0);
    QCOMPARE(page.listModelState, NOT_READ);
    QCOMPARE(page.connectionStatus, 0);
    QCOMPARE(viewModel->listModel()->rowCount(), 0);
}

void TroubleCodeViewModelsTest::codeListShowsTheFirstEcusCodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("stored") << "stored" << QStringList { "P0133", "P2000", "P00BC" };
    QTest::newRow("pending") << "pending" << QStringList { "P0171" };
}

void TroubleCodeViewModelsTest::codeListShowsTheFirstEcusCodes()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, codes);
    Fixture car;
    QVERIFY(car.connect());
    QVERIFY(car.read());
    DtcCodeListViewModel *viewModel = car.codeList(kind);
    // Attached before setView() so that it watches the rows being filled in. It checks the item
    // model contract on each change, and in QtTest mode a breach fails the test.
    QAbstractItemModelTester tester(viewModel->listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    CodesPage page;

    // The codes were read before a page existed, and no wait follows: setView() has to fill the
    // list from what the data model already holds.
    viewModel->setView(&page);

    const DtcListViewDataModel &list = *viewModel->listModel();
    QCOMPARE(page.listModelCount, codes.size());
    QCOMPARE(page.listModelState, READ);
    QCOMPARE(page.connectionStatus, 2);
    QCOMPARE(rowTexts(list, DtcListViewDataModel::CODE_ROLE), codes);
    QStringList descriptions;
    for (const QString &code : codes)
        descriptions.append(QString::fromUtf8(Obd::DtcReader::instance().description(code.toStdString())));
    QCOMPARE(rowTexts(list, DtcListViewDataModel::DESCRIPTION_ROLE), descriptions);
    QCOMPARE(rowTexts(list, DtcListViewDataModel::SYSTEM_ROLE),
             QStringList(codes.size(), QStringLiteral("Powertrain")));
    // The descriptions above are compared with the same reader that supplies them, so a wrong
    // table or decoding could pass unnoticed. This code, found in the stored row only, is compared
    // with a literal text, whose dash also shows that the UTF-8 is decoded properly.
    if (codes.contains(QStringLiteral("P00BC"))) {
        const QString description = rowTexts(list, DtcListViewDataModel::DESCRIPTION_ROLE).at(codes.indexOf("P00BC"));
        QCOMPARE(description,
                 QStringLiteral("Mass or Volume Air Flow A Circuit Range/Performance \u2013 Air Flow Too Low"));
    }
}

void TroubleCodeViewModelsTest::codeListFollowsSuccessfulReadsOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("service");
    QTest::newRow("stored") << "stored"
                            << "03";
    QTest::newRow("pending") << "pending"
                             << "07";
}

void TroubleCodeViewModelsTest::codeListFollowsSuccessfulReadsOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, service);
    // 43 or 47: the positive answer to the service.
    const QString answer = QStringLiteral("7E8 04 %1 01 03 00 00 00 00").arg(service.toInt() + 0x40, 0, 16);
    // For service 03, 3 + 0x40 is 67, which is 43 in hex. The answer then carries 4 bytes: 43, a
    // count of 01, and 03 00, which the list shows as P0300. The second row for the same service
    // serves the second read, which gets no data.
    Fixture car({ Row(service.toStdString()).headers(answer.toStdString()),
                  Row(service.toStdString()).headers("NO DATA") });
    QVERIFY(car.connect());
    DtcCodeListViewModel *viewModel = car.codeList(kind);
    QAbstractItemModelTester tester(viewModel->listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    CodesPage page;
    // Attaching a code list sends no request, and with no TroubleCodesPage attached connecting
    // does not read either. The first scripted answer is therefore still unused when car.read()
    // asks for it.
    viewModel->setView(&page);
    QCOMPARE(page.listModelCount, 0);

    QVERIFY(car.read());
    QCOMPARE(rowTexts(*viewModel->listModel(), DtcListViewDataModel::CODE_ROLE), QStringList { "P0300" });
    QCOMPARE(page.listModelCount, 1);

    // The second read fails but the code found before stays in the list.
    QVERIFY(car.read());
    QCOMPARE(rowTexts(*viewModel->listModel(), DtcListViewDataModel::CODE_ROLE), QStringList { "P0300" });
    QCOMPARE(page.listModelCount, 1);
    // The first read adds READING and READ, the failed one READING and UNKNOWN. Since the old row
    // is kept, the state is the only sign on the page that it may be out of date.
    QCOMPARE(page.states, (QList<int> { NOT_READ, READING, READ, READING, UNKNOWN }));
}

void TroubleCodeViewModelsTest::codeListEmptiesOnDisconnectAndFollowsAReconnect_data()
{
    codeListIsPublishedAndEmptyWhileDisconnected_data();
}

void TroubleCodeViewModelsTest::codeListEmptiesOnDisconnectAndFollowsAReconnect()
{
    QFETCH(QString, kind);
    Fixture car;
    QVERIFY(car.connect());
    QVERIFY(car.read());
    DtcCodeListViewModel *viewModel = car.codeList(kind);
    CodesPage page;
    viewModel->setView(&page);
    QVERIFY(page.listModelCount > 0);

    car.manager.closeConnection();
    QCOMPARE(page.connectionStatus, 0);
    QCOMPARE(page.listModelCount, 0);
    // The codes read went with the connection: not read, not none reported.
    QCOMPARE(page.listModelState, NOT_READ);
    QCOMPARE(viewModel->listModel()->rowCount(), 0);

    // The page stays attached throughout, so the view model has to pick up the new connection
    // without another setView().
    QVERIFY(car.connect());
    QCOMPARE(page.connectionStatus, 2);
    QVERIFY(car.read());
    // Starts with READ because the page was attached after the first read. Reconnecting adds
    // nothing by itself; the list moves on only when car.read() asks again.
    QCOMPARE(page.states, (QList<int> { READ, NOT_READ, READING, READ }));
}

void TroubleCodeViewModelsTest::codeListEmptiesWhenItsPageGoes_data()
{
    codeListIsPublishedAndEmptyWhileDisconnected_data();
}

void TroubleCodeViewModelsTest::codeListEmptiesWhenItsPageGoes()
{
    QFETCH(QString, kind);
    Fixture car;
    QVERIFY(car.connect());
    QVERIFY(car.read());
    DtcCodeListViewModel *viewModel = car.codeList(kind);
    // Kept on the heap so that it can be destroyed in the middle of the test while the view model
    // lives on.
    auto page = std::make_unique<CodesPage>();
    viewModel->setView(page.get());
    const int rows = viewModel->listModel()->rowCount();
    QVERIFY(rows > 0);

    page.reset();
    // Awaited, not compared at once, because the list need not be empty at the moment the page's
    // destructor returns.
    QTRY_COMPARE(viewModel->listModel()->rowCount(), 0);

    CodesPage reopened;
    viewModel->setView(&reopened);
    // The rows are back without another read: losing the page empties the list model but leaves
    // the codes in the data model.
    QCOMPARE(viewModel->listModel()->rowCount(), rows);
    QCOMPARE(reopened.listModelCount, rows);
}

void TroubleCodeViewModelsTest::codeListOfAFailedReadIsUnknown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("failure");
    for (const char *kind : { "stored", "pending" }) {
        for (const Car::Failure failure : { Car::NO_DATA, Car::LINK_DROPPED }) {
            QTest::addRow("%s %s", kind, Car::failureName(failure))
                    << QString::fromLatin1(kind) << QString::fromLatin1(kind[0] == 's' ? "03" : "07") << int(failure);
        }
    }
}

void TroubleCodeViewModelsTest::codeListOfAFailedReadIsUnknown()
{
    QFETCH(QString, kind);
    QFETCH(QString, service);
    QFETCH(int, failure);
    Fixture car({ Car::failing(service.toStdString(), static_cast<Car::Failure>(failure)) });
    QVERIFY(car.connect());
    DtcCodeListViewModel *viewModel = car.codeList(kind);
    CodesPage shown;
    viewModel->setView(&shown);
    // Set up before the read because the link can drop while car.read() is still waiting. The
    // check below first looks at the count for that reason: wait() alone would time out on a
    // signal that had already come.
    QSignalSpy disconnected(&car.manager, &ConnectionManager::disconnected);

    // True although the read fails, as read() waits for the two update signals and not for codes.
    QVERIFY(car.read());
    if (failure == Car::LINK_DROPPED)
        QVERIFY(disconnected.count() == 1 || disconnected.wait(ANSWER_MS));

    QCOMPARE(shown.listModelCount, 0);
    QCOMPARE(shown.listModelState, UNKNOWN);
    QCOMPARE(viewModel->listModel()->rowCount(), 0);

    CodesPage openedLater;
    // A page opened after the failure must show the same as the one that watched it, so the
    // unknown state has to be kept and not only announced. With no earlier successful read there
    // are no old rows to keep, hence 0.
    viewModel->setView(&openedLater);
    QCOMPARE(openedLater.listModelCount, 0);
    QCOMPARE(openedLater.listModelState, UNKNOWN);
}

// Runs the private slots in the order of their declaration, with init() and cleanup() around each
// data row. The moc include has to follow the Q_OBJECT classes, since they are declared in this
// source and not in a header.
QTEST_MAIN(TroubleCodeViewModelsTest)
#include "TroubleCodeViewModelsTest.moc"
