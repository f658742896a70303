#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>

class QAbstractItemModel;
class QSortFilterProxyModel;

namespace Obd {
class DtcListViewDataModel;
}

namespace Harmattan {

// The browse page of the DTC database (DtcBrowseView.qml): every code of the compiled-in table whose first
// letter is one of those switched on (B body, C chassis, P powertrain, U network), whatever digits follow:
// "B00A0" is a B code like "B0001".
//
// The page shows a filter over a source list that holds the whole table while a page is shown and nothing
// otherwise. Each new page starts with all four letters checked, so the letters are switched back on when a
// page is attached: the list a reopened page shows always matches its buttons.
//
// Page properties written: "listModelCount" (the rows shown). Page signals: bodyChanged(bool),
// chassisChanged(bool), powertrainChanged(bool), undefinedChanged(bool), each with the button's new state.
//
// Owned by the GUI thread; every member runs there. No lock.
class DtcBrowseViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    explicit DtcBrowseViewModel(QObject *parent = nullptr);

    // Publishes the filtered list as "dtcBrowseListModel".
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

    // The filtered list the page shows.
    QAbstractItemModel *listModel() const;

private slots:
    void onViewShown();
    void onViewDestroyed(QObject *page);
    void onBodyChanged(bool checked);
    void onChassisChanged(bool checked);
    void onPowertrainChanged(bool checked);
    void onUndefinedChanged(bool checked);
    void onProxyDataChanged();

private:
    void applyLetters();

    QObject *m_view = nullptr;
    Obd::DtcListViewDataModel *m_sourceList;
    QSortFilterProxyModel *m_proxy;
    bool m_body = true;
    bool m_chassis = true;
    bool m_powertrain = true;
    bool m_undefined = true;
};

} // namespace Harmattan
