#pragma once

#include "common/ObdParameterUpdater.h"
#include "harmattan/LatestAnswers.h"
#include "libobd/Dtc.h"
#include "libobd/parameters/ClearTroubleCodes.h"
#include "libobd/parameters/PendingTroubleCodes.h"
#include "libobd/parameters/StoredTroubleCodes.h"

#include <QObject>
#include <QThread>

#include <vector>

namespace Harmattan {
class ConnectionManager;
}

namespace Obd {

class IObdProxy;

// Reads and clears the vehicle's trouble codes: stored codes (mode 03), pending codes (mode 07) and the clear
// of the diagnostic information (mode 04), each through its own updater on the shared worker thread, and keeps
// the codes of the first ECU (the lowest id) of the latest read.
//
// updateStoredCodes(), updatePendingCodes() and clearMil() return at once; the answer is storedCodesUpdated(),
// pendingCodesUpdated() or milStatusUpdated(), queued to the GUI thread. A read succeeds only when the first
// ECU answered it with a reply that decoded; its list then holds exactly those codes. Before each read, after a
// failed one and on disconnected() the list is empty, and a read whose connection closed before its answer
// arrived counts as failed: a list never shows codes of an earlier read or connection. A clear succeeds only
// when an ECU acknowledged it, and is sent only while the connection manager is connected.
//
// Threads: the data model, its lists and its bookkeeping belong to the GUI thread. Each updater runs on the
// worker thread and emits updateDone() there while it holds its mutex for the request; the model copies the
// results out of the parameter in that same call (directly connected), and hands the copy by value in a call
// queued to the GUI thread. So the parameters are touched only on the worker thread, under their updater's
// lock, and the lists only on the GUI thread; neither needs a lock of its own.
class DtcDataModel : public QObject
{
    Q_OBJECT

public:
    explicit DtcDataModel(Harmattan::ConnectionManager *connectionManager, QObject *parent = nullptr);
    // Each updater goes before its parameter, on the worker thread, after the request it runs.
    ~DtcDataModel() override;

    void updateStoredCodes();
    void updatePendingCodes();
    // Without a connection nothing is sent and milStatusUpdated(false) follows.
    void clearMil();

    // Replace codes with a copy of the list.
    void storedCodes(std::vector<Dtc> &codes) const;
    void pendingCodes(std::vector<Dtc> &codes) const;

signals:
    void storedCodesUpdated(bool success);
    void pendingCodesUpdated(bool success);
    void milStatusUpdated(bool success);

private slots:
    void onDisconnected();

private:
    // One code list and the reads of it on their way.
    struct CodeList
    {
        std::vector<Dtc> codes;
        // Requests posted and not yet answered on this thread.
        int inFlight = 0;
        // The oldest of those that were posted before the latest disconnect: their answers are dropped.
        int stale = 0;
    };

    // Makes the updater's answers reach the list: copied on the worker thread, delivered on this one, announced
    // by the signal.
    template<typename Parameter>
    void relayCodes(ObdParameterUpdater *updater, const LatestAnswers<Parameter> &parameter, CodeList &list,
                    void (DtcDataModel::*updated)(bool));
    void request(CodeList &list, ObdParameterUpdater *updater);
    // Takes one answer into the list; the read's success as the list now stands.
    static bool deliver(CodeList &list, bool success, std::vector<Dtc> codes);
    void onMilUpdated(bool success);

    Harmattan::ConnectionManager *m_connectionManager;
    IObdProxy *m_proxy;
    QThread *m_workerThread;
    LatestAnswers<StoredTroubleCodes> m_storedParameter;
    ObdParameterUpdater::Pointer m_storedUpdater;
    LatestAnswers<PendingTroubleCodes> m_pendingParameter;
    ObdParameterUpdater::Pointer m_pendingUpdater;
    ClearTroubleCodes m_clearParameter;
    ObdParameterUpdater::Pointer m_clearUpdater;
    CodeList m_stored;
    CodeList m_pending;
};

} // namespace Obd
