#pragma once

#include <QObject>
#include <QPointer>

#include <array>

namespace Harmattan {

class IViewModel;

// Opens a page by its view number: asks the QML root object's "loadView" to create and push the page file, then
// attaches the new page to the view model registered for that view. Each navigation model has its own table of
// view models, filled by the registration setters; a view model registered at any time is used from the next
// activation on.
//
// A view whose page is still alive is not opened again: a double tap on a menu row pushes one page, not two.
// The page counts as alive until its destroyed(), which the shell delivers after popping it.
//
// Owned by the GUI thread; every member runs there (loadView is called directly). Neither the root object nor
// the view models are owned.
class NavigationModel : public QObject
{
    Q_OBJECT

public:
    enum View {
        VIEW_MAIN = 0,
        VIEW_DTC = 1,
        VIEW_DTC_DATABASE = 2,
        VIEW_DASHBOARD = 3,
        VIEW_INFORMATION = 4,
        VIEW_STORED_DTC = 5,
        VIEW_PENDING_DTC = 6,
        VIEW_SCANTOOL_INFORMATION = 7,
        VIEW_ECU_INFORMATION = 8,
        VIEW_ABOUT = 9,
        VIEW_SETTINGS = 10,
        VIEW_BLUETOOTH_SEARCH = 11,
        VIEW_DTC_SEARCH = 12,
        VIEW_DTC_BROWSE = 13
    };
    Q_ENUM(View)

    static constexpr int VIEW_COUNT = 14;

    explicit NavigationModel(QObject *parent = nullptr);

    // The page file of a view, a bare name that the shell resolves beside its own file; empty outside the table.
    static QString fileName(View view);

    // The QML root object, which has the function "loadView(file)" returning the pushed page or 0.
    void setRoot(QObject *root);

    void setDtcViewModel(IViewModel *viewModel) { setViewModel(VIEW_DTC, viewModel); }
    void setStoredDtcViewModel(IViewModel *viewModel) { setViewModel(VIEW_STORED_DTC, viewModel); }
    void setPendingDtcViewModel(IViewModel *viewModel) { setViewModel(VIEW_PENDING_DTC, viewModel); }
    void setDtcDatabaseViewModel(IViewModel *viewModel) { setViewModel(VIEW_DTC_DATABASE, viewModel); }
    void setDtcSearchViewModel(IViewModel *viewModel) { setViewModel(VIEW_DTC_SEARCH, viewModel); }
    void setDtcBrowseViewModel(IViewModel *viewModel) { setViewModel(VIEW_DTC_BROWSE, viewModel); }
    void setInformationViewModel(IViewModel *viewModel) { setViewModel(VIEW_INFORMATION, viewModel); }
    void setScantoolInformationViewModel(IViewModel *viewModel) { setViewModel(VIEW_SCANTOOL_INFORMATION, viewModel); }
    void setEcuInformationViewModel(IViewModel *viewModel) { setViewModel(VIEW_ECU_INFORMATION, viewModel); }
    void setSettingsViewModel(IViewModel *viewModel) { setViewModel(VIEW_SETTINGS, viewModel); }
    void setBluetoothSearchViewModel(IViewModel *viewModel) { setViewModel(VIEW_BLUETOOTH_SEARCH, viewModel); }
    void setDashboardViewModel(IViewModel *viewModel) { setViewModel(VIEW_DASHBOARD, viewModel); }
    void setAboutViewModel(IViewModel *viewModel) { setViewModel(VIEW_ABOUT, viewModel); }

public slots:
    // Pushes the view's page and attaches it to the view model registered for the view, if any. A page that
    // fails to load, a missing root or one without "loadView" gives the ERROR record "Failed to create a view: "
    // and the view number, and no view model is called; a number outside the table gives an ERROR record and
    // loads nothing.
    void activateView(Harmattan::NavigationModel::View view);

private:
    void setViewModel(View view, IViewModel *viewModel);

    QPointer<QObject> m_root;
    std::array<IViewModel *, VIEW_COUNT> m_viewModels {};
    // The page last pushed for each view, null once it is destroyed.
    std::array<QPointer<QObject>, VIEW_COUNT> m_pages;
};

} // namespace Harmattan
