/*
 * Chains a source list to a filtering proxy and publishes the proxy. Attaching a page fills the
 * source and detaching empties it, while the subclass changes only the filter; each resulting
 * change of the proxy's rows updates the page's count.
 */
#include "harmattan/viewmodel/DtcTableViewModel.h"

#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/viewmodel/DtcTableList.h"

#include <QQmlContext>
#include <QSortFilterProxyModel>

namespace Harmattan {

DtcTableViewModel::DtcTableViewModel(const QString &contextName, QObject *parent)
    : PageViewModel(parent)
    , m_contextName(contextName)
    , m_sourceList(new Obd::DtcListViewDataModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    DtcTableList::configure(*m_proxy);
    // From the start, so that a list bound to the proxy knows the role names before the first rows come.
    m_proxy->setSourceModel(m_sourceList);
    // A changed filter shows up as rows inserted or removed, a replaced source list as a reset;
    // the count has to follow both.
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

void DtcTableViewModel::attachPage(QObject *page)
{
    connectPage(page);
    // Done before the rows arrive, so that the filter left by an earlier page is never applied to
    // the new page's rows.
    resetFilter();
    m_sourceList->assign(DtcTableList::rows());
    onProxyDataChanged();
}

void DtcTableViewModel::detachPage()
{
    // Emptying the source empties the proxy too, but leaves its filter as set; the next attachPage
    // resets that.
    emptyOncePageIsGone([this] { m_sourceList->reset(); });
}

void DtcTableViewModel::onProxyDataChanged()
{
    // Counts the rows that pass the filter, not those of the source.
    setPageProperty("listModelCount", m_proxy->rowCount());
}

} // namespace Harmattan
