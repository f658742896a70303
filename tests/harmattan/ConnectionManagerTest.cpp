/*
 * Drives a ConnectionManager through whole connections and checks the signals, banners and adapter
 * commands that result. Most tests put a simulated ELM adapter behind a loopback TCP link, script
 * its answers row by row, open the connection, then wait on signal spies while the event loop
 * runs. The Bluetooth tests use a fake discovery object instead and drive its power state by hand.
 * Settings store, banner view and trace log are shared by the whole run, so they are emptied
 * before every test row. A command log is cleared once a connection is up, so that later checks
 * see just what followed.
 */
#include "harmattan/ConnectionManager.h"
#include "common/ObdParameterUpdater.h"
#include "common/WorkerThread.h"
#include "hal/linux/BluetoothBus.h"
#include "hal/linux/TcpBus.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"
#include "libobd/LogLevel.h"
#include "libobd/powertrain/EngineRpm.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/ClosedPort.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/SimulatedCar.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/VehicleScripts.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

using Harmattan::ConnectionManager;
using Harmattan::IBluetoothDiscovery;
using Obd::ConnectionSettings;
using Obd::SettingsModel;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::ClosedPort;
using VelomirTest::countOf;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::FakeBanner;
using VelomirTest::FakeBluetoothDiscovery;
using VelomirTest::IsolatedSettings;
using VelomirTest::SimulatedCar;
using VelomirTest::TraceCapture;
using VelomirTest::useWifi;
using VelomirTest::vehicleScript;
using VelomirTest::VehicleScripts;
using VelomirTest::waitForAttempts;
using VelomirTest::waitForCommand;
using VelomirTest::waitForGuiQueue;

// QTest::addColumn and QFETCH carry values through the meta-type system, so the row vector is
// declared here, at global scope, ahead of the data functions that use it as a column.
Q_DECLARE_METATYPE(std::vector<VelomirTest::ElmScript::Row>)

namespace {

// The Bluetooth attempts rely on nothing answering at this address: they expect the link to fail
// to open.
const QString BLUETOOTH_ADDRESS = QStringLiteral("00:1D:A5:68:98:8B");

// Fills in what a Bluetooth attempt needs. QCOMPARE returns from the function it stands in, so a
// refused address marks the test as failed but the calling test still runs on.
void useBluetooth(SettingsModel &settings)
{
    settings.setConnectionMethod(ConnectionSettings::CM_BLUETOOTH);
    settings.setBluetoothDeviceName(QStringLiteral("OBDII"));
    QCOMPARE(settings.setBluetoothDeviceAddress(BLUETOOTH_ADDRESS), ConnectionSettings::SC_OK);
}

// The signals of one manager, counted.
struct Spies
{
    // A spy records from its construction on, so this has to be built before openConnection() is
    // called, and it must not outlive the manager's use by the test.
    explicit Spies(ConnectionManager &manager)
        : connected(&manager, &ConnectionManager::connected)
        , failed(&manager, &ConnectionManager::failed)
        , disconnected(&manager, &ConnectionManager::disconnected)
    { }

    // The text of the first failure, or an empty string when there was none. Tests that expect a
    // second failure have to read failed.last() instead.
    QString failure() const { return failed.isEmpty() ? QString() : failed.first().first().toString(); }

    QSignalSpy connected;
    QSignalSpy failed;
    QSignalSpy disconnected;
};

// The one-ECU CAN car, or the car of a script, behind the simulated adapter and a manager whose Wi-Fi settings
// point at it, its signals counted; the test's own rows answer before the vehicle's.
struct Fixture : SimulatedCar
{
    // Builds the script from the rows and delegates to the constructor below; with no rows the car
    // gives its ordinary answers.
    explicit Fixture(const std::vector<ElmScript::Row> &first = {})
        : Fixture(vehicleScript(first))
    { }
    // The base class is built first, so the manager exists when the spies attach. Destruction runs
    // the other way round: the spies go before the manager, and signals sent from its destructor
    // are not counted here. The tests about destruction count with lambdas for that reason.
    explicit Fixture(ElmScript script)
        : SimulatedCar(std::move(script))
        , spies(manager)
    { }

    Spies spies;
};

// The script with the adapter silent from the occurrence-th time it is sent request on: it answers neither that
// one nor any later command. The earlier ones get the script's own answer.
ElmScript silentFrom(ElmScript script, const std::string &request, int occurrence)
{
    using Row = ElmScript::Row;
    // Rows to be put ahead of the script. For "0100" and occurrence 3 they are the script's own
    // answer, good for two uses, then the silent row: sendings one and two are answered, the third
    // is not.
    std::vector<Row> first;
    if (occurrence > 1) {
        // The script's own row is copied, not moved, because the original stays in the script. A
        // request without a row of its own gets a bare one.
        const auto own = std::find_if(script.rows.begin(), script.rows.end(),
                                      [&request](const Row &row) { return row.command == request; });
        first.push_back(own != script.rows.end() ? *own : Row(request));
        // Limits the copy to the sendings before the silent one. Without the limit it would go on
        // answering and the silent row would not be reached.
        first.back().times(occurrence - 1);
    }
    // The endless delay withholds this answer, and HANG keeps the adapter mute for whatever is
    // sent next. With the delay alone, the next command would be answered again.
    first.push_back(Row(request).delay(ElmScript::NEVER).then(ElmScript::HANG));
    // The new rows must stand in front, since the first row that fits a command answers it.
    script.rows.insert(script.rows.begin(), first.begin(), first.end());
    return script;
}

} // namespace

