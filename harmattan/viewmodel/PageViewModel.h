#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QVariant;

namespace Harmattan {

class ConnectionManager;

// What every view model does with its pages: holds the page attached last, forgets it only on that page's own
// destroyed(), sets its declared properties by name, and follows the connection manager for the page's
// connection lamp. A subclass says what a new page shows and what its signals do, and reacts to the
// connection where it must. A page that shows one value while connected, read again on its signal refresh():
//
//     class SensorPageViewModel : public PageViewModel
//     {
//         Q_OBJECT
//
//     public:
//         explicit SensorPageViewModel(ConnectionManager *connectionManager, QObject *parent = nullptr)
//             : PageViewModel(connectionManager, SP_CONNECTION_STATUS, parent)
//         { }
//
//     private slots:
//         void onRefresh() { setPageProperty("value", readValue()); }
//
//     private:
//         void attachPage(QObject *page) override
//         {
//             connect(page, SIGNAL(refresh()), this, SLOT(onRefresh()));
//             if (connectionStatus() == CS_CONNECTED)
//                 onRefresh();
//         }
//         void onConnected() override { onRefresh(); }
//         void onDisconnected() override { setPageProperty("value", QString()); }
//         QString readValue() const;
//     };
//
// A page without the lamp and without the connection (an About page) passes only its parent; one that polls
// stops in detachPage() and onDisconnected().
//
// Pages come and go while the view model stays: the navigation model attaches a new page each time its view
// opens, and a page is deleted some time after it is popped. Attaching a page first disconnects the view model
// from the one before (so no late signal of it arrives) and detaches it; the page attached is forgotten when
// it is destroyed, and a destroyed() of any other page drops nothing.
//
// The connection status follows the manager's signals: connected() makes it CS_CONNECTED, disconnected() and
// failed() CS_NOT_CONNECTED; a subclass sets CS_CONNECTING when it starts an attempt. With
// SP_CONNECTION_STATUS the page's "connectionStatus" (the lamp of every VelView) shows it from the moment the
// page is attached and after every signal. QML names the values ConnectionStatus.CS_NOT_CONNECTED,
// ConnectionStatus.CS_CONNECTING and ConnectionStatus.CS_CONNECTED (module "vantrel" 1.0).
//
// Owned by the GUI thread, like its pages and the manager's signals; every member runs there. The manager and
// the page are not owned.
class PageViewModel : public QObject, public IViewModel
{
    Q_OBJECT
    // Type information for qmllint only; registerQmlType() registers the type.
    QML_NAMED_ELEMENT(ConnectionStatus)
    QML_UNCREATABLE("ConnectionStatus only names the values of a page's connectionStatus")

public:
    // The values of the lamp, as VelHeader shows them: red, blinking yellow, green.
    enum ConnectionStatus { CS_NOT_CONNECTED = 0, CS_CONNECTING = 1, CS_CONNECTED = 2 };
    Q_ENUM(ConnectionStatus)

    // Whether the view model writes its page's "connectionStatus".
    enum StatusProperty { SP_NONE, SP_CONNECTION_STATUS };

    // Makes ConnectionStatus known to QML as the uncreatable type "ConnectionStatus" in module "vantrel" 1.0;
    // the first call registers it, later ones do nothing. Before a scene that uses it is loaded.
    static void registerQmlType();

    // Publishes nothing: most pages use no context property.
    void init(QQmlContext *context) override;
    // Detaches the page before, if any; then, for a page, connects to its destroyed(), shows the connection
    // status and lets the subclass attach it. A null page leaves none attached.
    void setView(QObject *page) final;

    ConnectionStatus connectionStatus() const { return m_connectionStatus; }

protected:
    // Without a connection manager: the status stays CS_NOT_CONNECTED.
    explicit PageViewModel(QObject *parent);
    // Follows the manager, which outlives the view model; property: whether the page shows the status.
    PageViewModel(ConnectionManager *connectionManager, StatusProperty property, QObject *parent);

    ConnectionManager *connectionManager() const { return m_connectionManager; }
    // The page attached, or null.
    QObject *page() const { return m_view; }
    // Sets a declared property of the attached page; nothing without one.
    void setPageProperty(const char *name, const QVariant &value) const;
    // Sets the status and shows it; for the start of an attempt, which the manager does not signal.
    void setConnectionStatus(ConnectionStatus status);
    // For a list that the page showed, from detachPage(): empties it one event-loop pass later, unless a page
    // has been attached meanwhile. The page's list view outlives the page's destroyed() by a moment (its items
    // are deleted after it) and may be creating a row just then; emptying the model under it would make it
    // cancel a row that no longer exists. Nothing runs if the view model is gone by then.
    void emptyOncePageIsGone(std::function<void()> empty);

    // A page has just been attached: show its data and connect to its signals. page() is the page.
    virtual void attachPage(QObject *page) = 0;
    // The page attached is gone: replaced by another or destroyed. page() is already null.
    virtual void detachPage();
    // After the manager's connected() and disconnected(), once the status and the lamp follow them.
    virtual void onConnected();
    virtual void onDisconnected();

private slots:
    void onViewDestroyed(QObject *page);

private:
    void forgetPage();

    ConnectionManager *m_connectionManager = nullptr;
    StatusProperty m_statusProperty = SP_NONE;
    ConnectionStatus m_connectionStatus = CS_NOT_CONNECTED;
    // The page attached; QObject clears it before the page's destroyed() is emitted.
    QPointer<QObject> m_view;
};

} // namespace Harmattan
