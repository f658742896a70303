#pragma once

#include "harmattan/viewmodel/DtcCodeListViewModel.h"

namespace Harmattan {

// The page of the stored (confirmed) trouble codes of the first ECU, mode 03 (StoredDtcView.qml). Its list is published as "storedDtcListModel".
//
// Owned by the GUI thread, as its base.
class StoredDtcViewModel : public DtcCodeListViewModel
{
    Q_OBJECT

public:
    StoredDtcViewModel(ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel, QObject *parent = nullptr);
};

} // namespace Harmattan