// QTest runs the private slots in the order they are declared and pairs a test with the slot of
// the same name ending in _data. The init() and cleanup() slots run around each data row, not just
// around each test.
class ConnectionManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void incompleteSettingsStartNothing();
    void connectsOverWifi();
    void attemptFailureReportsItsText_data();
    void attemptFailureReportsItsText();
    void attemptFailureNamesItsCause_data();
    void attemptFailureNamesItsCause();
    void silenceFromAnySetUpRequestFailsTheAttempt();
    void answeredSetUpConnects_data();
    void answeredSetUpConnects();
    void slowAdapterConnects();
    void retryFromTheFailedSlotConnects();
    void attemptUsesTheSettingsAsTheyWereAtItsStart();
    void userCloseResetsTheAdapterOnce();
    void closeWhileIdleEmitsNothing();
    void lostLinkShowsBannerAndDisconnects();
    void silentAdapterIsALostLink();
    void lossReportedOnAnyThreadIsHandledOnTheGuiThread_data();
    void lossReportedOnAnyThreadIsHandledOnTheGuiThread();
    void closeWaitsForTheRequestInProgress();
    void destroyingDuringAnAttemptStopsIt_data();
    void destroyingDuringAnAttemptStopsIt();
    void destroyingWhileConnectedResetsTheAdapter();
    void onlyWifiAndBluetoothHaveABus_data();
    void onlyWifiAndBluetoothHaveABus();
    void bluetoothOnOrMissingIsNotTurnedOn_data();
    void bluetoothOnOrMissingIsNotTurnedOn();
    void bluetoothOffIsTurnedOnFirst();
    void bluetoothThatNeverComesOnFails_data();
    void bluetoothThatNeverComesOnFails();

private:
    // Redirects the settings store. It has to take effect before init() runs, because init()
    // empties whatever store QSettings points at.
    IsolatedSettings m_store;
    // Registered by address as the view for banners, so it is a member that lives as long as the
    // test object and not a local of one test.
    FakeBanner m_banner;
};

// A failed check here makes QTest skip all the test functions, so no test touches the settings
// when the store could not be isolated.
void ConnectionManagerTest::initTestCase()
{
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    TraceCapture::instance();
    Obd::VelInfo::setView(&m_banner);
}

// A test may leave settings, banners or trace lines behind, and others check that no banner was
// shown or that a trace line is absent. Each row therefore starts with all three empty.
void ConnectionManagerTest::init()
{
    QSettings().clear();
    m_banner.shown.clear();
    TraceCapture::instance().clear();
}

// Runs even when a failed check made the test return early, so a worker thread started by one row
// does not carry over into the next.
void ConnectionManagerTest::cleanup()
{
    Obd::WorkerThread::shutdown();
}

// Wi-Fi is chosen but no address is given, so openConnection() must refuse by its return value
// alone, with no failed signal. The proxy exists all the same, only closed, so callers can ask it
// without a null check.
void ConnectionManagerTest::incompleteSettingsStartNothing()
{
    SettingsModel settings;
    settings.setConnectionMethod(ConnectionSettings::CM_WIFI);
    ConnectionManager manager(&settings, new FakeBluetoothDiscovery());
    Spies spies(manager);

    QVERIFY(!manager.openConnection());

    QVERIFY(!manager.isConnected());
    QVERIFY(manager.proxy() != nullptr);
    QVERIFY(!manager.proxy()->isOpen());
    // A task that had started would fail on the unset address.
    QVERIFY(waitForAttempts());
    QCOMPARE(spies.failed.count(), 0);
    QCOMPARE(spies.connected.count(), 0);
}

void ConnectionManagerTest::connectsOverWifi()
{
    Fixture car;
    QVERIFY(car.configured);

    // The call only starts the attempt: it returns true while isConnected() is still false, and
    // the outcome arrives as a signal once the event loop runs inside wait().
    QVERIFY(car.manager.openConnection());
    QVERIFY(!car.manager.isConnected());
    QVERIFY(car.spies.connected.wait(ATTEMPT_MS));

    QVERIFY(car.manager.isConnected());
    QVERIFY(car.manager.proxy()->isOpen());
    // Checked on its own first, because the next lines dereference it.
    QVERIFY(car.manager.proxy()->firstEcu());
    QCOMPARE(car.manager.proxy()->firstEcu()->id(), 0x7E8u);
    QCOMPARE(car.manager.proxy()->firstEcu()->name(), std::string("ECM"));
    QCOMPARE(car.spies.failed.count(), 0);
    // Each listed set-up command must be sent exactly once. "0100" is left out because a normal
    // set-up sends it three times: as wake-up, for ECU discovery and for the supported PIDs.
    const std::vector<std::string> commands = car.simulator.commands();
    for (const char *command : { "ATZ", "ATI", "AT@1", "ATE0", "ATL0", "ATTP0", "ATDPN", "ATH1" })
        QVERIFY2(countOf(commands, command) == 1, command);
}

// One row for each stage of an attempt: opening the link, identifying the adapter, setting it up,
// reaching the vehicle. The adapter gives a wrong answer but the link stays up, so the text
// reported is that of the stage.
void ConnectionManagerTest::attemptFailureReportsItsText_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");

    QTest::newRow("link does not open") << false << QString() << QString()
                                        << QString::fromLatin1(ConnectionManager::FAILED_TO_CONNECT);
    QTest::newRow("adapter does not identify") << true << "ATI"
                                               << "?" << QString::fromLatin1(ConnectionManager::FAILED_TO_IDENTIFY);
    QTest::newRow("adapter refuses its set-up")
            << true << "ATE0"
            << "?" << QString::fromLatin1(ConnectionManager::FAILED_TO_INITIALIZE_SCANTOOL);
    QTest::newRow("no ECU answers") << true << "0100"
                                    << "NO DATA"
                                    << QString::fromLatin1(ConnectionManager::FAILED_TO_INITIALIZE_COMMUNICATION);
}

