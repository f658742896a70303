#include "harmattan/viewmodel/DashboardViewModel.h"
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/DashboardScripts.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/WorkerQueueProbe.h"
#include "tests/support/ElmSimulator.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using Harmattan::ConnectionManager;
using Harmattan::DashboardViewModel;
using Harmattan::MeterGauge;
using Obd::SettingsModel;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::engineSpeedRow;
using VelomirTest::FakeBanner;
using VelomirTest::FakeBluetoothDiscovery;
using VelomirTest::IsolatedSettings;
using VelomirTest::useWifi;
using VelomirTest::vehicleScript;
using VelomirTest::vehicleSpeedRow;
using VelomirTest::WorkerQueueProbe;

namespace {

constexpr int ATTEMPT_MS = 20000;
// A timer never fires early; the test's own clock starts a moment after the view model's.
constexpr int START_DELAY_LOWER_BOUND_MS = DashboardViewModel::START_DELAY_MS - 50;

const std::string RPM = "010C";
const std::string SPEED = "010D";

bool isPoll(const std::string &command)
{
    return command == RPM || command == SPEED;
}

std::vector<std::string> polls(const std::vector<std::string> &commands)
{
    std::vector<std::string> result;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(result), isPoll);
    return result;
}

std::size_t countOf(const std::vector<std::string> &commands, const std::string &command)
{
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

// The Dashboard page as its view model sees it: a page item with gauges named as the page names them, set up
// as the page sets them up.
struct FakePage
{
    explicit FakePage(bool withRpm = true, bool withSpeed = true)
        : page(new QQuickItem())
    {
        if (withRpm)
            rpm = gauge("rpmGauge", 6000);
        if (withSpeed)
            speed = gauge("speedGauge", 180);
    }

    MeterGauge *gauge(const char *name, int maximum)
    {
        // One level down, as the page's items are not all direct children.
        auto *holder = new QQuickItem(page.get());
        auto *gauge = new MeterGauge(holder);
        gauge->setObjectName(QString::fromLatin1(name));
        gauge->setSize(QSizeF(390, 390));
        gauge->setStartAngle(-180);
        gauge->setEndAngle(90);
        gauge->setMinimum(0);
        gauge->setMaximum(maximum);
        gauge->setBackground(maximum == 6000 ? QStringLiteral(":/rpm_meter.svg") : QStringLiteral(":/speed_meter.svg"));
        return gauge;
    }

    std::unique_ptr<QQuickItem> page;
    QPointer<MeterGauge> rpm;
    QPointer<MeterGauge> speed;
};

// The view model with a real connection manager, Wi-Fi to the simulated adapter in front of the one-ECU CAN
// vehicle.
struct Fixture
{
    explicit Fixture(const std::vector<ElmScript::Row> &rows)
        : simulator(vehicleScript(rows))
        , manager(&settings, new FakeBluetoothDiscovery())
        , connected(&manager, &ConnectionManager::connected)
        , viewModel(&manager)
    {
        useWifi(settings, simulator.listen());
    }

    bool connect()
    {
        if (!manager.openConnection() || !connected.wait(ATTEMPT_MS))
            return false;
        simulator.clearLog();
        return true;
    }

    // Waits for this many polling requests in all; false when fewer came within the time.
    bool waitForPolls(std::size_t count, int timeoutMs = ATTEMPT_MS) const
    {
        return QTest::qWaitFor([this, count] { return polls(simulator.commands()).size() >= count; }, timeoutMs);
    }

    ElmSimulator simulator;
    SettingsModel settings;
    ConnectionManager manager;
    QSignalSpy connected;
    DashboardViewModel viewModel;
};

std::vector<ElmScript::Row> steadyCar()
{
    return { engineSpeedRow(3000), vehicleSpeedRow(90) };
}

} // namespace

class DashboardViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pollsASecondAfterThePageIsAttached();
    void pollsASecondAfterConnecting();
    void nothingPollsWithoutAPageOrAConnection();
    void stopsWhenThePageGoesOrTheLinkCloses_data();
    void stopsWhenThePageGoesOrTheLinkCloses();
    void aLateDestroyedOfAnOldPageKeepsTheNewOnePolling();
    void answersMoveTheNeedles_data();
    void answersMoveTheNeedles();
    void aPageWithoutAGaugeNeverPollsIt();
    void aSilentEngineNeverPilesUpRequests();

