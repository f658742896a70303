#include "harmattan/viewmodel/DtcBrowseViewModel.h"

#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/viewmodel/DtcTableList.h"

#include <QQmlContext>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace Harmattan {

DtcBrowseViewModel::DtcBrowseViewModel(QObject *parent)
    : QObject(parent)
    , m_sourceList(new Obd::DtcListViewDataModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    DtcTableList::configure(*m_proxy);
    applyLetters();
    // From the start, so that a list bound to the proxy knows the role names before the first rows come.
    m_proxy->setSourceModel(m_sourceList);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &DtcBrowseViewModel::onProxyDataChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DtcBrowseViewModel::onProxyDataChanged);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DtcBrowseViewModel::onProxyDataChanged);
}

void DtcBrowseViewModel::init(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("dtcBrowseListModel"), m_proxy);
}

QAbstractItemModel *DtcBrowseViewModel::listModel() const
{
    return m_proxy;
}

void DtcBrowseViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = page;
    if (!page)
        return;
    connect(page, SIGNAL(bodyChanged(bool)), this, SLOT(onBodyChanged(bool)));
    connect(page, SIGNAL(chassisChanged(bool)), this, SLOT(onChassisChanged(bool)));
    connect(page, SIGNAL(powertrainChanged(bool)), this, SLOT(onPowertrainChanged(bool)));
    connect(page, SIGNAL(undefinedChanged(bool)), this, SLOT(onUndefinedChanged(bool)));
    connect(page, &QObject::destroyed, this, &DtcBrowseViewModel::onViewDestroyed);

    // The state of a new page's four checked buttons.
    m_body = m_chassis = m_powertrain = m_undefined = true;
    applyLetters();
    onViewShown();
}

void DtcBrowseViewModel::onViewShown()
{
    m_sourceList->assign(DtcTableList::rows());
    onProxyDataChanged();
}

void DtcBrowseViewModel::onViewDestroyed(QObject *page)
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

void DtcBrowseViewModel::onBodyChanged(bool checked)
{
    m_body = checked;
    applyLetters();
}

void DtcBrowseViewModel::onChassisChanged(bool checked)
{
    m_chassis = checked;
    applyLetters();
}

void DtcBrowseViewModel::onPowertrainChanged(bool checked)
{
    m_powertrain = checked;
    applyLetters();
}

void DtcBrowseViewModel::onUndefinedChanged(bool checked)
{
    m_undefined = checked;
    applyLetters();
}

void DtcBrowseViewModel::applyLetters()
{
    QString letters;
    if (m_body)
        letters += QLatin1Char('B');
    if (m_chassis)
        letters += QLatin1Char('C');
    if (m_powertrain)
        letters += QLatin1Char('P');
    if (m_undefined)
        letters += QLatin1Char('U');
    // Only the first letter counts: the other four characters are hexadecimal digits, and many codes of the
    // table have a letter among them ("B00A0"). With no letter on, an empty look-ahead, which never matches,
    // hides every row.
    const QString pattern = letters.isEmpty() ? QStringLiteral("(?!)") : QStringLiteral("^[%1]").arg(letters);
    m_proxy->setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

void DtcBrowseViewModel::onProxyDataChanged()
{
    if (m_view)
        m_view->setProperty("listModelCount", m_proxy->rowCount());
}

} // namespace Harmattan