void ConnectionManagerTest::attemptFailureReportsItsText()
{
    QFETCH(bool, listening);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QString, reason);

    // times(0) puts no limit on the row's uses, so the bad answer is repeated if the request is
    // sent again, and a retry cannot succeed.
    std::vector<ElmScript::Row> first;
    if (!command.isEmpty())
        first.push_back(ElmScript::Row(command.toStdString()).text(answer.toStdString()).times(0));
    Fixture car(first);
    QVERIFY(car.configured);
    // The fixture has already pointed the settings at the simulator. When nothing should listen,
    // just the port is replaced, before openConnection() reads it.
    const ClosedPort closed;
    if (!listening)
        QCOMPARE(car.settings.setIpPort(QString::number(closed.port())), ConnectionSettings::SC_OK);

    QVERIFY(car.manager.openConnection());
    QVERIFY(car.spies.failed.wait(ATTEMPT_MS));

    QCOMPARE(car.spies.failure(), reason);
    QCOMPARE(car.spies.connected.count(), 0);
    QCOMPARE(car.spies.disconnected.count(), 0);
    QVERIFY(!car.manager.isConnected());
    // By the time the signal arrives the manager must be back in its idle state: proxy closed and
    // no driver attached. A slot may start the next attempt straight away.
    QVERIFY(!car.manager.proxy()->isOpen());
    QVERIFY(car.manager.proxy()->scantool() == nullptr);
    // The link was closed before the failure was reported.
    if (listening)
        QVERIFY(car.simulator.waitForLinks(1));
}

// Here the cause outranks the stage. "?" to ATI is reported as a failed identification, but a link
// closed at ATI as lost connectivity; "NO DATA" to 0100 gives the general communication text,
// "UNABLE TO CONNECT" the one about the vehicle. In the row that hangs at 020000 the request
// itself is answered, with a frame of 07 data bytes, 42 00 00 40 00 00 00, and the silence starts
// after it.
void ConnectionManagerTest::attemptFailureNamesItsCause_data()
{
    using Row = ElmScript::Row;
    QTest::addColumn<std::vector<Row>>("rows");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("reason");

    const QString lost = QString::fromLatin1(ConnectionManager::CONNECTIVITY_LOST);
    const QString noVehicle = QString::fromLatin1(ConnectionManager::FAILED_TO_INITIALIZE_COMMUNICATION_NO_VEHICLE);
    // An empty raw answer followed by FIN sends no bytes at all before the link closes, so there
    // is no half answer to parse.
    QTest::newRow("link lost during the identification")
            << std::vector<Row> { Row("ATI").raw("").then(ElmScript::FIN) } << QString() << lost;
    QTest::newRow("link reset during the adapter set-up")
            << std::vector<Row> { Row("ATE0").raw("").then(ElmScript::RST) } << QString() << lost;
    QTest::newRow("link lost during the vehicle set-up")
            << std::vector<Row> { Row("0100").raw("").then(ElmScript::FIN) } << QString() << lost;
    QTest::newRow("adapter hangs after its identification")
            << std::vector<Row> { Row("ATI").then(ElmScript::HANG) } << QString() << lost;
    // The proxy's later steps go on without answers; the attempt must not end connected.
    QTest::newRow("adapter hangs during the vehicle set-up")
            << std::vector<Row> { Row("020000").headers("7E8 07 42 00 00 40 00 00 00").then(ElmScript::HANG) }
            << QString() << lost;
    QTest::newRow("no vehicle on any protocol")
            << std::vector<Row> { Row("0100").text("UNABLE TO CONNECT").times(0) } << QString() << noVehicle;
    QTest::newRow("no answer to the K-line wake-up")
            << std::vector<Row> { Row("0100").text("BUS INIT: ...ERROR").times(0) } << QString() << noVehicle;
    // The .invalid top-level domain is reserved and never resolves, so the lookup fails on any
    // network.
    QTest::newRow("host name not found") << std::vector<Row>() << QStringLiteral("no-such-adapter.invalid")
                                         << QString::fromLatin1(ConnectionManager::FAILED_TO_CONNECT_HOST_NOT_FOUND);
}

void ConnectionManagerTest::attemptFailureNamesItsCause()
{
    QFETCH(std::vector<ElmScript::Row>, rows);
    QFETCH(QString, host);
    QFETCH(QString, reason);

    Fixture car(rows);
    QVERIFY(car.configured);
    // Only the host is replaced; the port stays that of the simulator, which is never reached.
    if (!host.isEmpty())
        QCOMPARE(car.settings.setIpAddress(host), ConnectionSettings::SC_OK);
    // Shortens the wait for the rows in which the adapter hangs. It is set before the attempt
    // starts so that it holds from the first request.
    car.manager.setSilenceLimit(500);

    QVERIFY(car.manager.openConnection());
    QVERIFY(car.spies.failed.wait(ATTEMPT_MS));

    QCOMPARE(car.spies.failure(), reason);
    QCOMPARE(car.spies.connected.count(), 0);
    QVERIFY(!car.manager.isConnected());
    QVERIFY(!car.manager.proxy()->isOpen());
    // A failed attempt is reported by the signal alone. The banner is kept for the loss of a
    // connection that had been established.
    QVERIFY(m_banner.shown.isEmpty());
}

