/*
 * Supplies the code-list base class with the context name, update signal and accessors for pending
 * codes; all behaviour comes from that base.
 */
#include "harmattan/viewmodel/PendingDtcViewModel.h"

#include "harmattan/DtcDataModel.h"

namespace Harmattan {

PendingDtcViewModel::PendingDtcViewModel(ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel,
                                         QObject *parent)
    : DtcCodeListViewModel(QStringLiteral("pendingDtcListModel"), connectionManager, dataModel,
                           &Obd::DtcDataModel::pendingCodesUpdated, &Obd::DtcDataModel::pendingCodes,
                           &Obd::DtcDataModel::pendingState, parent)
{ }

} // namespace Harmattan
