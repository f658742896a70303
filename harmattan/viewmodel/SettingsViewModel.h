#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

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
// The address and port fields hold the model's texts: every edit is handed on as typed, and the store keeps it
// only while it passes its check (SettingsModel). While a field fails the check of its field
// (ConnectionSettings::checkIpAddressField, checkIpPortField) the page's "ipAddressError" or "ipPortError" says
// why, also on a page opened later, in the words the refusal of "Open connection" takes from the same check.
// An address or port still at its default ("not set yet") shows no error until it is edited; edited back to
// the default, it reads as not entered, as in the refusal. "storeError" says when the settings store could not
// be written.
//
// Owned by the GUI thread, like the page and the models it uses (neither model is owned).
class SettingsViewModel : public PageViewModel
{
    Q_OBJECT

public:
    static constexpr const char *STORE_FAILED = "The settings could not be saved and are lost when the program ends";

    SettingsViewModel(Obd::SettingsModel *settingsModel, NavigationModel *navigationModel, QObject *parent = nullptr);

private slots:
    void onShowBluetoothSearch();

    void onViewConnectionMethodChanged(const QString &method);
    void onViewIpAddressChanged(const QString &address);
    void onViewIpPortChanged(const QString &port);

    void onConnectionMethodChanged();
    void onBluetoothDeviceNameChanged();
    void onBluetoothDeviceAddressChanged();
    void onIpAddressChanged();
    void onIpPortChanged();
    void onStoreStatusChanged();

private:
    // Shows the current settings on the page, then listens to its edits, so attaching writes nothing.
    void attachPage(QObject *page) override;

    NavigationModel *m_navigationModel;
    Obd::SettingsModel *m_settingsModel;
};

} // namespace Harmattan
