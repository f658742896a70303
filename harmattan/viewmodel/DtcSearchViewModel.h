#pragma once

#include "harmattan/viewmodel/DtcTableViewModel.h"

namespace Harmattan {

// The search page of the DTC database (DtcSearchView.qml): every code of the compiled-in table, narrowed to the
// rows whose code, description or system contains the text typed, ignoring case. A new page starts with an
// empty text and "Code" selected.
//
// Published as "dtcSearchListModel". Page signals: filterChanged(QString), fieldChanged(int) (0 code,
// 1 description, 2 system).
//
// Owned by the GUI thread; every member runs there. No lock.
class DtcSearchViewModel : public DtcTableViewModel
{
    Q_OBJECT

public:
    explicit DtcSearchViewModel(QObject *parent = nullptr);

private slots:
    void onFilterChanged(const QString &filter);
    void onFieldChanged(int field);

private:
    void connectPage(QObject *page) override;
    void resetFilter() override;
};

} // namespace Harmattan
