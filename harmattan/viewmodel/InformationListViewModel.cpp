#include "harmattan/viewmodel/InformationListViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "harmattan/viewmodel/PageLists.h"
#include "libobd/IObdProxy.h"

#include <QQmlContext>
#include <QVariant>

namespace Harmattan {

InformationListViewModel::InformationListViewModel(const QString &contextName, ConnectionManager *connectionManager,
                                                   QObject *parent)
    : QObject(parent)
    , m_contextName(contextName)
    , m_listModel(new Obd::InfoListViewDataModel(this))
    , m_connectionManager(connectionManager)
{
    connect(m_connectionManager, &ConnectionManager::connected, this, &InformationListViewModel::onConnected);
    connect(m_connectionManager, &ConnectionManager::disconnected, this, &InformationListViewModel::onDisconnected);
}

void InformationListViewModel::init(QQmlContext *context)
{
    context->setContextProperty(m_contextName, m_listModel);
}

void InformationListViewModel::setView(QObject *page)
{
    if (m_view != nullptr)
        m_view->disconnect(this);
    m_view = page;
    if (page == nullptr)
        return;
    connect(page, &QObject::destroyed, this, &InformationListViewModel::onViewDestroyed);
    if (m_connectionManager->isConnected())
        setPageProperty("connectionStatus", CS_CONNECTED);
    updateView();
}

void InformationListViewModel::onConnected()
{
    if (m_view == nullptr)
        return;
    setPageProperty("connectionStatus", CS_CONNECTED);
    updateView();
}

void InformationListViewModel::onDisconnected()
{
    setPageProperty("connectionStatus", CS_NOT_CONNECTED);
    setPageProperty("listModelCount", 0);
    m_listModel->reset();
}

void InformationListViewModel::updateView()
{
    // Rows left from an earlier page whose queued clean-up has not run yet would otherwise be shown twice.
    if (m_listModel->rowCount() > 0)
        m_listModel->reset();
    if (m_connectionManager->isConnected() && m_connectionManager->proxy()->isOpen())
        appendRows(*m_listModel);
    setPageProperty("listModelCount", m_listModel->rowCount());
}

void InformationListViewModel::onViewDestroyed(QObject *page)
{
    if (page != m_view)
        return;
    m_view = nullptr;
    PageLists::emptyOncePageIsGone(this, &m_view, [this] { m_listModel->reset(); });
}

void InformationListViewModel::setPageProperty(const char *name, const QVariant &value)
{
    if (m_view != nullptr)
        m_view->setProperty(name, value);
}

} // namespace Harmattan
