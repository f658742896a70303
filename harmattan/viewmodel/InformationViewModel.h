#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

#include <QObject>

namespace Harmattan {

class ConnectionManager;
class NavigationModel;

// Drives the Information menu page (InformationView.qml): its picture, its connection lamp ("connectionStatus")
// and the two selections, which open the adapter and the ECU information pages.
//
// Owned by the GUI thread, where the manager's signals arrive; every member runs there. Neither the navigation
// model nor the connection manager is owned.
class InformationViewModel : public PageViewModel
{
    Q_OBJECT

public:
    static constexpr const char *IMAGE = "qrc:///information.png";

    InformationViewModel(NavigationModel *navigationModel, ConnectionManager *connectionManager,
                         QObject *parent = nullptr);

private slots:
    void onShowScantooInformation();
    void onShowEcuInformation();

private:
    void attachPage(QObject *page) override;

    NavigationModel *m_navigationModel;
};

} // namespace Harmattan
