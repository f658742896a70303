#include "harmattan/viewmodel/DtcViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/DtcDataModel.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/VelQuery.h"

#include <QUrl>
#include <QVariant>

#include <vector>

namespace Harmattan {

namespace {

// Values of the header's lamp.
constexpr int STATUS_DISCONNECTED = 0;
constexpr int STATUS_CONNECTED = 2;

// A refresh asks for the stored and the pending codes.
constexpr int ANSWERS_PER_REFRESH = 2;

const char CLEAR_TITLE[] = "Clear diagnostic info?";
const char CLEAR_TEXT[] = "Clearing the diagnostic info will:\n"
                          " -reset Check Engine Light\n"
                          " -clear diagnostic trouble codes\n"
                          " -erase any diagnostic data\n"
                          " -erase parameter data\n"
                          " -erase stored freeze frame data\n"
                          " -reset status of test results\n"
                          "\n"
                          "In addition, your vehicle may run poorly while it performs recalibration.";
const char CLEAR_ACCEPT[] = "Clear Codes";
const char CLEAR_REJECT[] = "Cancel";

QUrl lamp(const char *url)
{
    return QUrl(QString::fromLatin1(url));
}

} // namespace

DtcViewModel::DtcViewModel(NavigationModel *navigation, ConnectionManager *connectionManager,
                           Obd::DtcDataModel *dataModel, QObject *parent)
    : QObject(parent)
    , m_dataModel(dataModel)
    , m_navigationModel(navigation)
    , m_connectionManager(connectionManager)
    , m_query(new Obd::VelQuery(this))
{
    m_query->setTitle(QString::fromLatin1(CLEAR_TITLE));
    m_query->setText(QString::fromLatin1(CLEAR_TEXT));
    m_query->setButtonTexts(QString::fromLatin1(CLEAR_ACCEPT), QString::fromLatin1(CLEAR_REJECT));

    // Cancelling the dialog does nothing, so its rejected() stays unconnected.
    connect(m_query, &Obd::VelQuery::accepted, this, &DtcViewModel::onClearMilAccepted);
    connect(m_connectionManager, &ConnectionManager::connected, this, &DtcViewModel::onConnected);
    connect(m_connectionManager, &ConnectionManager::disconnected, this, &DtcViewModel::onDisconnected);
    connect(m_dataModel, &Obd::DtcDataModel::storedCodesUpdated, this, &DtcViewModel::onStoredCodesUpdated);
    connect(m_dataModel, &Obd::DtcDataModel::pendingCodesUpdated, this, &DtcViewModel::onPendingCodesUpdated);
    connect(m_dataModel, &Obd::DtcDataModel::milStatusUpdated, this, &DtcViewModel::onMilUpdated);
}

void DtcViewModel::init(QQmlContext *) { }

void DtcViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = page;
    if (!m_view)
        return;
    setPageProperty("engineImage", lamp(LAMP_OFF));
    connect(m_view, &QObject::destroyed, this, &DtcViewModel::onViewDestroyed);
    connect(m_view, SIGNAL(showStoredCodes()), this, SLOT(onShowStoredCodes()));
    connect(m_view, SIGNAL(showPendingCodes()), this, SLOT(onShowPendingCodes()));
    connect(m_view, SIGNAL(clearMil()), this, SLOT(onShowMilConfirmation()));
    if (m_connectionManager->isConnected()) {
        setPageProperty("connectionStatus", STATUS_CONNECTED);
        refreshData();
    }
}

void DtcViewModel::onConnected()
{
    if (!m_view)
        return;
    setPageProperty("connectionStatus", STATUS_CONNECTED);
    refreshData();
}

void DtcViewModel::onDisconnected()
{
    // A refresh in flight still gets its answers, and they end its busy state.
    setPageProperty("connectionStatus", STATUS_DISCONNECTED);
    setPageProperty("engineImage", lamp(LAMP_OFF));
    setPageProperty("storedDtcCount", 0);
    setPageProperty("pendingDtcCount", 0);
}

void DtcViewModel::onViewDestroyed(QObject *page)
{
    if (page == m_view)
        m_view = nullptr;
}

void DtcViewModel::onShowStoredCodes()
{
    m_navigationModel->activateView(NavigationModel::VIEW_STORED_DTC);
}

void DtcViewModel::onShowPendingCodes()
{
    m_navigationModel->activateView(NavigationModel::VIEW_PENDING_DTC);
}

void DtcViewModel::onShowMilConfirmation()
{
    // The page's menu item is disabled while not connected; this holds also for a signal that raced it.
    if (m_connectionManager->isConnected())
        m_query->show();
}

void DtcViewModel::onClearMilAccepted()
{
    // The connection may have gone (or a new attempt begun) while the dialog was open.
    if (m_connectionManager->isConnected())
        m_dataModel->clearMil();
}

void DtcViewModel::refreshData()
{
    setPageProperty("busy", true);
    m_outstanding = ANSWERS_PER_REFRESH;
    m_storedCount = 0;
    m_pendingCount = 0;
    m_dataModel->updateStoredCodes();
    m_dataModel->updatePendingCodes();
}

void DtcViewModel::onPendingCodesUpdated(bool)
{
    std::vector<Obd::Dtc> codes;
    m_dataModel->pendingCodes(codes);
    onCodesUpdated("pendingDtcCount", m_pendingCount, static_cast<int>(codes.size()));
}

void DtcViewModel::onStoredCodesUpdated(bool)
{
    std::vector<Obd::Dtc> codes;
    m_dataModel->storedCodes(codes);
    onCodesUpdated("storedDtcCount", m_storedCount, static_cast<int>(codes.size()));
}

void DtcViewModel::onCodesUpdated(const char *countProperty, int &count, int codes)
{
    --m_outstanding;
    count = codes;
    if (!m_view)
        return;
    setPageProperty(countProperty, codes);
    setPageProperty("engineImage", lamp(m_storedCount + m_pendingCount != 0 ? LAMP_ON : LAMP_OFF));
    if (m_outstanding == 0)
        setPageProperty("busy", false);
}

void DtcViewModel::onMilUpdated(bool success)
{
    if (!success) {
        Obd::VelInfo banner;
        banner.setText(QString::fromLatin1(CLEAR_FAILED));
        banner.show();
    }
    if (!m_view || !m_connectionManager->isConnected())
        return;
    setPageProperty("engineImage", lamp(LAMP_OFF));
    refreshData();
}

void DtcViewModel::setPageProperty(const char *name, const QVariant &value)
{
    if (m_view)
        m_view->setProperty(name, value);
}

} // namespace Harmattan
