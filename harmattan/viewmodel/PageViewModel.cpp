#include "harmattan/viewmodel/PageViewModel.h"

#include "harmattan/ConnectionManager.h"

#include <QQmlEngine>
#include <QVariant>

#include <utility>

namespace Harmattan {

void PageViewModel::registerQmlType()
{
    // QML types are registered for the process, while the platform is installed on every engine (a test builds
    // many): registering again would add a second type of the same name.
    static const int typeId = qmlRegisterUncreatableMetaObject(
            staticMetaObject, "vantrel", 1, 0, "ConnectionStatus",
            QStringLiteral("ConnectionStatus only names the values of a page's connectionStatus"));
    Q_UNUSED(typeId)
}

PageViewModel::PageViewModel(QObject *parent)
    : QObject(parent)
{ }

PageViewModel::PageViewModel(ConnectionManager *connectionManager, StatusProperty property, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
    , m_statusProperty(property)
    , m_connectionStatus(connectionManager->isConnected() ? CS_CONNECTED : CS_NOT_CONNECTED)
{
    connect(m_connectionManager, &ConnectionManager::connected, this, [this] {
        setConnectionStatus(CS_CONNECTED);
        onConnected();
    });
    connect(m_connectionManager, &ConnectionManager::disconnected, this, [this] {
        setConnectionStatus(CS_NOT_CONNECTED);
        onDisconnected();
    });
    connect(m_connectionManager, &ConnectionManager::failed, this, [this] { setConnectionStatus(CS_NOT_CONNECTED); });
}

void PageViewModel::init(QQmlContext *) { }

void PageViewModel::setView(QObject *page)
{
    if (m_view) {
        m_view->disconnect(this);
        forgetPage();
    }
    if (!page)
        return;
    m_view = page;
    connect(page, &QObject::destroyed, this, &PageViewModel::onViewDestroyed);
    if (m_statusProperty == SP_CONNECTION_STATUS)
        setPageProperty("connectionStatus", m_connectionStatus);
    attachPage(page);
}

void PageViewModel::setPageProperty(const char *name, const QVariant &value) const
{
    if (m_view)
        m_view->setProperty(name, value);
}

void PageViewModel::setConnectionStatus(ConnectionStatus status)
{
    m_connectionStatus = status;
    if (m_statusProperty == SP_CONNECTION_STATUS)
        setPageProperty("connectionStatus", status);
}

void PageViewModel::emptyOncePageIsGone(std::function<void()> empty)
{
    QMetaObject::invokeMethod(
            this,
            [this, empty = std::move(empty)] {
                if (!m_view)
                    empty();
            },
            Qt::QueuedConnection);
}

void PageViewModel::detachPage() { }

void PageViewModel::onConnected() { }

void PageViewModel::onDisconnected() { }

void PageViewModel::onViewDestroyed(QObject *page)
{
    // QObject clears its guards before it emits destroyed(), so the page attached is the one going exactly when
    // the guard is null; while it holds a page, that page lives and the signal is an earlier page's.
    Q_UNUSED(page)
    if (!m_view)
        forgetPage();
}

void PageViewModel::forgetPage()
{
    m_view = nullptr;
    detachPage();
}

} // namespace Harmattan
