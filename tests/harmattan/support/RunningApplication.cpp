/*
 * Runs the program's shell and controller inside a test, against a scripted adapter simulator and
 * fake Bluetooth adapters. The constructor prepares the store, loads the scene and then builds the
 * controller on the scene's root and context. The other methods read the shell's state through QML
 * properties and object names, or operate it by clicks and by calls on its models. Those that open
 * or leave pages wait for the page stack to settle, so the next step finds it ready for input.
 */
#include "tests/harmattan/support/RunningApplication.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/NumericGauge.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/TimeLimits.h"

#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using Harmattan::ConnectionManager;
using Harmattan::NavigationModel;

namespace VelomirTest {

namespace {

// Values of the shell's DialogStatus.
constexpr int MENU_OPEN = 1;
constexpr int LAMP_GREEN = 2;

} // namespace

// The order matters: the gauge types must be registered before QML that uses them loads, and the
// store must hold the simulator's port before the controller is built. When the shell does not
// load, no controller is built, so tests check loaded first.
RunningApplication::RunningApplication(ElmScript script, Store store,
                                       Harmattan::IBluetoothDiscovery::AdapterState bluetooth)
    : simulator(std::move(script))
{
    // As main() does before it loads the shell; a second registration of a type would only repeat the first.
    static const bool gaugesRegistered = [] {
        Obd::NumericGauge::registerQmlType();
        Harmattan::MeterGauge::registerQmlType();
        return true;
    }();
    Q_UNUSED(gaugesRegistered)
    if (store == STORE_WIFI_TO_SIMULATOR)
        storeWifi(simulator.listen());
    loaded = scene.load();
    if (loaded) {
        controller
                = std::make_unique<Harmattan::Velomir>(scene.root(), scene.engine()->rootContext(), [this, bluetooth] {
                      auto *adapter = new FakeBluetoothDiscovery(bluetooth);
                      // Noted here so that the test can reach each adapter the program asks for,
                      // in order of creation.
                      m_bluetooth.append(adapter);
                      return adapter;
                  });
    }
}

RunningApplication::RunningApplication(Store store)
    : RunningApplication(vehicleScript(), store)
{ }

RunningApplication::~RunningApplication() = default;

ConnectionManager *RunningApplication::manager() const
{
    return model<ConnectionManager>();
}

NavigationModel *RunningApplication::navigation() const
{
    return model<NavigationModel>();
}

QObject *RunningApplication::mainView() const
{
    return scene.find(QStringLiteral("mainView"));
}

QObject *RunningApplication::banner() const
{
    return scene.find(QStringLiteral("infoBanner"));
}

QQuickItem *RunningApplication::item(const QString &objectName) const
{
    return scene.findItem(objectName);
}

QQuickItem *RunningApplication::child(QObject *page, const QString &objectName)
{
    return qobject_cast<QQuickItem *>(QuickScene::find(page, objectName));
}

QQuickItem *RunningApplication::pageStack() const
{
    return qvariant_cast<QQuickItem *>(scene.root()->property("pageStack"));
}

QQuickItem *RunningApplication::currentPage() const
{
    return qvariant_cast<QQuickItem *>(pageStack()->property("currentItem"));
}

int RunningApplication::lamp() const
{
    return mainView()->property("connectionStatus").toInt();
}

QString RunningApplication::commandText() const
{
    return mainView()->property("buttonText").toString();
}

bool RunningApplication::commandEnabled() const
{
    return mainView()->property("buttonStatus").toBool();
}

bool RunningApplication::bannerShows(const QString &text, int timeout) const
{
    QObject *shown = banner();
    // A snapshot without waiting: text and timeout count only while the banner is visible.
    return shown->property("visible").toBool() && shown->property("text").toString() == text
            && shown->property("timeout").toInt() == timeout;
}

bool RunningApplication::clickConnectionCommand()
{
    QQuickItem *menu = item(QStringLiteral("mainMenu"));
    scene.click(item(QStringLiteral("menuIcon")));
    // Read straight after the click, so the menu has to report itself open by the time the click
    // has been handled.
    if (menu->property("status").toInt() != MENU_OPEN)
        return false;
    scene.click(item(QStringLiteral("connectionMenuItem")));
    return true;
}

bool RunningApplication::connect()
{
    // Goes the user's way through the menu and takes the green lamp as the sign of success, unlike
    // openConnection(), which calls the manager directly.
    if (!clickConnectionCommand() || !QTest::qWaitFor([this] { return lamp() == LAMP_GREEN; }, ATTEMPT_MS))
        return false;
    // Drops what was logged while connecting, so a test sees only what follows.
    simulator.clearLog();
    return true;
}

bool RunningApplication::openConnection()
{
    QSignalSpy connected(manager(), &ConnectionManager::connected);
    // wait() needs an emission that arrives while it runs; connected is expected from the event
    // loop after openConnection() has returned.
    if (!manager()->openConnection() || !connected.wait(ATTEMPT_MS))
        return false;
    simulator.clearLog();
    return true;
}

QQuickItem *RunningApplication::open(NavigationModel::View view)
{
    QQuickItem *before = currentPage();
    navigation()->activateView(view);
    // An unchanged current page means that the view did not open, which is reported as null.
    if (!scene.waitForPageStack() || currentPage() == before)
        return nullptr;
    return currentPage();
}

QQuickItem *RunningApplication::openBy(QQuickItem *trigger)
{
    QQuickItem *before = currentPage();
    scene.click(trigger);
    // The page change is awaited first: until the click has taken effect the stack is not busy,
    // and waiting for the stack alone could end at once.
    if (!QTest::qWaitFor([this, before] { return currentPage() != before; }, ANSWER_MS) || !scene.waitForPageStack())
        return nullptr;
    return currentPage();
}

bool RunningApplication::tapBack(const QString &icon)
{
    QQuickItem *back = item(icon);
    // Waits for the icon to show, since a click at its position while hidden would not reach it.
    if (!back || !QTest::qWaitFor([back] { return back->isVisible(); }, PAGE_MS))
        return false;
    scene.click(back);
    return true;
}

bool RunningApplication::back(const QString &icon)
{
    // The QPointer turns null when the page is destroyed, so success means that the page is gone
    // and not merely covered or moved off the stack.
    QPointer<QQuickItem> page = currentPage();
    return tapBack(icon) && QTest::qWaitFor([&page] { return page.isNull(); }, ANSWER_MS) && scene.waitForPageStack();
}

} // namespace VelomirTest
