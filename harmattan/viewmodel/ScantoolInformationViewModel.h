#pragma once

#include "harmattan/viewmodel/InformationListViewModel.h"

namespace Harmattan {

// Drives the adapter information page (ScantoolInformationView.qml): three rows from the adapter's
// identification, "Scantool" (its name), "Manufacturer" (its description) and "Version", published as
// "scantoolListModel".
//
// Owned by the GUI thread. The driver's identity is read under the proxy's exchange lock, because a request
// running on the worker thread clears it when the link fails under it; building the rows therefore waits for
// the request in progress, if any, to end.
class ScantoolInformationViewModel : public InformationListViewModel
{
    Q_OBJECT

public:
    explicit ScantoolInformationViewModel(ConnectionManager *connectionManager, QObject *parent = nullptr);

protected:
    void appendRows(Obd::InfoListViewDataModel &rows) override;
};

} // namespace Harmattan
