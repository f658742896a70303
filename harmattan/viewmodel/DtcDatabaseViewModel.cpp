#include "harmattan/viewmodel/DtcDatabaseViewModel.h"

#include "harmattan/NavigationModel.h"

#include <QVariant>

namespace Harmattan {

DtcDatabaseViewModel::DtcDatabaseViewModel(NavigationModel *navigation, QObject *parent)
    : QObject(parent)
    , m_navigation(navigation)
{ }

void DtcDatabaseViewModel::init(QQmlContext *) { }

void DtcDatabaseViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = page;
    if (!page)
        return;
    page->setProperty("image", QStringLiteral("qrc:///search.png"));
    connect(page, &QObject::destroyed, this, &DtcDatabaseViewModel::onViewDestroyed);
    connect(page, SIGNAL(showSearchView()), this, SLOT(onShowSearchView()));
    connect(page, SIGNAL(showBrowseView()), this, SLOT(onShowBrowseView()));
}

void DtcDatabaseViewModel::onViewDestroyed(QObject *page)
{
    if (page == m_view)
        m_view = nullptr;
}

void DtcDatabaseViewModel::onShowSearchView()
{
    if (m_navigation)
        m_navigation->activateView(NavigationModel::VIEW_DTC_SEARCH);
}

void DtcDatabaseViewModel::onShowBrowseView()
{
    if (m_navigation)
        m_navigation->activateView(NavigationModel::VIEW_DTC_BROWSE);
}

} // namespace Harmattan
