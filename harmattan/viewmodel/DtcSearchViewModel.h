#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>

class QAbstractItemModel;
class QSortFilterProxyModel;

namespace Obd {
class DtcListViewDataModel;
}

namespace Harmattan {

// The search page of the DTC database (DtcSearchView.qml): every code of the compiled-in table, narrowed to the
// rows whose code, description or system contains the text typed, ignoring case.
//
// The page shows a filter over a source list that holds the whole table while a page is shown and nothing
// otherwise. Each new page starts with an empty text and "Code" selected, so the filter is put back to that
// state when a page is attached: the list a reopened page shows always matches its field.
//
// Page properties written: "listModelCount" (the rows shown). Page signals: filterChanged(QString),
// fieldChanged(int) (0 code, 1 description, 2 system).
//
// Owned by the GUI thread; every member runs there. No lock.
class DtcSearchViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    explicit DtcSearchViewModel(QObject *parent = nullptr);

    // Publishes the filtered list as "dtcSearchListModel".
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

    // The filtered list the page shows.
    QAbstractItemModel *listModel() const;

private slots:
    void onViewShown();
    void onViewDestroyed(QObject *page);
    void onFilterChanged(const QString &filter);
    void onFieldChanged(int field);
    void onProxyDataChanged();

private:
    QObject *m_view = nullptr;
    Obd::DtcListViewDataModel *m_sourceList;
    QSortFilterProxyModel *m_proxy;
};

} // namespace Harmattan
