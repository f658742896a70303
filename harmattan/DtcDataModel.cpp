#include "harmattan/DtcDataModel.h"

#include "common/ResultHandOff.h"
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"

#include <QQmlEngine>

#include <memory>
#include <optional>
#include <utility>

namespace Obd {

namespace {

// Worker thread, inside the updater's request. The proxy is read again here, not kept from before: a close
// that ran after the exchange has emptied its ECU list, and then there is no first ECU to read. Empty when the
// read failed or the first ECU's reply did not decode.
template<typename Parameter>
std::optional<std::vector<Dtc>> firstEcuCodes(const IObdProxy &proxy, const Parameter &parameter,
                                              const AnswerTracker &answers, bool success)
{
    if (!success)
        return std::nullopt;
    const std::shared_ptr<Ecu> first = proxy.firstEcu();
    if (!first || !answers.answered(first->id()))
        return std::nullopt;
    std::vector<Dtc> codes;
    parameter.dtcs(*first, codes);
    return codes;
}

} // namespace

DtcDataModel::DtcDataModel(Harmattan::ConnectionManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
    , m_proxy(connectionManager->proxy())
    , m_workerThread(WorkerThread::instance())
    , m_storedAnswers(m_storedParameter)
    , m_storedUpdater(new ObdParameterUpdater(&m_storedAnswers))
    , m_pendingAnswers(m_pendingParameter)
    , m_pendingUpdater(new ObdParameterUpdater(&m_pendingAnswers))
    , m_clearAnswers(m_clearParameter)
    , m_clearUpdater(new ObdParameterUpdater(&m_clearAnswers))
{
    const ObdParameterUpdater::Pointer *updaters[] = { &m_storedUpdater, &m_pendingUpdater, &m_clearUpdater };
    for (const ObdParameterUpdater::Pointer *updater : updaters)
        (*updater)->moveToThread(m_workerThread);
    for (const ObdParameterUpdater::Pointer *updater : updaters)
        (*updater)->setProxy(m_proxy);

    relayCodes(m_storedUpdater.get(), m_storedParameter, m_storedAnswers, m_stored, &DtcDataModel::storedCodesUpdated);
    relayCodes(m_pendingUpdater.get(), m_pendingParameter, m_pendingAnswers, m_pending,
               &DtcDataModel::pendingCodesUpdated);
    ResultHandOff::connect(
            m_clearUpdater.get(), this,
            [this](bool success) {
                // The exchange succeeds also when every ECU refuses ("7F 04 22"), and another ECU's
                // acknowledgement says nothing of the codes the pages show: only the first ECU's 44 is a clear.
                // Its reply decodes only when it is that byte alone. After a close there is no first ECU.
                const std::shared_ptr<Ecu> first = m_proxy->firstEcu();
                return success && first && m_clearAnswers.answered(first->id());
            },
            &DtcDataModel::onClearAnswered);
    connect(m_connectionManager, &Harmattan::ConnectionManager::disconnected, this, &DtcDataModel::onDisconnected);
}

DtcDataModel::~DtcDataModel() = default;

void DtcDataModel::registerQmlType()
{
    // Registered once for the process, as ConnectionStatus: every engine of the process sees the one type.
    static const int typeId = qmlRegisterUncreatableMetaObject(
            staticMetaObject, "vantrel", 1, 0, "CodesState",
            QStringLiteral("CodesState only names the values of a page's code states"));
    Q_UNUSED(typeId)
}

template<typename Parameter>
void DtcDataModel::relayCodes(ObdParameterUpdater *updater, const Parameter &parameter, const AnswerTracker &answers,
                              CodeList &list, void (DtcDataModel::*updated)(bool))
{
    ResultHandOff::connect(
            updater, this,
            [this, &parameter, &answers](bool success) { return firstEcuCodes(*m_proxy, parameter, answers, success); },
            [this, &list, updated](std::optional<std::vector<Dtc>> codes) {
                emit(this->*updated)(deliver(list, std::move(codes)));
            });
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
    QMetaObject::invokeMethod(m_clearUpdater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection);
}

void DtcDataModel::storedCodes(std::vector<Dtc> &codes) const
{
    codes = m_stored.codes;
}

void DtcDataModel::pendingCodes(std::vector<Dtc> &codes) const
{
    codes = m_pending.codes;
}

int DtcDataModel::storedCount() const
{
    return static_cast<int>(m_stored.codes.size());
}

int DtcDataModel::pendingCount() const
{
    return static_cast<int>(m_pending.codes.size());
}

void DtcDataModel::request(CodeList &list, ObdParameterUpdater *updater)
{
    list.codes.clear();
    list.state = CS_READING;
    m_clearUnconfirmed = false;
    ++list.inFlight;
    QMetaObject::invokeMethod(updater, &ObdParameterUpdater::update, Qt::QueuedConnection);
    emit readStarted();
}

bool DtcDataModel::deliver(CodeList &list, std::optional<std::vector<Dtc>> codes)
{
    --list.inFlight;
    if (list.stale > 0) {
        // Read over a connection that has closed since; the list was emptied and its state set then.
        --list.stale;
        return false;
    }
    const bool success = codes.has_value();
    if (success)
        list.codes = std::move(*codes);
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
