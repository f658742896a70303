#include "harmattan/viewmodel/DashboardViewModel.h"
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/VelInfo.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/DashboardScripts.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/SimulatedCar.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/WorkerQueueProbe.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QSemaphore>
#include <QSettings>
#include <QTest>

#include <memory>
#include <utility>

using Harmattan::DashboardViewModel;
using Harmattan::MeterGauge;
using VelomirTest::ANSWER_MS;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::countOf;
using VelomirTest::ElmScript;
using VelomirTest::engineSpeedRow;
using VelomirTest::FakeBanner;
using VelomirTest::IsolatedSettings;
using VelomirTest::mostHeldOfOneGauge;
using VelomirTest::mostHeldOfOneGaugeUntil;
using VelomirTest::Pace;
using VelomirTest::polls;
using VelomirTest::RPM;
using VelomirTest::SimulatedCar;
using VelomirTest::SPEED;
using VelomirTest::vehicleScript;
using VelomirTest::VehicleScripts;
using VelomirTest::vehicleSpeedRow;
using VelomirTest::WorkerQueueProbe;

namespace {

// A timer never fires early by more than a twentieth of its interval; the test's own clock starts a moment after
// the view model's.
constexpr int lowerBoundOfStartDelay(Pace pace)
{
    // With the program's start delay of a second this gives 950 ms, since a twentieth of 1000 is
    // 50.
    return VelomirTest::startDelayMs(pace) - 50;
}

// The Dashboard page as its view model sees it: a page item with gauges named as the page names them, set up
// as the page sets them up.
struct FakePage
{
    explicit FakePage(bool withRpm = true, bool withSpeed = true)
        : page(new QQuickItem())
    {
        // A gauge left out keeps its pointer null, and the page then has no item of that name to
        // be found.
        if (withRpm)
            rpm = gauge("rpmGauge", 6000);
        if (withSpeed)
            speed = gauge("speedGauge", 180);
    }

