#include "harmattan/viewmodel/DtcSearchViewModel.h"

#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/viewmodel/DtcTableList.h"

#include <QQmlContext>
#include <QSortFilterProxyModel>

#include <iterator>

namespace Harmattan {

DtcSearchViewModel::DtcSearchViewModel(QObject *parent)
    : QObject(parent)
    , m_sourceList(new Obd::DtcListViewDataModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    DtcTableList::configure(*m_proxy);
    // From the start, so that a list bound to the proxy knows the role names before the first rows come.
    m_proxy->setSourceModel(m_sourceList);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &DtcSearchViewModel::onProxyDataChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DtcSearchViewModel::onProxyDataChanged);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DtcSearchViewModel::onProxyDataChanged);
}

void DtcSearchViewModel::init(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("dtcSearchListModel"), m_proxy);
}

QAbstractItemModel *DtcSearchViewModel::listModel() const
{
    return m_proxy;
}

void DtcSearchViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = page;
    if (!page)
        return;
    connect(page, SIGNAL(filterChanged(QString)), this, SLOT(onFilterChanged(QString)));
    connect(page, SIGNAL(fieldChanged(int)), this, SLOT(onFieldChanged(int)));
    connect(page, &QObject::destroyed, this, &DtcSearchViewModel::onViewDestroyed);

    // The state of a new page's empty field and "Code" button.
    m_proxy->setFilterRole(Obd::DtcListViewDataModel::CODE_ROLE);
    m_proxy->setFilterFixedString(QString());
    onViewShown();
}

void DtcSearchViewModel::onViewShown()
{
    m_sourceList->assign(DtcTableList::rows());
    onProxyDataChanged();
}

void DtcSearchViewModel::onViewDestroyed(QObject *page)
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

void DtcSearchViewModel::onFilterChanged(const QString &filter)
{
    m_proxy->setFilterFixedString(filter);
}

void DtcSearchViewModel::onFieldChanged(int field)
{
    static const int roles[] = { Obd::DtcListViewDataModel::CODE_ROLE, Obd::DtcListViewDataModel::DESCRIPTION_ROLE,
                                 Obd::DtcListViewDataModel::SYSTEM_ROLE };
    if (field < 0 || field >= static_cast<int>(std::size(roles)))
        return;
    m_proxy->setFilterRole(roles[field]);
}

void DtcSearchViewModel::onProxyDataChanged()
{
    if (m_view)
        m_view->setProperty("listModelCount", m_proxy->rowCount());
}

} // namespace Harmattan
