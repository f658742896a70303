/*
 * Runs a device search for one page at a time and saves the picked device when that page goes. A
 * search starts in onStartSearch(), on attaching a page or on retry, and either waits for the
 * adapter or starts the inquiry at once; the discovery's signals then move m_state on, and
 * endSearch() is the common way out. Those signals may arrive late or from within a call, so their
 * slots check page() or m_state before acting. List rows are the keys of the two maps, which
 * therefore fill and empty together with the list.
 */
#include "harmattan/viewmodel/BluetoothSearchViewModel.h"

#include "harmattan/BluetoothDiscovery.h"
#include "harmattan/ConnectionSettings.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/viewmodel/DeviceText.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "libobd/TrLog.h"

#include <QQmlContext>
#include <QVariant>

namespace Harmattan {

namespace {

const char TEXT_ADAPTER_MISSING[] = "No Bluetooth adapter found.";
const char TEXT_STILL_OFF[] = "Bluetooth could not be turned on.";
const char TEXT_TURNED_OFF[] = "Bluetooth was turned off.";
const char TEXT_SEARCH_FAILED[] = "The Bluetooth search failed.";

} // namespace

BluetoothSearchViewModel::BluetoothSearchViewModel(Obd::SettingsModel *settingsModel, QObject *parent)
    : BluetoothSearchViewModel(settingsModel, new BluetoothDiscovery(), parent)
{ }

BluetoothSearchViewModel::BluetoothSearchViewModel(Obd::SettingsModel *settingsModel, IBluetoothDiscovery *discovery,
                                                   QObject *parent)
    : PageViewModel(parent)
    , m_settingsModel(settingsModel)
    , m_listModel(new Obd::InfoListViewDataModel(this))
    , m_discovery(discovery)
{
    m_discovery->setParent(this);
    m_powerOnTimer.setSingleShot(true);
    m_powerOnTimer.setInterval(DEFAULT_POWER_ON_TIMEOUT_MS);

    connect(m_discovery, &IBluetoothDiscovery::canceled, this, &BluetoothSearchViewModel::onCanceled);
    connect(m_discovery, &IBluetoothDiscovery::deviceDiscovered, this, &BluetoothSearchViewModel::onDiscovered);
    connect(m_discovery, &IBluetoothDiscovery::errorOccurred, this, &BluetoothSearchViewModel::onError);
    connect(m_discovery, &IBluetoothDiscovery::finished, this, &BluetoothSearchViewModel::onFinished);
    connect(m_discovery, &IBluetoothDiscovery::adapterStateChanged, this,
            &BluetoothSearchViewModel::onAdapterStateChanged);
    connect(&m_powerOnTimer, &QTimer::timeout, this, &BluetoothSearchViewModel::onPowerOnTimeout);
}

void BluetoothSearchViewModel::init(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("bluetoothDeviceListModel"), m_listModel);
}

void BluetoothSearchViewModel::attachPage(QObject *page)
{
    connect(page, SIGNAL(selected(int)), this, SLOT(onSelected(int)));
    connect(page, SIGNAL(retry()), this, SLOT(onStartSearch()));
    onStartSearch();
}

void BluetoothSearchViewModel::onStartSearch()
{
    if (page() == nullptr)
        return;
    m_powerOnTimer.stop();
    clearDevices();
    setPageProperty("message", QString());
    setPageProperty("busy", true);

    switch (m_discovery->adapterState()) {
    case IBluetoothDiscovery::AS_MISSING:
        endSearch(QString::fromLatin1(TEXT_ADAPTER_MISSING));
        return;
    case IBluetoothDiscovery::AS_POWERED_OFF:
        // The search goes on from onAdapterStateChanged() once the adapter is on.
        m_state = S_POWERING_ON;
        // State, flag and timer are set before powerOn(), so a change reported from within the
        // call finds them ready. It would run onStartSearch() again, and the return below leaves
        // that search as it is.
        m_powerOnRequested = true;
        m_powerOnTimer.start();
        m_discovery->powerOn();
        return;
    case IBluetoothDiscovery::AS_POWERED_ON:
        break;
    }

    // Consumed here, so a later report that the adapter is on cannot restart the running search.
    m_powerOnRequested = false;
    // Searching before start(): a platform may report a failure from within it.
    m_state = S_SEARCHING;
    m_discovery->start();
}

void BluetoothSearchViewModel::onSelected(int index)
{
    m_selectedIndex = index;
}

void BluetoothSearchViewModel::onCanceled()
{
    OBD_TRACE(Obd::LL_DEBUG) << "On canceled";
    // Only a stop() cancels, and that ends the page's search; a cancellation from elsewhere ends it too, lest the
    // page wait for a finished() that will not come. A late one of an earlier inquiry finds the current active.
    if (page() != nullptr && m_state == S_SEARCHING && !m_discovery->isActive())
        endSearch(QString());
}

