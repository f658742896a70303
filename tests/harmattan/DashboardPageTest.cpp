#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/Velomir.h"
#include "harmattan/viewmodel/DashboardViewModel.h"
#include "libobd/IObdProxy.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/DashboardScripts.h"
#include "tests/harmattan/support/GaugePainting.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/UiTestCase.h"
#include "tests/harmattan/support/WorkerQueueProbe.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using Harmattan::ConnectionManager;
using Harmattan::DashboardViewModel;
using Harmattan::MeterGauge;
using Harmattan::NavigationModel;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::countOf;
using VelomirTest::ElmScript;
using VelomirTest::engineSpeedRow;
using VelomirTest::mostHeldOfOneGauge;
using VelomirTest::mostHeldOfOneGaugeUntil;
using VelomirTest::Pace;
using VelomirTest::polls;
using VelomirTest::RPM;
using VelomirTest::vehicleScript;
using VelomirTest::vehicleSpeedRow;
using VelomirTest::WorkerQueueProbe;

namespace {

std::size_t pollsIn(const std::vector<std::string> &commands)
{
    return polls(commands).size();
}

// The program over the test scene with the Dashboard at that pace, and Wi-Fi settings that point at the
// simulated adapter.
struct Application : VelomirTest::RunningApplication
{
    Application(const std::vector<ElmScript::Row> &rows, Pace pace)
        : RunningApplication(vehicleScript(rows))
        , pace(pace)
    {
        if (controller)
            VelomirTest::setPace(*model<DashboardViewModel>(), pace);
    }

    QObject *window() const { return scene.root(); }
    MeterGauge *gauge(const char *name) const
    {
        return qobject_cast<MeterGauge *>(scene.find(QString::fromLatin1(name)));
    }
    bool statusBar() const { return window()->property("showStatusBar").toBool(); }
    bool toolBar() const { return window()->property("showToolBar").toBool(); }

    // The Dashboard row of the main page, and the page once it has slid in.
    QQuickItem *openDashboard()
    {
        QQuickItem *page = open(NavigationModel::VIEW_DASHBOARD);
        if (!page || !QString::fromLatin1(page->metaObject()->className()).startsWith("DashboardView"))
            return nullptr;
        return page;
    }

    // Full screen, the only way back is to tap for the tool bar and then take its back icon.
    bool leaveDashboard()
    {
        if (!toolBar())
            scene.click(item(QStringLiteral("dashboardArea")));
        return tapBack();
    }

    const Pace pace;
};

bool gaugeAtRest(const MeterGauge *gauge, qreal value)
{
    return gauge && gauge->value() == value;
}

QPropertyAnimation *glideOf(const MeterGauge *gauge)
{
    return gauge->findChild<QPropertyAnimation *>();
}

bool gliding(const MeterGauge *gauge)
{
    return glideOf(gauge)->state() == QAbstractAnimation::Running;
}

} // namespace

class DashboardPageTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

private slots:
    void needlesRestAtTheirAngles();
    void tapsToggleTheBarsAndLeavingRestoresThem();
    void aSlowCarNeverPilesUpRequests();
    void aSteadyCarPaintsNoFrames();
    void aLostLinkPutsTheNeedlesToRest();
    void quitWhileShown();
};

void DashboardPageTest::needlesRestAtTheirAngles()
{
    Application app({ engineSpeedRow(3000), vehicleSpeedRow(90) }, Pace::GLIDING);
    QVERIFY(app.loaded);
    QVERIFY(app.connect());

    QVERIFY(app.openDashboard());
    QTRY_COMPARE(app.scene.view()->size(), QSize(854, 480));
    MeterGauge *rpm = app.gauge("rpmGauge");
    MeterGauge *speed = app.gauge("speedGauge");
    QVERIFY(rpm && speed);
    QCOMPARE(QSizeF(rpm->width(), rpm->height()), QSizeF(390, 390));
    QCOMPARE(QSizeF(speed->width(), speed->height()), QSizeF(390, 390));

    QTRY_VERIFY_WITH_TIMEOUT(gaugeAtRest(rpm, 3000) && gaugeAtRest(speed, 90), ATTEMPT_MS);
    // 3000 of 0..6000 and 90 of 0..180 over -180..90: both half way, up and to the left.
    QCOMPARE(rpm->needleAngle(), -45.0);
    QCOMPARE(speed->needleAngle(), -45.0);

    // Full screen: the rpm gauge on the left edge and the speed gauge on the right, both vertically centred.
    QCOMPARE(rpm->mapToScene(QPointF(0, 0)), QPointF(0, 45));
    QCOMPARE(speed->mapToScene(QPointF(0, 0)), QPointF(854 - 390, 45));
    QQuickTest::qWaitForPolish(app.scene.view());
    const QImage window = app.scene.view()->grabWindow();
    const QPointF rpmCentre(195, 240);
    const QPointF speedCentre(854 - 195, 240);
    QVERIFY(VelomirTest::needleHits(window, rpmCentre, -45, 40, 150) >= 15);
    QVERIFY(VelomirTest::needleHits(window, speedCentre, -45, 40, 150) >= 15);
    QCOMPARE(VelomirTest::needleHits(window, rpmCentre, 45, 40, 150), 0);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("dashboard")).isEmpty());
}

