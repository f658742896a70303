#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>
#include <QString>

namespace Obd {
class SettingsModel;
}

namespace Harmattan {

class NavigationModel;

// Binds the Settings page to the settings model both ways: an edit on the page is handed to the model at once,
// and a change of the model is shown at once on an attached page. The model is the only store; the view model
// keeps no copy of its values.
//
// The model refuses an address or port that fails its check. The page then keeps what the user typed, the model
// keeps its last accepted value, and the page's "ipAddressError" or "ipPortError" says why; the next accepted
// entry clears it.
//
// Owned by the GUI thread, like the page and the models it uses (neither model is owned).
class SettingsViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    SettingsViewModel(Obd::SettingsModel *settingsModel, NavigationModel *navigationModel, QObject *parent = nullptr);

    // The page uses no context property.
    void init(QQmlContext *context) override;
    // Shows the current settings on the page, then listens to its edits, so attaching writes nothing.
    void setView(QObject *page) override;

private slots:
    void onViewDestroyed(QObject *page);
    void onShowBluetoothSearch();

    void onViewConnectionMethodChanged(const QString &method);
    void onViewIpAddressChanged(const QString &address);
    void onViewIpPortChanged(const QString &port);

    void onConnectionMethodChanged();
    void onBluetoothDeviceNameChanged();
    void onBluetoothDeviceAddressChanged();
    void onIpAddressChanged();
    void onIpPortChanged();

private:
    void setPageProperty(const char *name, const QString &value);

    // The attached page, forgotten on its own destroyed().
    QObject *m_view = nullptr;
    NavigationModel *m_navigationModel;
    Obd::SettingsModel *m_settingsModel;
};

} // namespace Harmattan