void ConnectionManagerTest::silenceFromAnySetUpRequestFailsTheAttempt()
{
    // One request of the set-up to leave unanswered. The car is given as a function so that each
    // case builds a fresh script that it can change.
    struct Case
    {
        const char *name;
        ElmScript (*car)();
        const char *request;
        // Which sending of the request the adapter leaves unanswered, 1 for the first.
        int occurrence;
        // The last command the adapter got: the request, but for the reset, whose silence is tolerated until the
        // identification finds it.
        const char *lastAsked;
    };
    // The first cases follow the order of the set-up. "0100" appears three times with occurrences
    // 1, 2 and 3, because three different steps send it. The last five need other vehicles, whose
    // set-up sends the oxygen sensor requests. In the reset case the adapter hangs from ATZ on, so
    // ATI goes unanswered too and is the last command.
    const Case cases[] = {
        { "reset", &VehicleScripts::canOneEcu, "ATZ", 1, "ATI" },
        { "identification", &VehicleScripts::canOneEcu, "ATI", 1, "ATI" },
        { "description", &VehicleScripts::canOneEcu, "AT@1", 1, "AT@1" },
        { "echo off", &VehicleScripts::canOneEcu, "ATE0", 1, "ATE0" },
        { "line feeds off", &VehicleScripts::canOneEcu, "ATL0", 1, "ATL0" },
        { "protocol to try", &VehicleScripts::canOneEcu, "ATTP0", 1, "ATTP0" },
        { "wake-up", &VehicleScripts::canOneEcu, "0100", 1, "0100" },
        { "protocol number", &VehicleScripts::canOneEcu, "ATDPN", 1, "ATDPN" },
        { "protocol name", &VehicleScripts::canOneEcu, "ATDP", 1, "ATDP" },
        { "headers on", &VehicleScripts::canOneEcu, "ATH1", 1, "ATH1" },
        { "ECU discovery", &VehicleScripts::canOneEcu, "0100", 2, "0100" },
        { "supported PIDs", &VehicleScripts::canOneEcu, "0100", 3, "0100" },
        { "supported PIDs 21-40", &VehicleScripts::canOneEcu, "0120", 1, "0120" },
        { "freeze-frame PIDs", &VehicleScripts::canOneEcu, "020000", 1, "020000" },
        { "monitor ids", &VehicleScripts::canOneEcu, "0600", 1, "0600" },
        { "monitor ids 21-40", &VehicleScripts::canOneEcu, "0620", 1, "0620" },
        { "infotypes", &VehicleScripts::canOneEcu, "0900", 1, "0900" },
        { "OBD standard", &VehicleScripts::canOneEcu, "011C", 1, "011C" },
        { "ECU names", &VehicleScripts::canOneEcu, "090A", 1, "090A" },
        { "oxygen sensors, two banks", &VehicleScripts::iso9141, "0113", 1, "0113" },
        { "oxygen sensors, four banks", &VehicleScripts::iso14230, "011D", 1, "011D" },
        { "tests of the first sensor", &VehicleScripts::iso9141, "050001", 1, "050001" },
        { "its tests 21-40", &VehicleScripts::iso9141, "052001", 1, "052001" },
        { "tests of the second sensor", &VehicleScripts::iso9141, "050002", 1, "050002" },
    };
    // One attempt after another, the 10 s time-outs of the supported-number requests alone would take minutes: each
    // car has its own adapter and manager, and the attempts run side by side, each on a pool thread of its own.
    QThreadPool *pool = QThreadPool::globalInstance();
    // The pool is global to the process, so its old size is kept for restoring.
    const int threads = pool->maxThreadCount();
    // The size is only ever raised: with 24 cases a limit of 8 becomes 24, and a limit of 32
    // stays. With fewer threads than cases, attempts would queue and their waits would add up.
    pool->setMaxThreadCount(std::max(threads, static_cast<int>(std::size(cases))));
    // Declared before the cars, so it runs after they are destroyed, and also when a failed check
    // returns early.
    const auto restoreThreads = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
    // Held by pointer because the signal connections depend on the address of each fixture, which
    // must not change when the vector grows.
    std::vector<std::unique_ptr<Fixture>> cars;
    for (const Case &row : cases) {
        cars.push_back(std::make_unique<Fixture>(silentFrom(row.car(), row.request, row.occurrence)));
        QVERIFY2(cars.back()->configured, row.name);
        // Starts the attempt and moves on without waiting, so all of them are under way before the
        // first result is looked at.
        QVERIFY2(cars.back()->manager.openConnection(), row.name);
    }

    const QString lost = QString::fromLatin1(ConnectionManager::CONNECTIVITY_LOST);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const Case &row = cases[i];
        Fixture &car = *cars[i];
        // Waits for either outcome, so an attempt that wrongly connects fails at the next check at
        // once and not after the full time limit. The event loop runs meanwhile for all cars, so
        // later ones have often finished when their turn comes.
        QTRY_VERIFY2_WITH_TIMEOUT(!car.spies.failed.isEmpty() || !car.spies.connected.isEmpty(), row.name, ATTEMPT_MS);
        QVERIFY2(car.spies.connected.isEmpty(), row.name);
        QVERIFY2(car.spies.failure() == lost, qPrintable(QStringLiteral("%1: %2").arg(row.name, car.spies.failure())));
        QVERIFY2(!car.manager.proxy()->isOpen(), row.name);
        // Nothing was asked after the request the adapter left unanswered.
        const std::vector<std::string> commands = car.simulator.commands();
        // The emptiness test comes first because back() on an empty vector is undefined.
        QVERIFY2(!commands.empty() && commands.back() == row.lastAsked, row.name);
        // Shows that the intended sending was the silent one. For ECU discovery "0100" must have
        // been seen exactly twice: one answer, one silence, no repeat.
        QVERIFY2(countOf(commands, row.request) == std::size_t(row.occurrence), row.name);
    }
    QVERIFY(m_banner.shown.isEmpty());
}

