#pragma once

#include "harmattan/viewmodel/PageViewModel.h"

#include <QObject>

namespace Harmattan {

class NavigationModel;

// The menu page of the DTC database (DtcDatabaseView.qml): a picture and two selections that open the search
// page and the browse page.
//
// Page properties written: "image" (the picture's URL). Page signals: showSearchView(), showBrowseView().
//
// Owned by the GUI thread; every member runs there. The navigation model is not owned and outlives this object.
class DtcDatabaseViewModel : public PageViewModel
{
    Q_OBJECT

public:
    explicit DtcDatabaseViewModel(NavigationModel *navigation, QObject *parent = nullptr);

private slots:
    void onShowSearchView();
    void onShowBrowseView();

private:
    void attachPage(QObject *page) override;

    NavigationModel *m_navigation;
};

} // namespace Harmattan