private:
    IsolatedSettings m_store;
    FakeBanner m_banner;
};

void DashboardViewModelTest::initTestCase()
{
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    Obd::VelInfo::setView(&m_banner);
}

void DashboardViewModelTest::init()
{
    QSettings().clear();
}

void DashboardViewModelTest::cleanupTestCase()
{
    Obd::WorkerThread::shutdown();
}

void DashboardViewModelTest::pollsASecondAfterThePageIsAttached()
{
    Fixture fixture(steadyCar());
    QVERIFY(fixture.connect());
    FakePage page;

    QElapsedTimer sinceAttached;
    sinceAttached.start();
    fixture.viewModel.setView(page.page.get());
    QVERIFY(fixture.viewModel.isPolling());

    QVERIFY(fixture.waitForPolls(1));
    QVERIFY2(sinceAttached.elapsed() >= START_DELAY_LOWER_BOUND_MS,
             qPrintable(QString::number(sinceAttached.elapsed())));
    QVERIFY(fixture.waitForPolls(6));
    const std::vector<std::string> sent = polls(fixture.simulator.commands());
    QCOMPARE(std::vector<std::string>(sent.begin(), sent.begin() + 6),
             (std::vector<std::string> { RPM, SPEED, RPM, SPEED, RPM, SPEED }));
    QTRY_COMPARE(page.rpm->value(), 3000.0);
    QTRY_COMPARE(page.speed->value(), 90.0);
}

void DashboardViewModelTest::pollsASecondAfterConnecting()
{
    Fixture fixture(steadyCar());
    FakePage page;
    fixture.viewModel.setView(page.page.get());
    QVERIFY(!fixture.viewModel.isPolling());

    QVERIFY(fixture.connect());
    QElapsedTimer sinceConnected;
    sinceConnected.start();
    QVERIFY(fixture.viewModel.isPolling());

    QVERIFY(fixture.waitForPolls(1));
    QVERIFY2(sinceConnected.elapsed() >= START_DELAY_LOWER_BOUND_MS,
             qPrintable(QString::number(sinceConnected.elapsed())));
    QCOMPARE(polls(fixture.simulator.commands()).front(), RPM);
    QTRY_COMPARE(page.speed->value(), 90.0);
}

void DashboardViewModelTest::nothingPollsWithoutAPageOrAConnection()
{
    Fixture fixture(steadyCar());
    FakePage page;
    fixture.viewModel.setView(page.page.get());
    QVERIFY(!fixture.viewModel.isPolling());

    page.page.reset();
    QVERIFY(fixture.connect());
    QVERIFY(!fixture.viewModel.isPolling());
    // Past the start delay, and long enough for several ticks.
    QVERIFY(!fixture.waitForPolls(1, 2000));
}

void DashboardViewModelTest::stopsWhenThePageGoesOrTheLinkCloses_data()
{
    QTest::addColumn<bool>("pageGoes");
    QTest::addColumn<bool>("whilePolling");
    QTest::newRow("page goes during the start delay") << true << false;
    QTest::newRow("page goes while polling") << true << true;
    QTest::newRow("link closes during the start delay") << false << false;
    QTest::newRow("link closes while polling") << false << true;
}

void DashboardViewModelTest::stopsWhenThePageGoesOrTheLinkCloses()
{
    QFETCH(bool, pageGoes);
    QFETCH(bool, whilePolling);
    Fixture fixture(steadyCar());
    QVERIFY(fixture.connect());
    FakePage page;
    fixture.viewModel.setView(page.page.get());
    if (whilePolling)
        QVERIFY(fixture.waitForPolls(2));

    if (pageGoes)
        page.page.reset();
    else
        fixture.manager.closeConnection();

    QVERIFY(!fixture.viewModel.isPolling());
    // What was asked before stays asked: at most the one request of each updater.
    WorkerQueueProbe probe(fixture.simulator);
    std::vector<std::string> held;
    QVERIFY(probe.heldCommands(held));
    QVERIFY(countOf(held, RPM) <= 1 && countOf(held, SPEED) <= 1);
    const std::size_t sent = polls(fixture.simulator.commands()).size();
    if (!whilePolling)
        QCOMPARE(sent, std::size_t(0));
    // Past the start delay, and long enough for several ticks.
    QVERIFY(!fixture.waitForPolls(sent + 1, 2000));
}

