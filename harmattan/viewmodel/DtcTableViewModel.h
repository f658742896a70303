#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

#include <QObject>
#include <QString>

class QAbstractItemModel;
class QSortFilterProxyModel;

namespace Obd {
class DtcListViewDataModel;
}

namespace Harmattan {

// What the search and browse pages of the DTC database share: a filter over a source list that holds the whole
// compiled-in table while a page is shown and nothing otherwise, published to QML under one name. A new page
// starts with its controls in their first state, so the filter is put back to that state whenever a page is
// attached: the list a reopened page shows always matches its controls.
//
// Page property written: "listModelCount" (the rows shown). The subclass connects the page's own signals.
//
// Owned by the GUI thread; every member runs there. No lock.
class DtcTableViewModel : public PageViewModel
{
    Q_OBJECT

public:
    // Publishes the filtered list under the context property name given at construction.
    void init(QQmlContext *context) override;

    // The filtered list the page shows.
    QAbstractItemModel *listModel() const;

protected:
    DtcTableViewModel(const QString &contextName, QObject *parent);

    QSortFilterProxyModel *proxy() const;
    // Connects the page's control signals to the subclass.
    virtual void connectPage(QObject *page) = 0;
    // Puts the filter into the state of a new page's controls.
    virtual void resetFilter() = 0;

private slots:
    void onProxyDataChanged();

private:
    void attachPage(QObject *page) override;
    void detachPage() override;

    QString m_contextName;
    Obd::DtcListViewDataModel *m_sourceList;
    QSortFilterProxyModel *m_proxy;
};

} // namespace Harmattan
