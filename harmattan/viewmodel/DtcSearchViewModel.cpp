/*
 * Narrows the inherited proxy by the text typed and by the field chosen. The two are separate
 * settings of the proxy: changing one keeps the other and filters the rows again at once.
 */
#include "harmattan/viewmodel/DtcSearchViewModel.h"

#include "harmattan/DtcListViewDataModel.h"

#include <QSortFilterProxyModel>

#include <iterator>

namespace Harmattan {

DtcSearchViewModel::DtcSearchViewModel(QObject *parent)
    : DtcTableViewModel(QStringLiteral("dtcSearchListModel"), parent)
{ }

void DtcSearchViewModel::connectPage(QObject *page)
{
    connect(page, SIGNAL(filterChanged(QString)), this, SLOT(onFilterChanged(QString)));
    connect(page, SIGNAL(fieldChanged(int)), this, SLOT(onFieldChanged(int)));
}

void DtcSearchViewModel::resetFilter()
{
    // The state of a new page's empty field and "Code" button.
    proxy()->setFilterRole(Obd::DtcListViewDataModel::CODE_ROLE);
    // An empty string matches every row, so the whole table shows.
    proxy()->setFilterFixedString(QString());
}

void DtcSearchViewModel::onFilterChanged(const QString &filter)
{
    // Matched literally: a typed "." or "(" is no pattern.
    proxy()->setFilterFixedString(filter);
}

void DtcSearchViewModel::onFieldChanged(int field)
{
    // Indexed by the page's field number, so the order matters: 2 selects SYSTEM_ROLE.
    static const int roles[] = { Obd::DtcListViewDataModel::CODE_ROLE, Obd::DtcListViewDataModel::DESCRIPTION_ROLE,
                                 Obd::DtcListViewDataModel::SYSTEM_ROLE };
    // A number outside 0 to 2 leaves the role as it is.
    if (field < 0 || field >= static_cast<int>(std::size(roles)))
        return;
    proxy()->setFilterRole(roles[field]);
}

} // namespace Harmattan
