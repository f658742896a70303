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
    setPageProperty("engineImage", lamp(LAMP_OFF));
    connect(page, SIGNAL(showStoredCodes()), this, SLOT(onShowStoredCodes()));
    connect(page, SIGNAL(showPendingCodes()), this, SLOT(onShowPendingCodes()));
    connect(page, SIGNAL(clearMil()), this, SLOT(onShowMilConfirmation()));
    if (connectionManager()->isConnected())
        refreshData();
    else
        showDisconnectedCounts();
}

void DtcViewModel::onConnected()
{
    if (page())
        refreshData();
}

void DtcViewModel::onDisconnected()
{
    // A refresh in flight still gets its answers, and they end its busy state.
    showDisconnectedCounts();
}

void DtcViewModel::showDisconnectedCounts()
{
    // The data model has seen the disconnection first: its lists are empty, and a read or clear that the
    // connection cut off has left them unknown rather than not read.
    const auto shown = [](Obd::DtcDataModel::CodesState state) {
        return state == Obd::DtcDataModel::CS_UNKNOWN ? UNKNOWN_COUNT : 0;
    };
    m_stored.shown = shown(m_dataModel->storedState());
    m_pending.shown = shown(m_dataModel->pendingState());
    showLamp();
    setPageProperty(m_stored.property, m_stored.shown);
    setPageProperty(m_pending.property, m_pending.shown);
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
    m_stored.shown = 0;
    m_stored.failed = false;
    m_pending.shown = 0;
    m_pending.failed = false;
    m_dataModel->updateStoredCodes();
    m_dataModel->updatePendingCodes();
}

void DtcViewModel::onPendingCodesUpdated(bool success)
{
    onCodesUpdated(m_pending, success, m_dataModel->pendingState(), m_dataModel->pendingCount());
}

void DtcViewModel::onStoredCodesUpdated(bool success)
{
    onCodesUpdated(m_stored, success, m_dataModel->storedState(), m_dataModel->storedCount());
}

void DtcViewModel::onCodesUpdated(Count &count, bool success, Obd::DtcDataModel::CodesState state, int codes)
{
    --m_outstanding;
    switch (state) {
    case Obd::DtcDataModel::CS_READ:
        count.shown = codes;
        break;
    case Obd::DtcDataModel::CS_UNKNOWN:
        count.shown = UNKNOWN_COUNT;
        break;
    case Obd::DtcDataModel::CS_NOT_READ:
        count.shown = 0;
        break;
    case Obd::DtcDataModel::CS_READING:
        // A late answer of a read the connection cut off, while a newer read is on its way.
        break;
    }
    // Once the connection is gone, the manager's banner tells why.
    if (!success && connectionManager()->isConnected())
        count.failed = true;
    if (page()) {
        setPageProperty(count.property, count.shown);
        showLamp();
    }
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
    else if (page() && m_stored.failed)
        text = m_pending.failed ? READ_FAILED : STORED_READ_FAILED;
    else if (page() && m_pending.failed)
        text = PENDING_READ_FAILED;
    m_clearFailed = false;
    if (text != nullptr)
        showBanner(text);
}

void DtcViewModel::showLamp()
{
    // A known code lights the lamp whatever the other count is; without one, an unknown count leaves the
    // lamp unknown too.
    const char *image = LAMP_OFF;
    if (m_stored.shown > 0 || m_pending.shown > 0)
        image = LAMP_ON;
    else if (m_stored.shown == UNKNOWN_COUNT || m_pending.shown == UNKNOWN_COUNT)
        image = LAMP_UNKNOWN;
    setPageProperty("engineImage", lamp(image));
}

void DtcViewModel::onMilUpdated(bool success)
{
    if (!page() || !connectionManager()->isConnected()) {
        if (!success)
            showBanner(CLEAR_FAILED);
        return;
    }
    // The refresh that follows reads what the clear left, and tells a failed clear when it ends.
    setPageProperty("engineImage", lamp(LAMP_OFF));
    refreshData();
    m_clearFailed = !success;
}

} // namespace Harmattan
