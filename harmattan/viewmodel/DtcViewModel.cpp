#include "harmattan/viewmodel/DtcViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/DtcDataModel.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/VelQuery.h"

#include <QUrl>
#include <QVariant>

namespace Harmattan {

namespace {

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

void showBanner(const char *text)
{
    Obd::VelInfo::showText(QString::fromLatin1(text));
}

} // namespace

DtcViewModel::DtcViewModel(NavigationModel *navigation, ConnectionManager *connectionManager,
                           Obd::DtcDataModel *dataModel, QObject *parent)
    : PageViewModel(connectionManager, SP_CONNECTION_STATUS, parent)
    , m_dataModel(dataModel)
    , m_navigationModel(navigation)
    , m_query(new Obd::VelQuery(this))
{
    m_query->setTitle(QString::fromLatin1(CLEAR_TITLE));
    m_query->setText(QString::fromLatin1(CLEAR_TEXT));
    m_query->setButtonTexts(QString::fromLatin1(CLEAR_ACCEPT), QString::fromLatin1(CLEAR_REJECT));

    // Cancelling the dialog does nothing, so its rejected() stays unconnected.
    connect(m_query, &Obd::VelQuery::accepted, this, &DtcViewModel::onClearMilAccepted);
    connect(m_dataModel, &Obd::DtcDataModel::storedCodesUpdated, this, &DtcViewModel::onStoredCodesUpdated);
    connect(m_dataModel, &Obd::DtcDataModel::pendingCodesUpdated, this, &DtcViewModel::onPendingCodesUpdated);
    connect(m_dataModel, &Obd::DtcDataModel::milStatusUpdated, this, &DtcViewModel::onMilUpdated);
}

void DtcViewModel::attachPage(QObject *page)
{
    connect(page, SIGNAL(showStoredCodes()), this, SLOT(onShowStoredCodes()));
    connect(page, SIGNAL(showPendingCodes()), this, SLOT(onShowPendingCodes()));
    connect(page, SIGNAL(clearMil()), this, SLOT(onShowMilConfirmation()));
    if (connectionManager()->isConnected())
        refreshData();
    else
        showCodes();
}

void DtcViewModel::onConnected()
{
    if (page())
        refreshData();
}

void DtcViewModel::onDisconnected()
{
    // The data model has seen the disconnection first: its lists are empty, and a read or clear that the
    // connection cut off has left them unknown rather than not read. A refresh in flight still gets its
    // answers, and they end its busy state.
    showCodes();
}

void DtcViewModel::showCodes()
{
    using State = Obd::DtcDataModel::CodesState;
    const State stored = m_dataModel->storedState();
    const State pending = m_dataModel->pendingState();
    const int storedCount = stored == Obd::DtcDataModel::CS_READ ? m_dataModel->storedCount() : 0;
    const int pendingCount = pending == Obd::DtcDataModel::CS_READ ? m_dataModel->pendingCount() : 0;
    // A code read lights the lamp whatever the other list is; the clean lamp needs both lists read.
    const char *image = LAMP_UNKNOWN;
    if (storedCount > 0 || pendingCount > 0)
        image = LAMP_ON;
    else if (stored == Obd::DtcDataModel::CS_READ && pending == Obd::DtcDataModel::CS_READ)
        image = LAMP_OFF;
    setPageProperty("engineImage", lamp(image));
    setPageProperty("storedDtcState", int(stored));
    setPageProperty("storedDtcCount", storedCount);
    setPageProperty("pendingDtcState", int(pending));
    setPageProperty("pendingDtcCount", pendingCount);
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
    if (connectionManager()->isConnected())
        m_query->show();
}

void DtcViewModel::onClearMilAccepted()
{
    // The connection may have gone (or a new attempt begun) while the dialog was open.
    if (connectionManager()->isConnected())
        m_dataModel->clearMil();
}

void DtcViewModel::refreshData()
{
    setPageProperty("busy", true);
    m_outstanding = ANSWERS_PER_REFRESH;
    m_clearFailed = false;
    m_storedFailed = false;
    m_pendingFailed = false;
    m_dataModel->updateStoredCodes();
    m_dataModel->updatePendingCodes();
    showCodes();
}

void DtcViewModel::onPendingCodesUpdated(bool success)
{
    onCodesUpdated(m_pendingFailed, success);
}

void DtcViewModel::onStoredCodesUpdated(bool success)
{
    onCodesUpdated(m_storedFailed, success);
}

void DtcViewModel::onCodesUpdated(bool &failed, bool success)
{
    --m_outstanding;
    // Once the connection is gone, the manager's banner tells why.
    if (!success && connectionManager()->isConnected())
        failed = true;
    // An answer of a read that the connection cut off leaves its list as the disconnection left it, or
    // being read again when a newer read is on its way.
    showCodes();
    if (m_outstanding == 0) {
        setPageProperty("busy", false);
        reportFailures();
    }
}

void DtcViewModel::reportFailures()
{
    // A failed clear is told also when its page has gone meanwhile; a failed read only on the page that asked.
    const char *text = nullptr;
    if (m_clearFailed)
        text = CLEAR_FAILED;
    else if (page() && m_storedFailed)
        text = m_pendingFailed ? READ_FAILED : STORED_READ_FAILED;
    else if (page() && m_pendingFailed)
        text = PENDING_READ_FAILED;
    m_clearFailed = false;
    if (text != nullptr)
        showBanner(text);
}

void DtcViewModel::onMilUpdated(bool success)
{
    if (!page() || !connectionManager()->isConnected()) {
        if (!success)
            showBanner(CLEAR_FAILED);
        return;
    }
    // The refresh that follows reads what the clear left, and tells a failed clear when it ends.
    refreshData();
    m_clearFailed = !success;
}

} // namespace Harmattan
