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
// A failure never looks like a clean car. A count whose read failed, or was cut off by the loss of the
// connection, is UNKNOWN_COUNT, which the page shows as not read; the lamp is LAMP_UNKNOWN unless a count that
// is known holds a code. A refresh whose reads failed while connected ends with the banner READ_FAILED (or the
// one naming the list); a lost connection has the manager's banner instead. A clear that the first ECU did not
// acknowledge shows the banner CLEAR_FAILED once the codes have been read again; it is never reported done.
//
// Page properties written: "engineImage" (url), "storedDtcCount", "pendingDtcCount" (int, UNKNOWN_COUNT while
// not known), "busy" (bool), "connectionStatus" (the lamp). Page signals: showStoredCodes(),
// showPendingCodes(), clearMil().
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
    static constexpr int UNKNOWN_COUNT = -1;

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

    // One list of the refresh, as the page shows it.
    struct Count
    {
        const char *property;
        // What the page shows: a number of codes, or UNKNOWN_COUNT.
        int shown = 0;
        // A read of the refresh failed while connected.
        bool failed = false;
    };

    // Shows one list's number of codes and the lamp for both numbers of the refresh so far.
    void onCodesUpdated(Count &count, bool success, Obd::DtcDataModel::CodesState state, int codes);
    // Ends a refresh: the banner for what failed in it.
    void reportFailures();
    // Shows both counts as the data model holds them now, without a connection to read them over.
    void showDisconnectedCounts();
    void showLamp();

    Obd::DtcDataModel *m_dataModel;
    NavigationModel *m_navigationModel;
    Obd::VelQuery *m_query;
    // Answers still expected from the latest refresh; below zero when an earlier refresh answers late.
    int m_outstanding = 0;
    // The counts answered since the latest refresh began, which the lamp follows: answers of an earlier refresh
    // that arrive late cannot leave it lit over two counts of 0.
    Count m_stored { "storedDtcCount" };
    Count m_pending { "pendingDtcCount" };
    // The latest clear was not acknowledged; told when the refresh after it ends.
    bool m_clearFailed = false;
};

} // namespace Harmattan
