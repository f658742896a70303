#include "harmattan/DtcDataModel.h"

#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"

#include <memory>
#include <utility>

namespace Obd {

namespace {

// Worker thread, inside the updater's request. The proxy is read again here, not kept from before: a close
// that ran after the exchange has emptied its ECU list, and then there is no first ECU to read.
template<typename Parameter>
bool firstEcuCodes(const IObdProxy &proxy, const LatestAnswers<Parameter> &parameter, bool success,
                   std::vector<Dtc> &codes)
{
    if (!success)
        return false;
    const std::shared_ptr<Ecu> first = proxy.firstEcu();
    if (!first || !parameter.answered(first->id()))
        return false;
    parameter.dtcs(*first, codes);
    return true;
}

} // namespace

DtcDataModel::DtcDataModel(Harmattan::ConnectionManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
    , m_proxy(connectionManager->proxy())
    , m_workerThread(WorkerThread::instance())
    , m_storedUpdater(new ObdParameterUpdater(&m_storedParameter))
    , m_pendingUpdater(new ObdParameterUpdater(&m_pendingParameter))
    , m_clearUpdater(new ObdParameterUpdater(&m_clearParameter))
{
    const ObdParameterUpdater::Pointer *updaters[] = { &m_storedUpdater, &m_pendingUpdater, &m_clearUpdater };
    for (const ObdParameterUpdater::Pointer *updater : updaters)
        (*updater)->moveToThread(m_workerThread);
    for (const ObdParameterUpdater::Pointer *updater : updaters)
        (*updater)->setProxy(m_proxy);

    relayCodes(m_storedUpdater.get(), m_storedParameter, m_stored, &DtcDataModel::storedCodesUpdated);
    relayCodes(m_pendingUpdater.get(), m_pendingParameter, m_pending, &DtcDataModel::pendingCodesUpdated);
    connect(
            m_clearUpdater.get(), &ObdParameterUpdater::updateDone, this,
            [this](bool success) {
                // The exchange succeeds also when every ECU refuses ("7F 04 22"), and another ECU's
                // acknowledgement says nothing of the codes the pages show: only the first ECU's 44 is a clear.
                // Its reply decodes only when it is that byte alone. After a close there is no first ECU.
                const std::shared_ptr<Ecu> first = m_proxy->firstEcu();
                const bool cleared = success && first && m_clearParameter.answered(first->id());
                QMetaObject::invokeMethod(
                        this, [this, cleared] { onClearAnswered(cleared); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    connect(m_connectionManager, &Harmattan::ConnectionManager::disconnected, this, &DtcDataModel::onDisconnected);
}

DtcDataModel::~DtcDataModel() = default;

template<typename Parameter>
void DtcDataModel::relayCodes(ObdParameterUpdater *updater, const LatestAnswers<Parameter> &parameter, CodeList &list,
                              void (DtcDataModel::*updated)(bool))
{
    // Direct: runs on the worker thread within the request, while the updater holds its lock and before the
    // next request of this parameter can start.
    connect(
            updater, &ObdParameterUpdater::updateDone, this,
            [this, &parameter, &list, updated](bool success) {
                std::vector<Dtc> codes;
                const bool read = firstEcuCodes(*m_proxy, parameter, success, codes);
                QMetaObject::invokeMethod(
                        this,
                        [this, &list, updated, read, codes = std::move(codes)]() mutable {
                            emit(this->*updated)(deliver(list, read, std::move(codes)));
                        },
                        Qt::QueuedConnection);
            },
            Qt::DirectConnection);
}

void DtcDataModel::updateStoredCodes()
{
    request(m_stored, m_storedUpdater.get());
}

void DtcDataModel::updatePendingCodes()
{
    request(m_pending, m_pendingUpdater.get());
}

void DtcDataModel::clearMil()
{
    // During a connection attempt the proxy may already be open; a clear is for a connection the user sees.
    if (!m_connectionManager->isConnected()) {
        QMetaObject::invokeMethod(
                this, [this] { emit milStatusUpdated(false); }, Qt::QueuedConnection);
        return;
    }
    ++m_clearsInFlight;
    QMetaObject::invokeMethod(m_clearUpdater.get(), "update");
}

void DtcDataModel::storedCodes(std::vector<Dtc> &codes) const
{
    codes = m_stored.codes;
}

void DtcDataModel::pendingCodes(std::vector<Dtc> &codes) const
{
    codes = m_pending.codes;
}

void DtcDataModel::request(CodeList &list, ObdParameterUpdater *updater)
{
    list.codes.clear();
    list.state = CS_READING;
    m_clearUnconfirmed = false;
    ++list.inFlight;
    QMetaObject::invokeMethod(updater, "update");
}

bool DtcDataModel::deliver(CodeList &list, bool success, std::vector<Dtc> codes)
{
    --list.inFlight;
    if (list.stale > 0) {
        // Read over a connection that has closed since; the list was emptied and its state set then.
        --list.stale;
        return false;
    }
    if (success)
        list.codes = std::move(codes);
    else
        list.codes.clear();
    list.state = success ? CS_READ : CS_UNKNOWN;
    return success;
}

void DtcDataModel::onDisconnected()
{
    // A read of this connection on its way, a clear whose outcome will never be read back, or a read that
    // failed: what the vehicle holds is not known, which is not the same as nothing read. It counts for both
    // lists, which are read together: whether a read that a lost link failed answers before or after this
    // slot runs is a race, and the outcome must not depend on it.
    bool cutOff = m_clearsInFlight > 0 || m_clearUnconfirmed;
    for (const CodeList *list : { &m_stored, &m_pending })
        cutOff = cutOff || list->inFlight > list->stale || list->state == CS_UNKNOWN;
    for (CodeList *list : { &m_stored, &m_pending }) {
        list->codes.clear();
        list->state = cutOff ? CS_UNKNOWN : CS_NOT_READ;
        list->stale = list->inFlight;
    }
}

void DtcDataModel::onClearAnswered(bool cleared)
{
    --m_clearsInFlight;
    m_clearUnconfirmed = !cleared;
    emit milStatusUpdated(cleared);
}

} // namespace Obd
