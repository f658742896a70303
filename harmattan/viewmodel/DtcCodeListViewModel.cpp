#include "harmattan/viewmodel/DtcCodeListViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/DtcDataModel.h"
#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/viewmodel/PageLists.h"

#include <QList>
#include <QQmlContext>
#include <QVariant>

namespace Harmattan {

namespace {

// Values of the header's lamp.
constexpr int STATUS_DISCONNECTED = 0;
constexpr int STATUS_CONNECTED = 2;

} // namespace

DtcCodeListViewModel::DtcCodeListViewModel(const QString &contextName, ConnectionManager *connectionManager,
                                           Obd::DtcDataModel *dataModel, Updated updated, Codes codes, State state,
                                           QObject *parent)
    : QObject(parent)
    , m_contextName(contextName)
    , m_dataModel(dataModel)
    , m_codes(codes)
    , m_state(state)
    , m_connectionManager(connectionManager)
    , m_listModel(new Obd::DtcListViewDataModel(this))
{
    connect(m_connectionManager, &ConnectionManager::connected, this, &DtcCodeListViewModel::onConnected);
    connect(m_connectionManager, &ConnectionManager::disconnected, this, &DtcCodeListViewModel::onDisconnected);
    connect(m_dataModel, updated, this, &DtcCodeListViewModel::onCodesUpdated);
}

void DtcCodeListViewModel::init(QQmlContext *context)
{
    context->setContextProperty(m_contextName, m_listModel);
}

void DtcCodeListViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = page;
    if (!m_view)
        return;
    connect(m_view, &QObject::destroyed, this, &DtcCodeListViewModel::onViewDestroyed);
    if (m_connectionManager->isConnected())
        setPageProperty("connectionStatus", STATUS_CONNECTED);
    updateView();
}

void DtcCodeListViewModel::onConnected()
{
    // The page may stay open across a reconnection; the read that follows it fills the list.
    setPageProperty("connectionStatus", STATUS_CONNECTED);
}

void DtcCodeListViewModel::onDisconnected()
{
    setPageProperty("connectionStatus", STATUS_DISCONNECTED);
    // The data model has seen the disconnection first; a read it cut off leaves the codes unknown.
    setPageProperty("listModelCount", shownCount(0));
    m_listModel->reset();
}

int DtcCodeListViewModel::shownCount(int rows) const
{
    const Obd::DtcDataModel::CodesState state = (m_dataModel->*m_state)();
    if (rows == 0 && (state == Obd::DtcDataModel::CS_READING || state == Obd::DtcDataModel::CS_UNKNOWN))
        return UNKNOWN_COUNT;
    return rows;
}

void DtcCodeListViewModel::updateView()
{
    std::vector<Obd::Dtc> codes;
    (m_dataModel->*m_codes)(codes);
    QList<Obd::DtcListViewDataModel::Row> rows;
    rows.reserve(static_cast<qsizetype>(codes.size()));
    // The descriptions are UTF-8: a few hold an en dash ("P00BC–P00BF").
    for (const Obd::Dtc &code : codes) {
        rows.append({ QString::fromStdString(code.code()), QString::fromStdString(code.description()),
                      QString::fromStdString(code.system()) });
    }
    m_listModel->assign(std::move(rows));
    setPageProperty("listModelCount", shownCount(m_listModel->count()));
}

void DtcCodeListViewModel::onViewDestroyed(QObject *page)
{
    if (page != m_view)
        return;
    m_view = nullptr;
    PageLists::emptyOncePageIsGone(this, &m_view, [this] { m_listModel->reset(); });
}

void DtcCodeListViewModel::onCodesUpdated(bool success)
{
    if (!m_view)
        return;
    if (success)
        updateView();
    else
        setPageProperty("listModelCount", shownCount(m_listModel->count()));
}

void DtcCodeListViewModel::setPageProperty(const char *name, const QVariant &value)
{
    if (m_view)
        m_view->setProperty(name, value);
}

} // namespace Harmattan