void DashboardPageTest::tapsToggleTheBarsAndLeavingRestoresThem()
{
    Application app({ engineSpeedRow(3000), vehicleSpeedRow(90) }, Pace::PROGRAM);
    QVERIFY(app.loaded);
    QVERIFY(app.statusBar() && app.toolBar());

    QPointer<QQuickItem> page = app.openDashboard();
    QVERIFY(page);
    QVERIFY(!app.statusBar());
    QVERIFY(!app.toolBar());
    QQuickItem *area = app.scene.findItem(QStringLiteral("dashboardArea"));
    app.scene.click(area);
    QVERIFY(app.statusBar());
    QVERIFY(app.toolBar());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("dashboard-with-bars")).isEmpty());
    app.scene.click(area);
    QVERIFY(!app.statusBar());
    QVERIFY(!app.toolBar());

    QVERIFY(app.leaveDashboard());
    // Already as the page starts to slide out, so that the main page comes in with its bars.
    QVERIFY(page);
    QVERIFY(app.toolBar());
    QTRY_VERIFY(page.isNull());
    QTRY_COMPARE(app.scene.view()->size(), QSize(480, 854));
    QVERIFY(app.statusBar());
    QVERIFY(app.toolBar());
    // The status bar follows the window's shape again, as the shell has it.
    QCOMPARE(app.window()->property("showStatusBar"), app.window()->property("inPortrait"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("main-page-after-dashboard")).isEmpty());
}

void DashboardPageTest::aSlowCarNeverPilesUpRequests()
{
    // Each answer comes later than the next tick: without a limit, every tick would queue two more requests.
    constexpr int REPLY_DELAY_MS = 400;
    Application app({ engineSpeedRow(3000, REPLY_DELAY_MS), vehicleSpeedRow(90, REPLY_DELAY_MS) }, Pace::PROGRAM);
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QVERIFY(app.openDashboard());
    const WorkerQueueProbe probe(app.simulator);

    // Watched until both gauges have asked four times, at most one request of each on the worker at any moment.
    int probes = 0;
    const int most = mostHeldOfOneGaugeUntil(
            probe, [&app] { return pollsIn(app.simulator.commands()) >= 8; }, probes);
    QVERIFY2(most == 0 || most == 1, qPrintable(QString::number(most)));
    QVERIFY(probes >= 5);
    QTRY_VERIFY(gaugeAtRest(app.gauge("rpmGauge"), 3000) && gaugeAtRest(app.gauge("speedGauge"), 90));

    QPointer<QQuickItem> page = app.currentPage();
    const std::size_t beforeLeaving = pollsIn(app.simulator.commands());
    QVERIFY(app.leaveDashboard());
    QTRY_VERIFY(page.isNull());
    const int held = mostHeldOfOneGauge(probe);
    QVERIFY2(held == 0 || held == 1, qPrintable(QString::number(held)));
    // From the tap on the back icon: what was asked before it, and one more of each while the page slid out.
    const std::size_t afterLeaving = pollsIn(app.simulator.commands());
    QVERIFY2(afterLeaving - beforeLeaving <= 4, qPrintable(QString::number(afterLeaving - beforeLeaving)));
    // Past the start delay and several ticks, nothing more.
    QVERIFY(VelomirTest::waitPastThreeTicks(app.simulator, app.pace));
    QCOMPARE(pollsIn(app.simulator.commands()), afterLeaving);
}

