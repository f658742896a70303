/*
 * Gives an attached menu page its picture and turns its two signals into view changes on the
 * navigation model.
 */
#include "harmattan/viewmodel/DtcDatabaseViewModel.h"

#include "harmattan/NavigationModel.h"

#include <QVariant>

namespace Harmattan {

DtcDatabaseViewModel::DtcDatabaseViewModel(NavigationModel *navigation, QObject *parent)
    : PageViewModel(parent)
    , m_navigation(navigation)
{ }

void DtcDatabaseViewModel::attachPage(QObject *page)
{
    setPageProperty("image", QStringLiteral("qrc:///search.png"));
    // The page is known here only as a QObject, so its signals are connected by name: a misspelt
    // signature compiles and fails only at run time.
    connect(page, SIGNAL(showSearchView()), this, SLOT(onShowSearchView()));
    connect(page, SIGNAL(showBrowseView()), this, SLOT(onShowBrowseView()));
}

void DtcDatabaseViewModel::onShowSearchView()
{
    // Without a navigation model the selection does nothing.
    if (m_navigation)
        m_navigation->activateView(NavigationModel::VIEW_DTC_SEARCH);
}

void DtcDatabaseViewModel::onShowBrowseView()
{
    if (m_navigation)
        m_navigation->activateView(NavigationModel::VIEW_DTC_BROWSE);
}

} // namespace Harmattan