void BluetoothSearchViewModel::onFinished()
{
    OBD_TRACE(Obd::LL_DEBUG) << "Query complete";
    // After a failure the state is already S_DONE, so a finished() that follows does not wipe the
    // reason off the page.
    if (page() != nullptr && m_state == S_SEARCHING)
        endSearch(QString());
}

void BluetoothSearchViewModel::onDiscovered(const QString &name, const QString &address)
{
    // Late reports of an inquiry being stopped would fill a list that no page shows.
    if (m_state != S_SEARCHING)
        return;
    // The row count before the append is the new row's index: with two devices listed, the third
    // gets key 2. The name is kept as reported for the settings, while the list shows its display
    // form.
    const int row = m_listModel->rowCount();
    m_deviceAddresses.insert(row, address);
    m_deviceNames.insert(row, name);
    m_listModel->append(DeviceText::forDisplay(name), address);
    setPageProperty("listModelCount", m_listModel->rowCount());
}

void BluetoothSearchViewModel::onError()
{
    const QString error = m_discovery->errorString();
    OBD_TRACE(Obd::LL_DEBUG) << "On error" << error.toStdString();
    // An error after the search has ended is logged and dropped, so the first reason stays.
    if (page() == nullptr || (m_state != S_SEARCHING && m_state != S_POWERING_ON))
        return;
    const QString reason = error.isEmpty() ? QString::fromLatin1(TEXT_SEARCH_FAILED) : error;
    Obd::VelInfo::showText(reason);
    // stop() comes before endSearch(): a cancellation it reports at once can end the search with
    // an empty message, which the reason then replaces.
    if (m_discovery->isActive())
        m_discovery->stop();
    endSearch(reason);
}

void BluetoothSearchViewModel::onAdapterStateChanged(IBluetoothDiscovery::AdapterState state)
{
    if (page() == nullptr)
        return;
    // The flag decides, not m_state: with the default limit, an adapter asked for at 0 ms ends the
    // search at 15000 ms, and if it comes on at 20000 ms a new search still starts.
    if (state == IBluetoothDiscovery::AS_POWERED_ON && m_powerOnRequested) {
        Obd::VelInfo::showText(QStringLiteral("Turned Bluetooth on"));
        onStartSearch();
    } else if (state != IBluetoothDiscovery::AS_POWERED_ON && m_state == S_SEARCHING) {
        // Going off matters while searching; during S_POWERING_ON a state other than on is
        // expected and the timer sets the limit.
        if (m_discovery->isActive())
            m_discovery->stop();
        endSearch(QString::fromLatin1(TEXT_TURNED_OFF));
    }
}

void BluetoothSearchViewModel::onPowerOnTimeout()
{
    if (page() != nullptr && m_state == S_POWERING_ON)
        endSearch(QString::fromLatin1(TEXT_STILL_OFF));
}

void BluetoothSearchViewModel::detachPage()
{
    // With three devices listed, 0 to 2 are valid picks; -1 means none was made.
    if (m_selectedIndex >= 0 && m_selectedIndex < m_deviceAddresses.size()) {
        const QString address = m_deviceAddresses.value(m_selectedIndex);
        const Obd::ConnectionSettings::Check check = m_settingsModel->setBluetoothDeviceAddress(address);
        // A name without its address would pair the new name with the old device.
        if (check == Obd::ConnectionSettings::SC_OK) {
            m_settingsModel->setBluetoothDeviceName(m_deviceNames.value(m_selectedIndex));
        } else {
            OBD_TRACE(Obd::LL_WARN) << "Device address refused: " << address.toStdString() << ": "
                                    << Obd::ConnectionSettings::checkMessage(check).toStdString();
        }
    } else {
        OBD_TRACE(Obd::LL_DEBUG) << "No selection made";
    }

    // Back to none, so the next page does not store this pick again.
    m_selectedIndex = -1;
    // Idle before stop(), so a cancellation or device it still reports is ignored.
    m_state = S_IDLE;
    m_powerOnRequested = false;
    m_powerOnTimer.stop();

    if (m_discovery->isActive()) {
        OBD_TRACE(Obd::LL_DEBUG) << "Stopping discovery";
        m_discovery->stop();
    }
    clearDevices();
}

void BluetoothSearchViewModel::clearDevices()
{
    m_listModel->reset();
    m_deviceAddresses.clear();
    m_deviceNames.clear();
    setPageProperty("listModelCount", 0);
}

void BluetoothSearchViewModel::endSearch(const QString &reason)
{
    m_powerOnTimer.stop();
    m_state = S_DONE;
    setPageProperty("message", reason);
    setPageProperty("busy", false);
}

} // namespace Harmattan
