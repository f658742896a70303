#pragma once

#include "harmattan/viewmodel/InformationListViewModel.h"

namespace Harmattan {

// Drives the ECU information page (EcuInformationView.qml): four rows of the ECU with the lowest id, "OBD
// Standard", "Protocol", "Name" and "Description", as the connection set-up recorded them, published as
// "ecuListModel".
//
// Owned by the GUI thread. The ECU records that the proxy hands out are never written again, so they are read
// without a lock.
class EcuInformationViewModel : public InformationListViewModel
{
    Q_OBJECT

public:
    explicit EcuInformationViewModel(ConnectionManager *connectionManager, QObject *parent = nullptr);

protected:
    void appendRows(Obd::InfoListViewDataModel &rows) override;
};

} // namespace Harmattan
