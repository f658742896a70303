#pragma once

#include "harmattan/viewmodel/DtcCodeListViewModel.h"

namespace Harmattan {

// The page of the pending trouble codes of the first ECU, mode 07 (PendingDtcView.qml). Its list is published as "pendingDtcListModel".
//
// Owned by the GUI thread, as its base.
class PendingDtcViewModel : public DtcCodeListViewModel
{
    Q_OBJECT

public:
    PendingDtcViewModel(ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel, QObject *parent = nullptr);
};

} // namespace Harmattan
