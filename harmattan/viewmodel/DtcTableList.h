#pragma once

#include "harmattan/DtcListViewDataModel.h"

class QSortFilterProxyModel;

namespace Harmattan {

// What the search and browse pages of the DTC database share: the rows of the compiled-in table and the way
// their filter is set up.
namespace DtcTableList {

// Every code of the table in ascending order of its text, with its description and system. The descriptions
// are UTF-8 (a few hold an en dash).
QList<Obd::DtcListViewDataModel::Row> rows();

// Filters on the code role by default, ignoring case, and keeps the source order (the table's). The filter is
// not reapplied when source rows change: the rows are only ever replaced as a whole, which resets the proxy.
void configure(QSortFilterProxyModel &proxy);

} // namespace DtcTableList
} // namespace Harmattan