// Each row changes one answer, once, and the rest of the script stays. The first has no HANG, so
// only ATZ goes unanswered and ATI gets its reply; in the silence test the adapter stays mute
// after ATZ and the attempt fails.
void ConnectionManagerTest::answeredSetUpConnects_data()
{
    using Row = ElmScript::Row;
    QTest::addColumn<std::vector<Row>>("rows");

    // Some clones print nothing after ATZ.
    QTest::newRow("silent reset") << std::vector<Row> { Row("ATZ").delay(ElmScript::NEVER) };
    QTest::newRow("description ?") << std::vector<Row> { Row("AT@1").text("?") };
    QTest::newRow("supported PIDs 21-40 NO DATA") << std::vector<Row> { Row("0120").text("NO DATA") };
    QTest::newRow("freeze-frame PIDs CAN ERROR") << std::vector<Row> { Row("020000").text("CAN ERROR") };
    QTest::newRow("monitor ids NO DATA") << std::vector<Row> { Row("0600").text("NO DATA") };
    QTest::newRow("monitor ids 21-40 ?") << std::vector<Row> { Row("0620").text("?") };
    QTest::newRow("infotypes ?") << std::vector<Row> { Row("0900").text("?") };
    QTest::newRow("OBD standard NO DATA") << std::vector<Row> { Row("011C").text("NO DATA") };
    QTest::newRow("ECU names NO DATA") << std::vector<Row> { Row("090A").text("NO DATA") };
}

// An error word, or "?", is an answer: the steps that may fail fail, and the attempt still connects.
void ConnectionManagerTest::answeredSetUpConnects()
{
    QFETCH(std::vector<ElmScript::Row>, rows);
    Fixture car(rows);
    QVERIFY(car.configured);

    QVERIFY(car.manager.openConnection());
    QVERIFY(car.spies.connected.wait(ATTEMPT_MS));

    QCOMPARE(car.spies.failed.count(), 0);
    QVERIFY(car.manager.isConnected());
    QVERIFY(car.manager.proxy()->isOpen());
    // The ECU must be known even when an optional step gave nothing.
    QCOMPARE(car.manager.proxy()->firstEcu()->id(), 0x7E8u);
}

// An adapter that takes most of a second over the protocol and dribbles its identification still connects.
void ConnectionManagerTest::slowAdapterConnects()
{
    // The two delays of 900 ms fall on separate requests, so neither may be taken for silence by
    // itself, nor may the two together.
    Fixture car({ ElmScript::Row("ATI").chunks(1, 25), ElmScript::Row("ATDPN").delay(900),
                  ElmScript::Row("ATDP").delay(900) });
    QVERIFY(car.configured);

    QVERIFY(car.connect());

    QCOMPARE(car.spies.failed.count(), 0);
    QVERIFY(car.manager.proxy()->isOpen());
    QCOMPARE(car.manager.proxy()->firstEcu()->id(), 0x7E8u);
    // The complete name shows that the pieces of the identification were put together before it
    // was read.
    QCOMPARE(car.manager.proxy()->scantool()->info().name, std::string("ELM327"));
    // Taken from the delayed protocol answers, so it also shows that they were waited for and not
    // replaced by a default.
    QCOMPARE(car.manager.proxy()->scantool()->protocol(), Obd::PROTOCOL_ISO_15765_4_11BIT);
}

void ConnectionManagerTest::retryFromTheFailedSlotConnects()
{
    // The row answers once: the first attempt gets "?" and fails, the second gets the script's own
    // identification.
    Fixture car({ ElmScript::Row("ATI").text("?") });
    QVERIFY(car.configured);
    bool retried = false;
    // The lambda runs on the manager's own thread, directly inside the emission of failed.
    // openConnection() therefore returns true only if the manager has gone idle before it emits.
    connect(&car.manager, &ConnectionManager::failed, this, [&] { retried = car.manager.openConnection(); });

    QVERIFY(car.manager.openConnection());
    // The limit is doubled because two attempts run within this one wait.
    QVERIFY(car.spies.connected.wait(2 * ATTEMPT_MS));

    QVERIFY(retried);
    QCOMPARE(car.spies.failure(), QString::fromLatin1(ConnectionManager::FAILED_TO_IDENTIFY));
    QVERIFY(car.manager.isConnected());
    QVERIFY(car.manager.proxy()->isOpen());
    // The retry must open a link of its own and not reuse the first.
    QCOMPARE(car.simulator.links(), std::size_t(2));
}

void ConnectionManagerTest::attemptUsesTheSettingsAsTheyWereAtItsStart()
{
    Fixture car;
    QVERIFY(car.configured);

    QVERIFY(car.manager.openConnection());
    // Both changes are made while the attempt is running. Were the settings read again later, it
    // would go to a port nobody listens on or look for a Bluetooth adapter, and fail.
    const ClosedPort closed;
    QCOMPARE(car.settings.setIpPort(QString::number(closed.port())), ConnectionSettings::SC_OK);
    car.settings.setConnectionMethod(ConnectionSettings::CM_BLUETOOTH);

    QVERIFY(car.spies.connected.wait(ATTEMPT_MS));
    QCOMPARE(car.spies.failed.count(), 0);
}

void ConnectionManagerTest::userCloseResetsTheAdapterOnce()
{
    Fixture car;
    QVERIFY(car.configured);
    QVERIFY(car.connect());
    car.simulator.clearLog();

    // Closing is synchronous: the signal has been emitted and the proxy is closed when the call
    // returns, which is why no wait follows.
    car.manager.closeConnection();

    QCOMPARE(car.spies.disconnected.count(), 1);
    QVERIFY(!car.manager.isConnected());
    QVERIFY(!car.manager.proxy()->isOpen());
    QVERIFY(car.manager.proxy()->scantool() == nullptr);
    // The simulator receives at its own pace, so the reset may reach its log only after
    // closeConnection() has returned.
    QVERIFY(car.simulator.waitForCommands(1));
    QCOMPARE(car.simulator.commands(), std::vector<std::string> { "ATZ" });
    // The connection's own report of the closed link, made before the close returned, is not taken for a loss.
    QVERIFY(waitForGuiQueue());
    QCOMPARE(car.spies.disconnected.count(), 1);
    QVERIFY(m_banner.shown.isEmpty());
}

