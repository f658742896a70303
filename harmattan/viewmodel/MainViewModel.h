#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

#include <QObject>
#include <QString>

namespace Obd {
class SettingsModel;
}

namespace Harmattan {

class ConnectionManager;
class MainViewDataModel;
class NavigationModel;

// Drives the main page (MainView.qml): the four section rows, the connection lamp and the connection command
// of the page menu, Settings and About. The connection command opens or closes the connection through the
// connection manager; its results show in the lamp ("connectionStatus", blinking from the start of an attempt
// until its end), in the command's text and enabled flag ("buttonText", "buttonStatus") and, for a failed
// attempt, in a banner with the reason. Settings that cannot open a connection give the banner CHECK_SETTINGS,
// followed by the field at fault and the reason (the device not chosen, or a typed field), and the Settings
// page opens.
//
// The main page is declared in the shell and outlives the view model, so it is attached once.
//
// Owned by the GUI thread, where the manager's signals arrive. The navigation model, the connection manager and
// the settings model are not owned; the list model is a QObject child.
class MainViewModel : public PageViewModel
{
    Q_OBJECT

public:
    static constexpr const char *CHECK_SETTINGS = "Check connection settings!";
    static constexpr int FAILURE_TIMEOUT_MS = 5000;

    MainViewModel(NavigationModel *navigation, ConnectionManager *connectionManager, Obd::SettingsModel *settings,
                  QObject *parent = nullptr);

    // Publishes the rows as "mainViewDataModel".
    void init(QQmlContext *context) override;

    MainViewDataModel *dataModel() const { return m_dataModel; }

private slots:
    void onConnectionButtonClicked();
    void onShowSettingsPage();
    void onAboutButtonClicked();
    void onSelected(int index);
    void onFailed(const QString &reason);

private:
    void attachPage(QObject *page) override;
    void onConnected() override;
    void onDisconnected() override;

    NavigationModel *m_navigationModel;
    Obd::SettingsModel *m_settings;
    MainViewDataModel *m_dataModel;
};

} // namespace Harmattan
