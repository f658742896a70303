#pragma once

#include "harmattan/IViewModel.h"

#include <QObject>

namespace Harmattan {

class NavigationModel;

// The menu page of the DTC database (DtcDatabaseView.qml): a picture and two selections that open the search
// page and the browse page.
//
// Page properties written: "image" (the picture's URL). Page signals: showSearchView(), showBrowseView().
//
// Owned by the GUI thread; every member runs there. The navigation model is not owned and outlives this object.
class DtcDatabaseViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    explicit DtcDatabaseViewModel(NavigationModel *navigation, QObject *parent = nullptr);

    // The menu page has no list: publishes nothing.
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

private slots:
    void onViewDestroyed(QObject *page);
    void onShowSearchView();
    void onShowBrowseView();

private:
    QObject *m_view = nullptr;
    NavigationModel *m_navigation;
};

} // namespace Harmattan