void ConnectionManagerTest::closeWhileIdleEmitsNothing()
{
    SettingsModel settings;
    ConnectionManager manager(&settings, new FakeBluetoothDiscovery());
    Spies spies(manager);

    manager.closeConnection();

    QCOMPARE(spies.disconnected.count(), 0);
    QVERIFY(!manager.isConnected());
}

void ConnectionManagerTest::lostLinkShowsBannerAndDisconnects()
{
    Fixture car({ ElmScript::Row("ATRV").text("12.6V").then(ElmScript::FIN) });
    QVERIFY(car.configured);
    QVERIFY(car.connect());
    car.simulator.clearLog();

    // The answer may be dropped with the link before it is read; the drop is what counts.
    std::string voltage;
    // The result is ignored on purpose, and disconnected is awaited afterwards, since the loss is
    // handled from the event loop.
    car.manager.proxy()->transact(std::string("ATRV"), voltage, 2000);

    QVERIFY(car.spies.disconnected.wait(ATTEMPT_MS));
    QCOMPARE(car.spies.disconnected.count(), 1);
    QVERIFY(!car.manager.isConnected());
    QVERIFY(!car.manager.proxy()->isOpen());
    QCOMPARE(m_banner.shown.size(), 1);
    QCOMPARE(m_banner.shown.first().text, QString::fromLatin1(ConnectionManager::CONNECTIVITY_LOST));
    QCOMPARE(m_banner.shown.first().timeout, ConnectionManager::CONNECTIVITY_LOST_TIMEOUT_MS);
    // The link was gone, so no reset was sent.
    QCOMPARE(car.simulator.commands(), std::vector<std::string> { "ATRV" });
}

// A hung adapter keeps the link up but answers nothing: after two unanswered requests and the silence limit,
// the user is told as for a closed link.
void ConnectionManagerTest::silentAdapterIsALostLink()
{
    Fixture car({ ElmScript::Row("ATRV").text("12.6V").then(ElmScript::HANG) });
    QVERIFY(car.configured);
    // Set before connecting, so the same short limit also applies to the set-up.
    car.manager.setSilenceLimit(500);
    QVERIFY(car.connect());
    car.simulator.clearLog();

    std::string voltage;
    // This request still gets its answer; the adapter hangs after it.
    QVERIFY(car.manager.proxy()->transact(std::string("ATRV"), voltage, 2000));
    // Two time-outs of 300 ms make 600 ms of silence, more than the limit of 500 ms. One alone
    // would be below both the count and the limit.
    for (int request = 0; request < 2; ++request)
        QVERIFY(!car.manager.proxy()->transact(std::string("ATRV"), voltage, 300));

    QVERIFY(car.spies.disconnected.wait(ATTEMPT_MS));
    QCOMPARE(car.spies.disconnected.count(), 1);
    QVERIFY(!car.manager.isConnected());
    QCOMPARE(m_banner.texts(), QStringList { QString::fromLatin1(ConnectionManager::CONNECTIVITY_LOST) });
    QVERIFY(TraceCapture::instance().contains(Obd::LL_ERROR, "No answer from the adapter for 500 ms"));
    // Taken for lost, the link got no reset.
    QCOMPARE(car.simulator.commands(), (std::vector<std::string> { "ATRV", "ATRV", "ATRV" }));
}

void ConnectionManagerTest::lossReportedOnAnyThreadIsHandledOnTheGuiThread_data()
{
    QTest::addColumn<bool>("fromGuiThread");
    QTest::newRow("GUI thread") << true;
    QTest::newRow("another thread") << false;
}

void ConnectionManagerTest::lossReportedOnAnyThreadIsHandledOnTheGuiThread()
{
    QFETCH(bool, fromGuiThread);
    Fixture car;
    QVERIFY(car.configured);
    QVERIFY(car.connect());

    // Both branches make the same report, so what follows must not depend on the calling thread.
    if (fromGuiThread) {
        car.manager.connectionLost();
    } else {
        std::thread reporter([&car] { car.manager.connectionLost(); });
        // Joined before the checks, so the report has surely been made; that nothing has changed
        // yet is then due to queuing and not to a late thread.
        reporter.join();
    }
    // Nothing was closed inside the report.
    QVERIFY(car.manager.isConnected());
    QCOMPARE(car.spies.disconnected.count(), 0);
    QVERIFY(m_banner.shown.isEmpty());

    QVERIFY(car.spies.disconnected.wait(ATTEMPT_MS));
    QCOMPARE(m_banner.texts(), QStringList { QString::fromLatin1(ConnectionManager::CONNECTIVITY_LOST) });
    // A second report of the same loss comes too late to close anything.
    car.manager.connectionLost();
    QVERIFY(waitForGuiQueue());
    QCOMPARE(car.spies.disconnected.count(), 1);
    QCOMPARE(m_banner.shown.size(), 1);
}

