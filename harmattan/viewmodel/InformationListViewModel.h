#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

#include <QObject>
#include <QString>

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
// Page properties written: "connectionStatus" (the lamp), "listModelCount" (the rows shown).
//
// Owned by the GUI thread, where the manager's signals arrive; every member runs there. The connection manager
// is not owned; the list model is a QObject child.
class InformationListViewModel : public PageViewModel
{
    Q_OBJECT

public:
    // Publishes the rows under the context property name given at construction.
    void init(QQmlContext *context) override;

    Obd::InfoListViewDataModel *listModel() const { return m_listModel; }

protected:
    InformationListViewModel(const QString &contextName, ConnectionManager *connectionManager, QObject *parent);

    // Appends the page's rows. Called only while the connection is up and the proxy open, on an empty list.
    virtual void appendRows(Obd::InfoListViewDataModel &rows) = 0;

private slots:
    // Builds the rows afresh from what the connection holds now and tells the page their number.
    void updateView();

private:
    void attachPage(QObject *page) override;
    void detachPage() override;
    void onConnected() override;
    void onDisconnected() override;

    QString m_contextName;
    Obd::InfoListViewDataModel *m_listModel;
};

} // namespace Harmattan
