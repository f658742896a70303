#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>

namespace Obd {
class DtcDataModel;
class VelQuery;
} // namespace Obd

namespace Harmattan {

class ConnectionManager;
class NavigationModel;

// Drives the Trouble Codes page (DtcView.qml): the numbers of stored and pending codes of the first ECU, the
// check-engine lamp lit while either is not zero, the way to the two code lists, and clearing the diagnostic
// information after the confirmation dialog.
//
// The codes are read when a page is attached while connected, when the connection opens while a page is
// attached, and after every clear. Clearing is offered only while connected (the page's menu item follows
// "connectionStatus"), and an answer given to the dialog after the connection went sends nothing. A clear that
// no ECU acknowledged shows the banner CLEAR_FAILED; the codes are read again all the same.
//
// Page properties written: "engineImage" (url), "storedDtcCount", "pendingDtcCount" (int), "busy" (bool),
// "connectionStatus" (int, 0 or 2). Page signals: showStoredCodes(), showPendingCodes(), clearMil().
//
// Owned by the GUI thread, where the data model's and the manager's signals arrive. The navigation model, the
// manager and the data model are not owned; the query is a QObject child.
class DtcViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    static constexpr const char *LAMP_OFF = "qrc:///mil_off.png";
    static constexpr const char *LAMP_ON = "qrc:///mil_on.png";
    static constexpr const char *CLEAR_FAILED = "Failed to clear trouble codes";

    DtcViewModel(NavigationModel *navigation, ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel,
                 QObject *parent = nullptr);

    // The page publishes no list.
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

private slots:
    void onConnected();
    void onDisconnected();
    void onViewDestroyed(QObject *page);
    void onShowStoredCodes();
    void onShowPendingCodes();
    void onShowMilConfirmation();
    void onClearMilAccepted();
    void refreshData();
    void onPendingCodesUpdated(bool success);
    void onStoredCodesUpdated(bool success);
    void onMilUpdated(bool success);

private:
    // Shows one list's number of codes and the lamp for both numbers of the refresh so far.
    void onCodesUpdated(const char *countProperty, int &count, int codes);
    void setPageProperty(const char *name, const QVariant &value);

    QObject *m_view = nullptr;
    Obd::DtcDataModel *m_dataModel;
    NavigationModel *m_navigationModel;
    ConnectionManager *m_connectionManager;
    Obd::VelQuery *m_query;
    // Answers still expected from the latest refresh; below zero when an earlier refresh answers late.
    int m_outstanding = 0;
    // The numbers of codes answered since the latest refresh began, which the lamp follows: answers of an
    // earlier refresh that arrive late cannot leave it lit over two counts of 0.
    int m_storedCount = 0;
    int m_pendingCount = 0;
};

} // namespace Harmattan
