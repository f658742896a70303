#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>

class QVariant;

namespace Harmattan {

class ConnectionManager;
class NavigationModel;

// Drives the Information menu page (InformationView.qml): its picture, its connection lamp
// ("connectionStatus": 2 connected, 0 not) and the two selections, which open the adapter and the ECU
// information pages.
//
// Owned by the GUI thread, where the manager's signals arrive; every member runs there. Neither the navigation
// model nor the connection manager is owned.
class InformationViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    enum ConnectionStatus { CS_NOT_CONNECTED = 0, CS_CONNECTED = 2 };

    static constexpr const char *IMAGE = "qrc:///information.png";

    InformationViewModel(NavigationModel *navigationModel, ConnectionManager *connectionManager,
                         QObject *parent = nullptr);

    // The page uses no context property.
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

private slots:
    void onConnected();
    void onDisconnected();
    void onViewDestroyed(QObject *page);
    void onShowScantooInformation();
    void onShowEcuInformation();

private:
    void setPageProperty(const char *name, const QVariant &value);

    // The attached page, forgotten on its own destroyed().
    QObject *m_view = nullptr;
    NavigationModel *m_navigationModel;
    ConnectionManager *m_connectionManager;
};

} // namespace Harmattan