    MeterGauge *gauge(const char *name, int maximum)
    {
        // One level down, as the page's items are not all direct children.
        auto *holder = new QQuickItem(page.get());
        // The gauge belongs to its holder and the holder to the page, so resetting the page
        // deletes both, and the QPointers turn null instead of dangling.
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

// The view model at that pace with a real connection manager, Wi-Fi to the simulated adapter in front of the
// one-ECU CAN vehicle, or of the car of the script given.
struct Fixture : SimulatedCar
{
    explicit Fixture(const std::vector<ElmScript::Row> &rows, Pace pace = Pace::COUNTING)
        : Fixture(vehicleScript(rows), pace)
    { }

    Fixture(ElmScript script, Pace pace)
        : SimulatedCar(std::move(script))
        , pace(pace)
        , viewModel(&manager)
    {
        VelomirTest::setPace(viewModel, pace);
    }

    // Waits for this many polling requests in all; false when fewer came within the time.
    bool waitForPolls(std::size_t count) const
    {
        // Counts from the last time the log was emptied, which connect() does, so the requests of
        // the connection set-up are not included.
        return QTest::qWaitFor([this, count] { return polls(simulator.commands()).size() >= count; }, ATTEMPT_MS);
    }

    // Past the start delay and three ticks, had polling started before the call.
    bool waitPastThreeTicks() const { return VelomirTest::waitPastThreeTicks(simulator, pace); }

    const Pace pace;
    // Declared last and so destroyed first, while the manager it was given still exists.
    DashboardViewModel viewModel;
};

std::vector<ElmScript::Row> steadyCar()
{
    return { engineSpeedRow(3000), vehicleSpeedRow(90) };
}

// Keeps this thread from handling its events until the worker thread has run every request posted before the
// call: their answers are then queued here, not yet delivered. False after the time-out.
bool holdEventsUntilTheWorkerHasCaughtUp()
{
    auto ran = std::make_shared<QSemaphore>();
    // Lives on the worker thread, so the call queued to it runs there; it deletes itself there afterwards.
    auto *receiver = new QObject();
    receiver->moveToThread(Obd::WorkerThread::instance());
    QMetaObject::invokeMethod(
            receiver,
            [receiver, ran] {
                ran->release();
                receiver->deleteLater();
            },
            Qt::QueuedConnection);
    return ran->tryAcquire(1, ANSWER_MS);
}

bool restsAt(const MeterGauge *gauge, qreal value)
{
    return gauge->value() == value && gauge->findChild<QPropertyAnimation *>()->state() == QAbstractAnimation::Stopped;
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
    void pollsTheStartDelayAfterConnecting();
    void nothingPollsWithoutAPageOrAConnection();
    void stopsWhenThePageGoesOrTheLinkCloses_data();
    void stopsWhenThePageGoesOrTheLinkCloses();
    void aLateDestroyedOfAnOldPageKeepsTheNewOnePolling();
    void answersMoveTheNeedles_data();
    void answersMoveTheNeedles();
    void aPageWithoutAGaugeNeverPollsIt();
    void aSilentEngineNeverPilesUpRequests();
    void answersOnTheirWayWhenTheLinkClosesLeaveTheNeedlesAtRest();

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
    // Each fixture is a local of its test, so its manager is gone before the worker thread is
    // stopped.
    Obd::WorkerThread::shutdown();
}

// At the program's own pace: a second, then every 250 ms.
void DashboardViewModelTest::pollsASecondAfterThePageIsAttached()
{
    Fixture fixture(steadyCar(), Pace::PROGRAM);
    QVERIFY(fixture.connect());
    FakePage page;

    QElapsedTimer sinceAttached;
    sinceAttached.start();
    fixture.viewModel.setView(page.page.get());
    QVERIFY(fixture.viewModel.isPolling());

    QVERIFY(fixture.waitForPolls(1));
    // Only a lower bound is checked: a loaded machine can delay the first request but cannot make
    // it come sooner.
    QVERIFY2(sinceAttached.elapsed() >= lowerBoundOfStartDelay(fixture.pace),
             qPrintable(QString::number(sinceAttached.elapsed())));
    QVERIFY(fixture.waitForPolls(6));
    const std::vector<std::string> sent = polls(fixture.simulator.commands());
    // More than six requests may have arrived by now, so only the first six are compared: three
    // ticks, each asking for engine speed and then vehicle speed.
    QCOMPARE(std::vector<std::string>(sent.begin(), sent.begin() + 6),
             (std::vector<std::string> { RPM, SPEED, RPM, SPEED, RPM, SPEED }));
    QTRY_COMPARE(page.rpm->value(), 3000.0);
    QTRY_COMPARE(page.speed->value(), 90.0);
}

void DashboardViewModelTest::pollsTheStartDelayAfterConnecting()
{
    Fixture fixture(steadyCar(), Pace::GLIDING);
    FakePage page;
    fixture.viewModel.setView(page.page.get());
    QVERIFY(!fixture.viewModel.isPolling());

    QVERIFY(fixture.connect());
    QElapsedTimer sinceConnected;
    sinceConnected.start();
    // Already true during the start delay, before any request has gone out.
    QVERIFY(fixture.viewModel.isPolling());

    QVERIFY(fixture.waitForPolls(1));
    QVERIFY2(sinceConnected.elapsed() >= lowerBoundOfStartDelay(fixture.pace),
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

    // Takes the page away before connecting, so the first half of the test has a page without a
    // connection and the second a connection without a page.
    page.page.reset();
    QVERIFY(fixture.connect());
    QVERIFY(!fixture.viewModel.isPolling());

    // An empty log proves something only after the time in which polling would have shown itself.
    QVERIFY(fixture.waitPastThreeTicks());
    QVERIFY(polls(fixture.simulator.commands()).empty());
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
    // Without this wait the test goes straight on, so the page or the link goes while the start
    // delay is still running.
    if (whilePolling)
        QVERIFY(fixture.waitForPolls(2));

    if (pageGoes)
        page.page.reset();
    else
        fixture.manager.closeConnection();

    QVERIFY(!fixture.viewModel.isPolling());
    // What was asked before stays asked: at most the one request of each updater.
    const int held = mostHeldOfOneGauge(WorkerQueueProbe(fixture.simulator));
    // Naming both values also rejects a negative result, which a check for at most one would let
    // through.
    QVERIFY2(held == 0 || held == 1, qPrintable(QString::number(held)));
    // Taken after the probe has let the worker finish what it held, so those last requests are in
    // the count and any further one is an error.
    const std::size_t sent = polls(fixture.simulator.commands()).size();
    if (!whilePolling)
        QCOMPARE(sent, std::size_t(0));

    QVERIFY(fixture.waitPastThreeTicks());
    QCOMPARE(polls(fixture.simulator.commands()).size(), sent);
}

void DashboardViewModelTest::aLateDestroyedOfAnOldPageKeepsTheNewOnePolling()
{
    Fixture fixture(steadyCar(), Pace::GLIDING);
    QVERIFY(fixture.connect());
    FakePage first;
    FakePage second;
    fixture.viewModel.setView(first.page.get());
    fixture.viewModel.setView(second.page.get());

    // The view model already serves the second page, so the end of the first must not stop the
    // polling.
    first.page.reset();

    QVERIFY(fixture.viewModel.isPolling());
    QVERIFY(fixture.waitForPolls(2));
    QTRY_COMPARE(second.rpm->value(), 3000.0);
}

void DashboardViewModelTest::answersMoveTheNeedles_data()
{
    // The dials sweep 270 degrees from -180 to 90. Half of 6000 rpm is 135 degrees, which gives
    // -45; 65 of 180 km/h is 97.5 degrees, which gives -82.5.
    QTest::addColumn<unsigned>("rpm");
    QTest::addColumn<unsigned>("speed");
    QTest::addColumn<double>("rpmNeedle");
    QTest::addColumn<double>("speedNeedle");
    QTest::addColumn<double>("rpmAngle");
    QTest::addColumn<double>("speedAngle");

    QTest::newRow("3000 rpm, 90 km/h") << 3000u << 90u << 3000.0 << 90.0 << -45.0 << -45.0;
    // Engine speed is sent in quarters of a revolution: 6910 times 4 is 27640, or 6B F8. Above the
    // maximum of 6000 the needle stops at the end angle, 90.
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
    Fixture fixture({ engineSpeedRow(rpm), vehicleSpeedRow(speed) }, Pace::GLIDING);
    QVERIFY(fixture.connect());
    FakePage page;
    fixture.viewModel.setView(page.page.get());

    QTRY_COMPARE_WITH_TIMEOUT(page.rpm->value(), rpmNeedle, ATTEMPT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(page.speed->value(), speedNeedle, ATTEMPT_MS);
    // The angles are compared without waiting, because both needles have reached their final
    // values by now.
    QCOMPARE(page.rpm->needleAngle(), rpmAngle);
    QCOMPARE(page.speed->needleAngle(), speedAngle);
}

void DashboardViewModelTest::aPageWithoutAGaugeNeverPollsIt()
{
    Fixture fixture(steadyCar(), Pace::GLIDING);
    QVERIFY(fixture.connect());
    FakePage page(false, true);
    fixture.viewModel.setView(page.page.get());

    // Four requests would include engine speed twice if the two gauges still took turns.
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
    // The one good speed answer has to arrive first, or the final check could not tell a needle
    // left in place from one never moved.
    QTRY_COMPARE_WITH_TIMEOUT(page.speed->value(), 90.0, ATTEMPT_MS);

    // Watched over a whole time-out of engine speed, some fifty ticks: from before one request of it to after.
    const std::size_t watchedFrom = countOf(fixture.simulator.commands(), RPM);
    int probes = 0;
    // Two further requests are needed: the second can go out only when the first has waited out
    // its time-out, so a whole time-out lies within the watch.
    const int most = mostHeldOfOneGaugeUntil(
            WorkerQueueProbe(fixture.simulator),
            [&] { return countOf(fixture.simulator.commands(), RPM) >= watchedFrom + 2; }, probes);
    QVERIFY2(most == 0 || most == 1, qPrintable(QString::number(most)));
    // One probe could happen to hit a quiet moment, so the maximum must come from at least two.
    QVERIFY(probes >= 2);
    // The failed answers leave the needles where the last good ones put them.
    QCOMPARE(page.speed->value(), 90.0);
    // Engine speed never had a good answer, so its needle still rests at the minimum.
    QCOMPARE(page.rpm->value(), 0.0);
}

void DashboardViewModelTest::answersOnTheirWayWhenTheLinkClosesLeaveTheNeedlesAtRest()
{
    // Engine speed answers late, so that the test can catch one of its requests on the adapter.
    // The car answers the set-up as often as it comes, for a second connection.
    constexpr int REPLY_DELAY_MS = 400;
    const ElmScript car = vehicleScript({ engineSpeedRow(3000, REPLY_DELAY_MS), vehicleSpeedRow(90) });
    Fixture fixture(VehicleScripts::repeatable(car), Pace::GLIDING);
    QVERIFY(fixture.connect());
    FakePage page;
    fixture.viewModel.setView(page.page.get());
    QTRY_VERIFY_WITH_TIMEOUT(restsAt(page.rpm, 3000) && restsAt(page.speed, 90), ATTEMPT_MS);

    // An engine-speed request on the adapter, a vehicle-speed one behind it: both answer while this thread
    // holds its events, so both answers are still on their way to the view model when the link closes.
    const std::size_t asked = countOf(fixture.simulator.commands(), RPM);
    QVERIFY(QTest::qWaitFor([&] { return countOf(fixture.simulator.commands(), RPM) > asked; }, ATTEMPT_MS));
    QVERIFY(holdEventsUntilTheWorkerHasCaughtUp());
    fixture.manager.closeConnection();

    QTRY_VERIFY(restsAt(page.rpm, 0) && restsAt(page.speed, 0));
    QVERIFY(VelomirTest::waitForRequests());
    QVERIFY(fixture.waitPastThreeTicks());
    QVERIFY(restsAt(page.rpm, 0));
    QVERIFY(restsAt(page.speed, 0));

    // Only a new connection moves them again.
    QVERIFY(fixture.connect());
    QTRY_VERIFY_WITH_TIMEOUT(restsAt(page.rpm, 3000) && restsAt(page.speed, 90), ATTEMPT_MS);
}

// The gauges are Qt Quick items, so this test runs with the full application object, not the
// guiless one.
QTEST_MAIN(DashboardViewModelTest)
#include "DashboardViewModelTest.moc"
