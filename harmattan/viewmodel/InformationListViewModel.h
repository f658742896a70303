#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>
#include <QString>

class QVariant;

namespace Obd {
class InfoListViewDataModel;
}

namespace Harmattan {

class ConnectionManager;

// What the adapter and ECU information pages share: a list of title and subtitle rows, published to QML under
// one name, that holds the rows of the connection while a page is shown and nothing otherwise.
//
// The rows are read only while the connection manager reports the connection up and the proxy open: until the
// manager has announced connected(), the connection task may still be writing the driver's identity and the
// ECU records. A page attached before that shows no rows and fills in when connected() arrives; a
// disconnection empties the list.
//
// Page properties written: "connectionStatus" (2 connected, 0 not), "listModelCount" (the rows shown).
//
// Owned by the GUI thread, where the manager's signals arrive; every member runs there. The connection manager
// is not owned; the list model is a QObject child.
class InformationListViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    enum ConnectionStatus { CS_NOT_CONNECTED = 0, CS_CONNECTED = 2 };

    // Publishes the rows under the context property name given at construction.
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

    Obd::InfoListViewDataModel *listModel() const { return m_listModel; }

protected:
    InformationListViewModel(const QString &contextName, ConnectionManager *connectionManager, QObject *parent);

    ConnectionManager *connectionManager() const { return m_connectionManager; }
    // Appends the page's rows. Called only while the connection is up and the proxy open, on an empty list.
    virtual void appendRows(Obd::InfoListViewDataModel &rows) = 0;

private slots:
    void onConnected();
    void onDisconnected();
    // Builds the rows afresh from what the connection holds now and tells the page their number.
    void updateView();
    void onViewDestroyed(QObject *page);

private:
    void setPageProperty(const char *name, const QVariant &value);

    QString m_contextName;
    // The attached page, forgotten on its own destroyed().
    QObject *m_view = nullptr;
    Obd::InfoListViewDataModel *m_listModel;
    ConnectionManager *m_connectionManager;
};

} // namespace Harmattan
