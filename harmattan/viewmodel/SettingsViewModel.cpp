/*
 * Carries the connection settings between the page and the settings model in both directions. Page
 * signals enter through the onView slots, which write to the model and, for the two text fields,
 * set the matching error text. Model signals enter through the other change slots, which read the
 * model again and push the value with setPageProperty(), so they do nothing while no page is
 * attached. attachPage() pushes the whole state once before it listens to the page.
 */
#include "harmattan/viewmodel/SettingsViewModel.h"

#include "harmattan/ConnectionSettings.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/viewmodel/DeviceText.h"

#include <QLatin1String>
#include <QVariant>

namespace Harmattan {

namespace {

// These two words are shared with the page: it receives them in "connectionMethodText" and sends
// them back in connectionMethodChanged(), so a change here needs the same change in the QML.
const char METHOD_BLUETOOTH[] = "bluetooth";
const char METHOD_WIFI[] = "wifi";

// The error a field shows when a page opens: none for the default, which stands for "not set yet".
QString errorOf(const QString &text, const char *defaultText, Obd::ConnectionSettings::Check (*check)(const QString &))
{
    // Only attachPage() comes through here. The edit slots call the check directly, so typing the
    // default text gets the check's verdict, while opening a page on that same text shows no
    // error.
    if (text == QLatin1String(defaultText))
        return QString();
    return Obd::ConnectionSettings::checkMessage(check(text));
}

} // namespace

SettingsViewModel::SettingsViewModel(Obd::SettingsModel *settingsModel, NavigationModel *navigationModel,
                                     QObject *parent)
    : PageViewModel(parent)
    , m_navigationModel(navigationModel)
    , m_settingsModel(settingsModel)
{
    // These connections last as long as the view model, not the page. A change that arrives
    // between two pages is dropped by setPageProperty() and is picked up from the model at the
    // next attach.
    connect(m_settingsModel, &Obd::SettingsModel::connectionMethodChanged, this,
            &SettingsViewModel::onConnectionMethodChanged);
    connect(m_settingsModel, &Obd::SettingsModel::bluetoothDeviceNameChanged, this,
            &SettingsViewModel::onBluetoothDeviceNameChanged);
    connect(m_settingsModel, &Obd::SettingsModel::bluetoothDeviceAddressChanged, this,
            &SettingsViewModel::onBluetoothDeviceAddressChanged);
    connect(m_settingsModel, &Obd::SettingsModel::ipAddressChanged, this, &SettingsViewModel::onIpAddressChanged);
    connect(m_settingsModel, &Obd::SettingsModel::ipPortChanged, this, &SettingsViewModel::onIpPortChanged);
    connect(m_settingsModel, &Obd::SettingsModel::storeStatusChanged, this, &SettingsViewModel::onStoreStatusChanged);
}

void SettingsViewModel::attachPage(QObject *page)
{
    onConnectionMethodChanged();
    setPageProperty("bluetoothDevice", DeviceText::forDisplay(m_settingsModel->bluetoothDeviceName()));
    setPageProperty("bluetoothAddress", m_settingsModel->bluetoothDeviceAddress());
    setPageProperty("ipAddress", m_settingsModel->ipAddress());
    setPageProperty("ipPort", m_settingsModel->ipPort());
    setPageProperty("ipAddressError",
                    errorOf(m_settingsModel->ipAddress(), Obd::ConnectionSettings::DEFAULT_IP_ADDRESS,
                            &Obd::ConnectionSettings::checkIpAddressField));
    setPageProperty("ipPortError",
                    errorOf(m_settingsModel->ipPort(), Obd::ConnectionSettings::DEFAULT_IP_PORT,
                            &Obd::ConnectionSettings::checkIpPortField));
    onStoreStatusChanged();

    // Connected only now: the text fields' change signals that the pushes above fired reached nobody.
    connect(page, SIGNAL(searchBluetoothDevices()), this, SLOT(onShowBluetoothSearch()));
    // Connected by name because the signals are declared in QML. A name or parameter list that
    // does not match fails only at run time, with a warning. setView() cuts these connections
    // before it attaches again, so an edit is not handled twice.
    connect(page, SIGNAL(connectionMethodChanged(QString)), this, SLOT(onViewConnectionMethodChanged(QString)));
    connect(page, SIGNAL(ipAddressEdited(QString)), this, SLOT(onViewIpAddressChanged(QString)));
    connect(page, SIGNAL(ipPortEdited(QString)), this, SLOT(onViewIpPortChanged(QString)));
}

void SettingsViewModel::onShowBluetoothSearch()
{
    m_navigationModel->activateView(NavigationModel::VIEW_BLUETOOTH_SEARCH);
}

void SettingsViewModel::onViewConnectionMethodChanged(const QString &method)
{
    // Any other text leaves the model's method unchanged.
    if (method == QLatin1String(METHOD_BLUETOOTH))
        m_settingsModel->setConnectionMethod(Obd::ConnectionSettings::CM_BLUETOOTH);
    else if (method == QLatin1String(METHOD_WIFI))
        m_settingsModel->setConnectionMethod(Obd::ConnectionSettings::CM_WIFI);
}

void SettingsViewModel::onViewIpAddressChanged(const QString &address)
{
    m_settingsModel->setIpAddress(address);
    // Judges the text just typed, not what the model holds after the call above.
    setPageProperty("ipAddressError",
                    Obd::ConnectionSettings::checkMessage(Obd::ConnectionSettings::checkIpAddressField(address)));
}

void SettingsViewModel::onViewIpPortChanged(const QString &port)
{
    m_settingsModel->setIpPort(port);
    setPageProperty("ipPortError",
                    Obd::ConnectionSettings::checkMessage(Obd::ConnectionSettings::checkIpPortField(port)));
}

void SettingsViewModel::onConnectionMethodChanged()
{
    switch (m_settingsModel->connectionMethod()) {
    case Obd::ConnectionSettings::CM_BLUETOOTH:
        setPageProperty("connectionMethodText", QLatin1String(METHOD_BLUETOOTH));
        break;
    case Obd::ConnectionSettings::CM_WIFI:
        setPageProperty("connectionMethodText", QLatin1String(METHOD_WIFI));
        break;
    // For any other method the page keeps the text it already shows.
    default:
        break;
    }
}

void SettingsViewModel::onBluetoothDeviceNameChanged()
{
    setPageProperty("bluetoothDevice", DeviceText::forDisplay(m_settingsModel->bluetoothDeviceName()));
}

void SettingsViewModel::onBluetoothDeviceAddressChanged()
{
    setPageProperty("bluetoothAddress", m_settingsModel->bluetoothDeviceAddress());
}

void SettingsViewModel::onIpAddressChanged()
{
    // Leaves "ipAddressError" alone: only attachPage() and the edit slot write it.
    setPageProperty("ipAddress", m_settingsModel->ipAddress());
}

void SettingsViewModel::onIpPortChanged()
{
    setPageProperty("ipPort", m_settingsModel->ipPort());
}

void SettingsViewModel::onStoreStatusChanged()
{
    // The empty text clears an earlier message once the model no longer reports a failure.
    setPageProperty("storeError", m_settingsModel->storeFailed() ? QString::fromLatin1(STORE_FAILED) : QString());
}

} // namespace Harmattan