void DashboardViewModelTest::aLateDestroyedOfAnOldPageKeepsTheNewOnePolling()
{
    Fixture fixture(steadyCar());
    QVERIFY(fixture.connect());
    FakePage first;
    FakePage second;
    fixture.viewModel.setView(first.page.get());
    fixture.viewModel.setView(second.page.get());

    first.page.reset();

    QVERIFY(fixture.viewModel.isPolling());
    QVERIFY(fixture.waitForPolls(2));
    QTRY_COMPARE(second.rpm->value(), 3000.0);
}

void DashboardViewModelTest::answersMoveTheNeedles_data()
{
    QTest::addColumn<unsigned>("rpm");
    QTest::addColumn<unsigned>("speed");
    QTest::addColumn<double>("rpmNeedle");
    QTest::addColumn<double>("speedNeedle");
    QTest::addColumn<double>("rpmAngle");
    QTest::addColumn<double>("speedAngle");

    QTest::newRow("3000 rpm, 90 km/h") << 3000u << 90u << 3000.0 << 90.0 << -45.0 << -45.0;
    QTest::newRow("6910 rpm (6B F8) rests at the top, 65 km/h (41)") << 6910u << 65u << 6000.0 << 65.0 << 90.0 << -82.5;
    QTest::newRow("4000 rpm points straight up, 255 km/h rests at the top")
            << 4000u << 255u << 4000.0 << 180.0 << 0.0 << 90.0;
}

void DashboardViewModelTest::answersMoveTheNeedles()
{
    QFETCH(unsigned, rpm);
    QFETCH(unsigned, speed);
    QFETCH(double, rpmNeedle);
    QFETCH(double, speedNeedle);
    QFETCH(double, rpmAngle);
    QFETCH(double, speedAngle);
    Fixture fixture({ engineSpeedRow(rpm), vehicleSpeedRow(speed) });
    QVERIFY(fixture.connect());
    FakePage page;
    fixture.viewModel.setView(page.page.get());

    QTRY_COMPARE_WITH_TIMEOUT(page.rpm->value(), rpmNeedle, ATTEMPT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(page.speed->value(), speedNeedle, ATTEMPT_MS);
    QCOMPARE(page.rpm->needleAngle(), rpmAngle);
    QCOMPARE(page.speed->needleAngle(), speedAngle);
}

void DashboardViewModelTest::aPageWithoutAGaugeNeverPollsIt()
{
    Fixture fixture(steadyCar());
    QVERIFY(fixture.connect());
    FakePage page(false, true);
    fixture.viewModel.setView(page.page.get());

    QVERIFY(fixture.waitForPolls(4));
    QCOMPARE(countOf(fixture.simulator.commands(), RPM), std::size_t(0));
    QTRY_COMPARE(page.speed->value(), 90.0);
}

void DashboardViewModelTest::aSilentEngineNeverPilesUpRequests()
{
    // Engine speed is never answered: each of its requests waits out its time-out, several poll periods long.
    // Vehicle speed answers at once, first 90 km/h and then nothing.
    Fixture fixture({ ElmScript::Row("010C").delay(ElmScript::NEVER).times(0), vehicleSpeedRow(90).times(1) });
    QVERIFY(fixture.connect());
    FakePage page;
    fixture.viewModel.setView(page.page.get());
    QTRY_COMPARE_WITH_TIMEOUT(page.speed->value(), 90.0, ATTEMPT_MS);

    WorkerQueueProbe probe(fixture.simulator);
    QElapsedTimer watching;
    watching.start();
    int probes = 0;
    while (watching.elapsed() < 4000) {
        std::vector<std::string> held;
        QVERIFY(probe.heldCommands(held));
        QVERIFY2(countOf(held, RPM) <= 1 && countOf(held, SPEED) <= 1, qPrintable(QString::number(held.size())));
        ++probes;
    }
    QVERIFY(probes >= 2);
    QVERIFY(countOf(fixture.simulator.commands(), RPM) >= 2);
    // The failed answers leave the needles where the last good ones put them.
    QCOMPARE(page.speed->value(), 90.0);
    QCOMPARE(page.rpm->value(), 0.0);
}

QTEST_MAIN(DashboardViewModelTest)
#include "DashboardViewModelTest.moc"
