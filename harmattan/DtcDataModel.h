#pragma once

#include "common/AnswerTracker.h"
#include "common/ObdParameterUpdater.h"
#include "libobd/Dtc.h"
#include "libobd/parameters/ClearTroubleCodes.h"
#include "libobd/parameters/PendingTroubleCodes.h"
#include "libobd/parameters/StoredTroubleCodes.h"

#include <QObject>
#include <QThread>
#include <QtQml/qqmlregistration.h>

#include <optional>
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
// when the first ECU acknowledged it (44), and is sent only while the connection manager is connected.
//
// An empty list is not a clean car by itself: storedState() and pendingState() tell whether the list is what
// the vehicle reported (CS_READ), is being read (CS_READING), was not read over the connection open now or
// with none open (CS_NOT_READ), or is not known (CS_UNKNOWN: its latest read failed; after a disconnection,
// both lists when a read or a clear was on its way, either list's latest read had failed, or a clear had
// failed with nothing read since). Only CS_READ with an empty list says that the first ECU has no code.
// readStarted() tells that a list has become CS_READING; the answer's signal tells the state that follows.
// The data model's slot on disconnected() runs before those of the view models, which are built after it.
//
// Pages name the states CodesState.CS_NOT_READ ... CodesState.CS_UNKNOWN (module "vantrel" 1.0).
//
// Threads: the data model, its lists and its bookkeeping belong to the GUI thread. Each updater runs on the
// worker thread; its results reach the model through ResultHandOff: the first ECU's codes are copied out of the
// parameter inside the request, under the updater's lock, and the copy is delivered by value on the GUI thread.
// So the parameters are touched only on the worker thread, under their updater's lock, and the lists only on
// the GUI thread; neither needs a lock of its own.
class DtcDataModel : public QObject
{
    Q_OBJECT
    // Type information for qmllint only; registerQmlType() registers the type.
    QML_NAMED_ELEMENT(CodesState)
    QML_UNCREATABLE("CodesState only names the values of a page's code states")

public:
    enum CodesState {
        CS_NOT_READ, // nothing read over this connection (or none open), and nothing cut off
        CS_READING,  // a read is on its way; the list is empty
        CS_READ,     // the list holds what the first ECU answered to the latest read
        CS_UNKNOWN   // the list is empty because the codes are not known
    };
    Q_ENUM(CodesState)

    // Makes CodesState known to QML as the uncreatable type "CodesState" in module "vantrel" 1.0; the first
    // call registers it, later ones do nothing. Before a scene that uses it is loaded.
    static void registerQmlType();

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
    // The number of codes in the list.
    int storedCount() const;
    int pendingCount() const;
    CodesState storedState() const { return m_stored.state; }
    CodesState pendingState() const { return m_pending.state; }

signals:
    // A read of either list has been asked for: that list is CS_READING now.
    void readStarted();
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
        CodesState state = CS_NOT_READ;
        // Requests posted and not yet answered on this thread.
        int inFlight = 0;
        // The oldest of those that were posted before the latest disconnect: their answers are dropped.
        int stale = 0;
    };

    // Makes the updater's answers reach the list: copied on the worker thread, delivered on this one, announced
    // by the signal.
    template<typename Parameter>
    void relayCodes(ObdParameterUpdater *updater, const Parameter &parameter, const AnswerTracker &answers,
                    CodeList &list, void (DtcDataModel::*updated)(bool));
    void request(CodeList &list, ObdParameterUpdater *updater);
    // Takes one answer into the list (empty: the read failed); the read's success as the list now stands.
    static bool deliver(CodeList &list, std::optional<std::vector<Dtc>> codes);
    // The answer to a clear that was sent.
    void onClearAnswered(bool cleared);

    Harmattan::ConnectionManager *m_connectionManager;
    IObdProxy *m_proxy;
    QThread *m_workerThread;
    // Each parameter, the tracker of the ECUs whose reply to its latest request decoded, and the updater that
    // executes it through the tracker, in the order of their destruction's need.
    StoredTroubleCodes m_storedParameter;
    AnswerTracker m_storedAnswers;
    ObdParameterUpdater::Pointer m_storedUpdater;
    PendingTroubleCodes m_pendingParameter;
    AnswerTracker m_pendingAnswers;
    ObdParameterUpdater::Pointer m_pendingUpdater;
    ClearTroubleCodes m_clearParameter;
    AnswerTracker m_clearAnswers;
    ObdParameterUpdater::Pointer m_clearUpdater;
    CodeList m_stored;
    CodeList m_pending;
    // Clears sent and not yet answered on this thread.
    int m_clearsInFlight = 0;
    // The latest clear failed (its answer may have been lost) and nothing has been read since.
    bool m_clearUnconfirmed = false;
};

} // namespace Obd
