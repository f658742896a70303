#pragma once

#include "harmattan/DtcDataModel.h"
#include "harmattan/viewmodel/PageViewModel.h"

#include <QObject>

namespace Obd {
class VelQuery;
}

namespace Harmattan {

class ConnectionManager;
class NavigationModel;

// Drives the Trouble Codes page (DtcView.qml): the numbers of stored and pending codes of the first ECU, the
// check-engine lamp lit while either is not zero, the way to the two code lists, and clearing the diagnostic
// information after the confirmation dialog.
//
// The codes are read when a page is attached while connected, when the connection opens while a page is
// attached, and after every clear. Clearing is offered only while connected (the page's menu item follows
// "connectionStatus"), and an answer given to the dialog after the connection went sends nothing.
//
// The page shows a count only for a read that returned it. Each list's state is the data model's
// (Obd::DtcDataModel::CodesState): not read (no connection, or none read over it yet), being read, read, or
// not known (its read failed, or was cut off by the loss of the connection); its count is the number of
// codes read, 0 in every other state. The lamp is LAMP_ON while a list that was read holds a code, LAMP_OFF
// only when both lists were read and hold none, and LAMP_UNKNOWN otherwise. A refresh whose reads failed
// while connected ends with the banner READ_FAILED (or the one naming the list); a lost connection has the
// manager's banner instead. A clear that the first ECU did not acknowledge shows the banner CLEAR_FAILED
// once the codes have been read again; it is never reported done.
//
// Page properties written: "engineImage" (url), "storedDtcCount", "pendingDtcCount" (int),
// "storedDtcState", "pendingDtcState" (int, a CodesState), "busy" (bool), "connectionStatus" (the lamp).
// Page signals: showStoredCodes(), showPendingCodes(), clearMil().
//
// Owned by the GUI thread, where the data model's and the manager's signals arrive. The navigation model, the
// manager and the data model are not owned; the query is a QObject child.
class DtcViewModel : public PageViewModel
{
    Q_OBJECT

public:
    static constexpr const char *LAMP_OFF = "qrc:///mil_off.png";
    static constexpr const char *LAMP_ON = "qrc:///mil_on.png";
    static constexpr const char *LAMP_UNKNOWN = "qrc:///mil_unknown.png";
    static constexpr const char *CLEAR_FAILED = "Failed to clear trouble codes";
    static constexpr const char *READ_FAILED = "Failed to read trouble codes";
    static constexpr const char *STORED_READ_FAILED = "Failed to read stored trouble codes";
    static constexpr const char *PENDING_READ_FAILED = "Failed to read pending trouble codes";

    DtcViewModel(NavigationModel *navigation, ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel,
                 QObject *parent = nullptr);

private slots:
    void onShowStoredCodes();
    void onShowPendingCodes();
    void onShowMilConfirmation();
    void onClearMilAccepted();
    void refreshData();
    void onPendingCodesUpdated(bool success);
    void onStoredCodesUpdated(bool success);
    void onMilUpdated(bool success);

private:
    void attachPage(QObject *page) override;
    void onConnected() override;
    void onDisconnected() override;

    // Takes one answer of the refresh: failed tells whether that list's read failed while connected.
    void onCodesUpdated(bool &failed, bool success);
    // Ends a refresh: the banner for what failed in it.
    void reportFailures();
    // Both lists' states and counts and the lamp, as the data model holds them now.
    void showCodes();

    Obd::DtcDataModel *m_dataModel;
    NavigationModel *m_navigationModel;
    Obd::VelQuery *m_query;
    // Answers still expected from the latest refresh; below zero when an earlier refresh answers late.
    int m_outstanding = 0;
    // A read of the latest refresh failed while connected.
    bool m_storedFailed = false;
    bool m_pendingFailed = false;
    // The latest clear was not acknowledged; told when the refresh after it ends.
    bool m_clearFailed = false;
};

} // namespace Harmattan