void ConnectionManagerTest::closeWaitsForTheRequestInProgress()
{
    // The answer takes 800 ms, which leaves time to call closeConnection() while the request is in
    // progress. Its value is (0x1A * 256 + 0xF8) / 4 = 6904 / 4 = 1726 rpm, checked below.
    Fixture car({ ElmScript::Row("010C").text("41 0C 1A F8").headers("7E8 04 41 0C 1A F8 00 00 00").delay(800) });
    QVERIFY(car.configured);
    QVERIFY(car.connect());

    Obd::EngineRpm rpm(1);
    Obd::ObdParameterUpdater::Pointer updater(new Obd::ObdParameterUpdater(&rpm));
    // From here on queued calls to update() run on the worker thread. The proxy is set by a direct
    // call, which is fine only because no update has been queued yet.
    updater->moveToThread(Obd::WorkerThread::instance());
    updater->setProxy(car.manager.proxy());
    // Received on this thread: the updater answers on the worker thread.
    QList<bool> done;
    // With this test object as context, the slot runs on its thread, so the list is touched by one
    // thread only and needs no lock.
    connect(updater.get(), &Obd::ObdParameterUpdater::updateDone, this, [&done](bool ok) { done.append(ok); });
    car.simulator.clearLog();
    QVERIFY(QMetaObject::invokeMethod(updater.get(), &Obd::ObdParameterUpdater::update, Qt::QueuedConnection));
    // Without this the close could come before the worker had sent anything, and the test would
    // not cover a request in progress.
    QVERIFY(waitForCommand(car.simulator, "010C"));

    car.manager.closeConnection();

    // The request ended with its answer before the driver and the connection went.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, ATTEMPT_MS);
    QCOMPARE(done.first(), true);
    QCOMPARE(rpm.value(Obd::Ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string())), 1726u);
    QVERIFY(car.simulator.waitForCommands(2));
    // The order matters: the reset may go out only after the answer, or it would cut the request
    // short.
    QCOMPARE(car.simulator.commands(), (std::vector<std::string> { "010C", "ATZ" }));
    QCOMPARE(car.spies.disconnected.count(), 1);

    // A request made after the close finds the proxy closed and sends nothing.
    QVERIFY(QMetaObject::invokeMethod(updater.get(), &Obd::ObdParameterUpdater::update, Qt::QueuedConnection));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, ATTEMPT_MS);
    // The updater still reports, with false, so whoever waits for updateDone is not left hanging;
    // the command count below stays at two.
    QCOMPARE(done.last(), false);
    QCOMPARE(car.simulator.commands().size(), std::size_t(2));
}

// An empty command means the manager is destroyed right after openConnection(), without waiting
// for the simulator to see anything.
void ConnectionManagerTest::destroyingDuringAnAttemptStopsIt_data()
{
    QTest::addColumn<QString>("stalledCommand");
    QTest::newRow("before the link is up") << QString();
    // The first request of the vehicle set-up waits 8000 ms for an answer that never comes.
    QTest::newRow("during the vehicle set-up") << "0100";
}

void ConnectionManagerTest::destroyingDuringAnAttemptStopsIt()
{
    QFETCH(QString, stalledCommand);
    std::vector<ElmScript::Row> first;
    if (!stalledCommand.isEmpty())
        first.push_back(ElmScript::Row(stalledCommand.toStdString()).delay(ElmScript::NEVER));
    // Simulator, settings and counter are declared outside the inner block, so they are still
    // there while the manager's destructor runs.
    ElmSimulator simulator(vehicleScript(first));
    SettingsModel settings;
    QVERIFY(useWifi(settings, simulator.listen()));
    int reports = 0;
    QElapsedTimer stopping;
    {
        ConnectionManager manager(&settings, new FakeBluetoothDiscovery());
        // Lambdas stay connected during the manager's destruction, so a signal sent from its
        // destructor would be counted.
        connect(&manager, &ConnectionManager::connected, this, [&] { ++reports; });
        connect(&manager, &ConnectionManager::failed, this, [&] { ++reports; });
        QVERIFY(manager.openConnection());
        if (!stalledCommand.isEmpty())
            QVERIFY(waitForCommand(simulator, stalledCommand.toStdString()));
        // Started as the last statement of the block, so what it measures is the destructor.
        stopping.start();
    }
    // The attempt was cut short, not waited out.
    QVERIFY2(stopping.elapsed() < 6000, qPrintable(QString::number(stopping.elapsed())));
    QCOMPARE(reports, 0);
    QVERIFY(!TraceCapture::instance().containsPrefix(Obd::LL_ERROR, "Connection attempt failed"));
}

void ConnectionManagerTest::destroyingWhileConnectedResetsTheAdapter()
{
    ElmSimulator simulator(vehicleScript());
    SettingsModel settings;
    QVERIFY(useWifi(settings, simulator.listen()));
    int disconnections = 0;
    {
        // Leaving this block destroys a connected manager, which must do what closeConnection()
        // does: emit disconnected once and send one ATZ.
        ConnectionManager manager(&settings, new FakeBluetoothDiscovery());
        connect(&manager, &ConnectionManager::disconnected, this, [&] { ++disconnections; });
        QSignalSpy connected(&manager, &ConnectionManager::connected);
        QVERIFY(manager.openConnection());
        QVERIFY(connected.wait(ATTEMPT_MS));
        simulator.clearLog();
    }
    QCOMPARE(disconnections, 1);
    QVERIFY(simulator.waitForCommands(1));
    QCOMPARE(simulator.commands(), std::vector<std::string> { "ATZ" });
}

// The method is passed as an int so that values with no bus, such as 2 and -1, can be tried as
// well.
void ConnectionManagerTest::onlyWifiAndBluetoothHaveABus_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("bus");
    QTest::newRow("Wi-Fi") << int(ConnectionSettings::CM_WIFI) << "tcp";
    QTest::newRow("Bluetooth") << int(ConnectionSettings::CM_BLUETOOTH) << "rfcomm";
    QTest::newRow("method 2") << 2 << QString();
    QTest::newRow("method -1") << -1 << QString();
}

void ConnectionManagerTest::onlyWifiAndBluetoothHaveABus()
{
    QFETCH(int, method);
    QFETCH(QString, bus);
    // A plain settings record, filled without the model, so any method number gets through. Both
    // addresses are filled in, so the method alone decides which bus is made.
    ConnectionSettings settings;
    settings.connectionMethod = method;
    settings.ipAddress = QStringLiteral("127.0.0.1");
    settings.ipPort = QStringLiteral("35000");
    settings.bluetoothDeviceAddress = BLUETOOTH_ADDRESS;

    // createBus() hands over ownership, and the bus is only created here, never opened. For an
    // unknown method the result is null.
    std::unique_ptr<Obd::IMessageBus> created(ConnectionManager::createBus(settings));

    if (bus.isEmpty()) {
        QVERIFY(created == nullptr);
    } else if (bus == QLatin1String("tcp")) {
        QVERIFY(dynamic_cast<Obd::TcpBus *>(created.get()) != nullptr);
    } else {
        auto *rfcomm = dynamic_cast<Obd::BluetoothBus *>(created.get());
        QVERIFY(rfcomm != nullptr);
        // Converted to int because the channel is a single byte, which would otherwise be printed
        // as a character on a mismatch.
        QCOMPARE(int(rfcomm->address().rc_channel), 1);
    }
}

