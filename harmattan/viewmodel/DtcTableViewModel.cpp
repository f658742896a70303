#include "harmattan/viewmodel/DtcTableViewModel.h"

#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/viewmodel/DtcTableList.h"

#include <QQmlContext>
#include <QSortFilterProxyModel>

namespace Harmattan {

DtcTableViewModel::DtcTableViewModel(const QString &contextName, QObject *parent)
    : QObject(parent)
    , m_contextName(contextName)
    , m_sourceList(new Obd::DtcListViewDataModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    DtcTableList::configure(*m_proxy);
    // From the start, so that a list bound to the proxy knows the role names before the first rows come.
    m_proxy->setSourceModel(m_sourceList);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &DtcTableViewModel::onProxyDataChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DtcTableViewModel::onProxyDataChanged);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DtcTableViewModel::onProxyDataChanged);
}

void DtcTableViewModel::init(QQmlContext *context)
{
    context->setContextProperty(m_contextName, m_proxy);
}

QAbstractItemModel *DtcTableViewModel::listModel() const
{
    return m_proxy;
}

QSortFilterProxyModel *DtcTableViewModel::proxy() const
{
    return m_proxy;
}

void DtcTableViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = page;
    if (!page)
        return;
    connectPage(page);
    connect(page, &QObject::destroyed, this, &DtcTableViewModel::onViewDestroyed);

    resetFilter();
    m_sourceList->assign(DtcTableList::rows());
    onProxyDataChanged();
}

void DtcTableViewModel::onViewDestroyed(QObject *page)
{
    if (page != m_view)
        return;
    m_view = nullptr;
    // The page's list view outlives this signal by a moment (its items are deleted after it) and may be
    // creating a row just then; emptying the model under it would make it cancel a row that no longer exists.
    // So the rows go once the page's items are gone, unless a new page has taken the list meanwhile.
    QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_view)
                    m_sourceList->reset();
            },
            Qt::QueuedConnection);
}

void DtcTableViewModel::onProxyDataChanged()
{
    if (m_view)
        m_view->setProperty("listModelCount", m_proxy->rowCount());
}

} // namespace Harmattan