void DashboardPageTest::aSteadyCarPaintsNoFrames()
{
    Application app({ engineSpeedRow(3000), vehicleSpeedRow(90) }, Pace::PROGRAM);
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QVERIFY(app.openDashboard());
    MeterGauge *rpm = app.gauge("rpmGauge");
    MeterGauge *speed = app.gauge("speedGauge");
    // A second request of each is asked only once the first has answered, which ended the calibration sweep: half
    // way up, the sweep passes 3000 and 90 too.
    QTRY_VERIFY_WITH_TIMEOUT(pollsIn(app.simulator.commands()) >= 4 && gaugeAtRest(rpm, 3000) && gaugeAtRest(speed, 90),
                             ATTEMPT_MS);
    QSignalSpy frames(app.scene.view(), &QQuickWindow::frameSwapped);
    // The last frame of the first glides may still be due.
    QVERIFY(app.scene.waitForAnimationTicks(3));
    frames.clear();

    // Three more answers of each, the same values, and longer than a glide after the last.
    const std::size_t asked = countOf(app.simulator.commands(), RPM);
    QVERIFY(VelomirTest::waitPastThreeTicks(app.simulator, app.pace));
    QVERIFY(VelomirTest::waitForGuiQueue());
    QVERIFY(app.scene.waitForAnimationTicks(20));
    QVERIFY2(countOf(app.simulator.commands(), RPM) >= asked + 3,
             qPrintable(QString::number(countOf(app.simulator.commands(), RPM) - asked)));
    QCOMPARE(frames.count(), 0);
    QVERIFY(gaugeAtRest(rpm, 3000) && gaugeAtRest(speed, 90));
}

void DashboardPageTest::aLostLinkPutsTheNeedlesToRest()
{
    // The adapter closes the link after its answer to this command, which the test sends.
    const ElmScript::Row linkDrop = ElmScript::Row("ATRV").text("12.6V").then(ElmScript::FIN);
    Application app({ engineSpeedRow(3000), vehicleSpeedRow(90), linkDrop }, Pace::GLIDING);
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QVERIFY(app.openDashboard());
    MeterGauge *rpm = app.gauge("rpmGauge");
    MeterGauge *speed = app.gauge("speedGauge");
    QTRY_VERIFY_WITH_TIMEOUT(gaugeAtRest(rpm, 3000) && gaugeAtRest(speed, 90), ATTEMPT_MS);

    // Whether each needle sets off for its minimum as the page's view model hears of the loss.
    bool rpmGlides = false;
    bool speedGlides = false;
    QObject watch;
    connect(app.manager(), &ConnectionManager::disconnected, &watch, [&] {
        rpmGlides = gliding(rpm) && glideOf(rpm)->endValue().toReal() == 0;
        speedGlides = gliding(speed) && glideOf(speed)->endValue().toReal() == 0;
    });
    // The answer may be dropped with the link before it is read; the drop is what counts.
    std::string voltage;
    app.manager()->proxy()->transact(std::string("ATRV"), voltage, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(app.bannerShows(QStringLiteral("Connectivity suddenly lost"), 4000), ATTEMPT_MS);
    QVERIFY(!app.manager()->isConnected());
    QVERIFY(rpmGlides);
    QVERIFY(speedGlides);
    QTRY_VERIFY(gaugeAtRest(rpm, 0) && gaugeAtRest(speed, 0));

    // Still at rest once the banner has gone and whatever was asked before the loss has answered.
    QTRY_VERIFY_WITH_TIMEOUT(!app.banner()->property("visible").toBool(), ATTEMPT_MS);
    QVERIFY(VelomirTest::waitForRequests());
    QVERIFY(gaugeAtRest(rpm, 0) && gaugeAtRest(speed, 0));
    QVERIFY(!gliding(rpm) && !gliding(speed));
    QQuickTest::qWaitForPolish(app.scene.view());
    const QImage window = app.scene.view()->grabWindow();
    QVERIFY(VelomirTest::needleHits(window, QPointF(195, 240), 180, 40, 150) >= 15);
    QVERIFY(VelomirTest::needleHits(window, QPointF(854 - 195, 240), 180, 40, 150) >= 15);
    QCOMPARE(VelomirTest::needleHits(window, QPointF(195, 240), -45, 40, 150), 0);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("dashboard-after-lost-link")).isEmpty());
}

void DashboardPageTest::quitWhileShown()
{
    {
        Application app({ engineSpeedRow(3000), vehicleSpeedRow(90) }, Pace::COUNTING);
        QVERIFY(app.loaded);
        QVERIFY(app.connect());
        QVERIFY(app.openDashboard());
        QTRY_VERIFY_WITH_TIMEOUT(pollsIn(app.simulator.commands()) >= 2, ATTEMPT_MS);

        app.simulator.clearLog();
        // What the end of the event loop leads to in main().
        app.controller.reset();

        QTRY_COMPARE(countOf(app.simulator.commands(), "ATZ"), std::size_t(1));
        QCOMPARE(app.simulator.commands().back(), std::string("ATZ"));
    }
    // The scene went with the page still shown, without a warning from it.
}

QTEST_MAIN(DashboardPageTest)
#include "DashboardPageTest.moc"
