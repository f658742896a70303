#pragma once

#include "harmattan/IBluetoothDiscovery.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/Velomir.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/QuickScene.h"
#include "tests/support/ElmSimulator.h"

#include <QList>
#include <QString>

#include <memory>

class QQuickItem;

namespace Harmattan {
class ConnectionManager;
}

namespace VelomirTest {

class FakeBluetoothDiscovery;

// The program as main() builds it, over the test scene: the gauge types registered, the shell loaded offscreen,
// and the main controller over it with fake Bluetooth adapters; in front of it the simulated adapter on 127.0.0.1
// with the test's car, to which the settings store points by default. The store is the one the test case
// isolated (IsolatedSettings, in initTestCase) and emptied before each test.
//
// Members go in reverse order: the controller first (it closes the connection, resetting the adapter), then the
// scene with its pages, then the simulator.
//
// GUI thread.
class RunningApplication
{
public:
    // What the store holds when the controller reads it.
    enum Store {
        // Wi-Fi to the simulator, as the Settings page leaves it.
        STORE_WIFI_TO_SIMULATOR,
        // As the test left it.
        STORE_UNTOUCHED,
    };

    explicit RunningApplication(ElmScript script = vehicleScript(), Store store = STORE_WIFI_TO_SIMULATOR,
                                Harmattan::IBluetoothDiscovery::AdapterState bluetooth
                                = Harmattan::IBluetoothDiscovery::AS_POWERED_ON);
    explicit RunningApplication(Store store);
    ~RunningApplication();
    RunningApplication(const RunningApplication &) = delete;
    RunningApplication &operator=(const RunningApplication &) = delete;

    // The models the controller made.
    Harmattan::ConnectionManager *manager() const;
    Harmattan::NavigationModel *navigation() const;
    template<typename Model>
    Model *model() const
    {
        return controller ? controller->findChild<Model *>() : nullptr;
    }
    // The fake Bluetooth adapters the controller was given, while it lives: the connection manager's and the
    // device search's.
    FakeBluetoothDiscovery *connectionBluetooth() const { return m_bluetooth.value(0); }
    FakeBluetoothDiscovery *searchBluetooth() const { return m_bluetooth.value(1); }

    QObject *mainView() const;
    QObject *banner() const;
    QQuickItem *item(const QString &objectName) const;
    // The object of that name below the page (or any object), searched as QuickScene::find does.
    static QQuickItem *child(QObject *page, const QString &objectName);
    QQuickItem *pageStack() const;
    QQuickItem *currentPage() const;

    // The main page's lamp (0 red, 1 blinking, 2 green) and its connection command.
    int lamp() const;
    QString commandText() const;
    bool commandEnabled() const;
    bool bannerShows(const QString &text, int timeout) const;

    // The connection command through the main page's menu, as the user gives it; false when the menu did not
    // open.
    bool clickConnectionCommand();
    // The same, then waits until the lamp is green and empties the simulator's log. False when the attempt did
    // not end connected in time.
    bool connect();
    // The connection opened through the manager, for a test whose page covers the main page's menu; then the log
    // is emptied as by connect().
    bool openConnection();

    // The view as the navigation model opens it, once the page has slid in; null when the page stack did not
    // come to rest or shows no new page.
    QQuickItem *open(Harmattan::NavigationModel::View view);
    // Clicks the item and gives the page that the stack then shows, once it has slid in; null without one.
    QQuickItem *openBy(QQuickItem *trigger);
    // Taps the page's back icon once it is visible; the page may still be sliding out when this returns.
    bool tapBack(const QString &icon = QStringLiteral("backIcon"));
    // The same, and waits until the page is gone and the stack has come to rest.
    bool back(const QString &icon = QStringLiteral("backIcon"));

    ElmSimulator simulator;
    QuickScene scene;
    // The shell loaded.
    bool loaded = false;
    // Reset by a test to play the end of main()'s event loop.
    std::unique_ptr<Harmattan::Velomir> controller;

private:
    QList<FakeBluetoothDiscovery *> m_bluetooth;
};

} // namespace VelomirTest
