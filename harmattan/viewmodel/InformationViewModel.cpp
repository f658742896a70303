#include "harmattan/viewmodel/InformationViewModel.h"

#include "harmattan/ConnectionManager.h"
#include "harmattan/NavigationModel.h"

#include <QVariant>

namespace Harmattan {

InformationViewModel::InformationViewModel(NavigationModel *navigationModel, ConnectionManager *connectionManager,
                                           QObject *parent)
    : QObject(parent)
    , m_navigationModel(navigationModel)
    , m_connectionManager(connectionManager)
{
    connect(m_connectionManager, &ConnectionManager::connected, this, &InformationViewModel::onConnected);
    connect(m_connectionManager, &ConnectionManager::disconnected, this, &InformationViewModel::onDisconnected);
}

void InformationViewModel::init(QQmlContext *) { }

void InformationViewModel::setView(QObject *page)
{
    if (m_view != nullptr)
        m_view->disconnect(this);
    m_view = page;
    if (page == nullptr)
        return;
    setPageProperty("image", QString::fromLatin1(IMAGE));
    connect(page, &QObject::destroyed, this, &InformationViewModel::onViewDestroyed);
    connect(page, SIGNAL(showScantooInformation()), this, SLOT(onShowScantooInformation()));
    connect(page, SIGNAL(showEcuInformation()), this, SLOT(onShowEcuInformation()));
    if (m_connectionManager->isConnected())
        setPageProperty("connectionStatus", CS_CONNECTED);
}

void InformationViewModel::onConnected()
{
    setPageProperty("connectionStatus", CS_CONNECTED);
}

void InformationViewModel::onDisconnected()
{
    setPageProperty("connectionStatus", CS_NOT_CONNECTED);
}

void InformationViewModel::onViewDestroyed(QObject *page)
{
    if (page == m_view)
        m_view = nullptr;
}

void InformationViewModel::onShowScantooInformation()
{
    m_navigationModel->activateView(NavigationModel::VIEW_SCANTOOL_INFORMATION);
}

void InformationViewModel::onShowEcuInformation()
{
    m_navigationModel->activateView(NavigationModel::VIEW_ECU_INFORMATION);
}

void InformationViewModel::setPageProperty(const char *name, const QVariant &value)
{
    if (m_view != nullptr)
        m_view->setProperty(name, value);
}

} // namespace Harmattan
