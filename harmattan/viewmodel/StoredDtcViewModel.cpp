/*
 * Supplies the shared code list page with what is particular to stored codes: the list's name and
 * the DtcDataModel members for its update, codes and state.
 */
#include "harmattan/viewmodel/StoredDtcViewModel.h"

#include "harmattan/DtcDataModel.h"

namespace Harmattan {

StoredDtcViewModel::StoredDtcViewModel(ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel,
                                       QObject *parent)
    : DtcCodeListViewModel(QStringLiteral("storedDtcListModel"), connectionManager, dataModel,
                           &Obd::DtcDataModel::storedCodesUpdated, &Obd::DtcDataModel::storedCodes,
                           &Obd::DtcDataModel::storedState, parent)
{ }

} // namespace Harmattan
