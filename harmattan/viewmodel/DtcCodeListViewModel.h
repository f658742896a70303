#pragma once

#include "harmattan/DtcDataModel.h"
#include "harmattan/viewmodel/PageViewModel.h"
#include "libobd/Dtc.h"

#include <QObject>
#include <QString>

#include <vector>

namespace Obd {
class DtcListViewDataModel;
}

namespace Harmattan {

class ConnectionManager;

// What the stored and the pending code pages share: a list of the trouble codes that the data model holds for
// the first ECU, published to QML under one name. While a page is attached the list mirrors the data model's
// list: filled when the page comes, replaced after each successful read, emptied on disconnection; a failed
// read leaves the rows shown. With no page attached it is empty.
//
// An empty list is shown as no codes reported only when the data model read it so: "listModelState" is the
// data model's state of the list (Obd::DtcDataModel::CodesState), and the page says, while it shows no row,
// whether the codes were read, are not read (and with no connection open, that one must be opened), are being
// read or are not known (their read failed, or was cut off by the loss of the connection).
//
// Page properties written: "listModelCount" (int, the rows shown), "listModelState" (int, a CodesState) and
// "connectionStatus" (the lamp). The page sends no signals; only its destroyed() is heard.
//
// Owned by the GUI thread, where the data model's and the manager's signals arrive. The manager and the data
// model are not owned; the list model is a QObject child.
class DtcCodeListViewModel : public PageViewModel
{
    Q_OBJECT

public:
    // Publishes the list under the name given at construction.
    void init(QQmlContext *context) override;

    Obd::DtcListViewDataModel *listModel() const { return m_listModel; }

protected:
    using Updated = void (Obd::DtcDataModel::*)(bool);
    using Codes = void (Obd::DtcDataModel::*)(std::vector<Obd::Dtc> &) const;
    using State = Obd::DtcDataModel::CodesState (Obd::DtcDataModel::*)() const;

    // updated: the data model's signal after a read of the list; codes and state: its getters of the list.
    DtcCodeListViewModel(const QString &contextName, ConnectionManager *connectionManager, Obd::DtcDataModel *dataModel,
                         Updated updated, Codes codes, State state, QObject *parent);

private slots:
    void updateView();
    void onCodesUpdated(bool success);
    void showState();

private:
    void attachPage(QObject *page) override;
    void detachPage() override;
    void onDisconnected() override;

    QString m_contextName;
    Obd::DtcDataModel *m_dataModel;
    Codes m_codes;
    State m_state;
    Obd::DtcListViewDataModel *m_listModel;
};

} // namespace Harmattan
