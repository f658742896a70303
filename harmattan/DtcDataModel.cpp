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
                // The exchange succeeds also when every ECU refuses ("7F 04 22"); only an acknowledgement
                // cleared anything.
                const bool cleared = success && m_clearParameter.anyCleared();
                QMetaObject::invokeMethod(
                        this, [this, cleared] { onMilUpdated(cleared); }, Qt::QueuedConnection);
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
                this, [this] { onMilUpdated(false); }, Qt::QueuedConnection);
        return;
    }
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
    ++list.inFlight;
    QMetaObject::invokeMethod(updater, "update");
}

bool DtcDataModel::deliver(CodeList &list, bool success, std::vector<Dtc> codes)
{
    --list.inFlight;
    if (list.stale > 0) {
        // Read over a connection that has closed since; the list was emptied then.
        --list.stale;
        return false;
    }
    if (success)
        list.codes = std::move(codes);
    else
        list.codes.clear();
    return success;
}

void DtcDataModel::onDisconnected()
{
    for (CodeList *list : { &m_stored, &m_pending }) {
        list->codes.clear();
        list->stale = list->inFlight;
    }
}

void DtcDataModel::onMilUpdated(bool success)
{
    emit milStatusUpdated(success);
}

} // namespace Obd