void ConnectionManagerTest::bluetoothOnOrMissingIsNotTurnedOn_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason");
    // No adapter answers at that address here, so the link does not open.
    QTest::newRow("already on: the attempt starts at once")
            << int(IBluetoothDiscovery::AS_POWERED_ON) << QString::fromLatin1(ConnectionManager::FAILED_TO_CONNECT);
    QTest::newRow("no adapter") << int(IBluetoothDiscovery::AS_MISSING)
                                << QString::fromLatin1(ConnectionManager::NO_BLUETOOTH_ADAPTER);
}

void ConnectionManagerTest::bluetoothOnOrMissingIsNotTurnedOn()
{
    QFETCH(int, state);
    QFETCH(QString, reason);
    SettingsModel settings;
    useBluetooth(settings);
    // The test keeps the pointer to steer the fake and read its counters; it does not delete it
    // and uses it only while the manager exists.
    auto *adapter = new FakeBluetoothDiscovery(static_cast<IBluetoothDiscovery::AdapterState>(state));
    ConnectionManager manager(&settings, adapter);
    Spies spies(manager);

    // True even without an adapter: the settings are complete, so the attempt counts as started
    // and its failure comes as a signal.
    QVERIFY(manager.openConnection());

    QCOMPARE(adapter->powerOnCalls, 0);
    // Reported from the event loop, after the call.
    QCOMPARE(spies.failed.count(), 0);
    // The long limit leaves room for a real RFCOMM connect to an address where nobody answers.
    QVERIFY(spies.failed.wait(60000));
    QCOMPARE(spies.failure(), reason);
    QVERIFY(m_banner.shown.isEmpty());
}

void ConnectionManagerTest::bluetoothOffIsTurnedOnFirst()
{
    SettingsModel settings;
    useBluetooth(settings);
    auto *adapter = new FakeBluetoothDiscovery(IBluetoothDiscovery::AS_POWERED_OFF);
    ConnectionManager manager(&settings, adapter);
    // Long enough not to run out during waitForAttempts() below, which would produce a failure of
    // its own.
    manager.setPowerOnTimeout(60000);
    Spies spies(manager);

    QVERIFY(manager.openConnection());
    QCOMPARE(adapter->powerOnCalls, 1);
    // An attempt started now would have ended by then, failing: no adapter answers at that address here.
    QVERIFY(waitForAttempts());
    QCOMPARE(spies.failed.count(), 0);

    // The banner is shown within this call, so it can be checked at once; the attempt itself then
    // runs in the background.
    adapter->turnOn();
    QCOMPARE(m_banner.texts(), QStringList { QString::fromLatin1(ConnectionManager::BLUETOOTH_TURNED_ON) });
    QCOMPARE(m_banner.shown.first().timeout, Obd::VelInfo::DEFAULT_TIMEOUT_MS);
    QVERIFY(spies.failed.wait(60000));
    QCOMPARE(spies.failure(), QString::fromLatin1(ConnectionManager::FAILED_TO_CONNECT));

    // A later change of the adapter starts nothing.
    adapter->setAdapterState(IBluetoothDiscovery::AS_POWERED_OFF);
    adapter->turnOn();
    QVERIFY(waitForAttempts());
    QCOMPARE(spies.failed.count(), 1);
    QCOMPARE(m_banner.shown.size(), 1);
}

// The two ways of not coming on: the adapter stays silent until the time-out, or reports an error
// straight away. Both must give the same text.
void ConnectionManagerTest::bluetoothThatNeverComesOnFails_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("no answer") << false;
    QTest::newRow("refused") << true;
}

void ConnectionManagerTest::bluetoothThatNeverComesOnFails()
{
    QFETCH(bool, refused);
    SettingsModel settings;
    useBluetooth(settings);
    auto *adapter = new FakeBluetoothDiscovery(IBluetoothDiscovery::AS_POWERED_OFF);
    ConnectionManager manager(&settings, adapter);
    // Only the row without an answer depends on this time-out, so it is kept short.
    manager.setPowerOnTimeout(200);
    Spies spies(manager);

    QVERIFY(manager.openConnection());
    if (refused)
        adapter->fail(QStringLiteral("Bluetooth could not be turned on."));

    // The count is polled because a refusal may be reported before this line is reached, and a
    // spy's wait() would then wait for a second signal.
    QTRY_COMPARE_WITH_TIMEOUT(spies.failed.count(), 1, ATTEMPT_MS);
    QCOMPARE(spies.failure(), QString::fromLatin1(ConnectionManager::BLUETOOTH_NOT_TURNED_ON));
    // Idle again: the adapter coming on late starts nothing, and a new attempt may start.
    adapter->turnOn();
    QVERIFY(waitForAttempts());
    QCOMPARE(spies.failed.count(), 1);
    QVERIFY(m_banner.shown.isEmpty());
    // The adapter is on by now, so this attempt goes straight to the link and fails there, with a
    // different text from the first.
    QVERIFY(manager.openConnection());
    QVERIFY(spies.failed.wait(60000));
    // Reads the last failure, since failure() would still return the first one.
    QCOMPARE(spies.failed.last().first().toString(), QString::fromLatin1(ConnectionManager::FAILED_TO_CONNECT));
}

// Runs the tests under a QCoreApplication: there is an event loop for queued signals but no need
// for a display. The generated moc source is included after it because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ConnectionManagerTest)
#include "ConnectionManagerTest.moc"
