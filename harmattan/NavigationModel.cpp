/*
 * Turns a view number into a page file, has the QML root load it and hands the page to the view's
 * model. The same number indexes the file names, open pages and view models, so the enum and the
 * name table must keep one order. A failed load records no page, so the view can be tried again.
 */
#include "harmattan/NavigationModel.h"

#include "harmattan/IViewModel.h"
#include "libobd/TrLog.h"

#include <QString>
#include <QVariant>

namespace Harmattan {

namespace {

// Indexed by the view number.
const char *const VIEW_FILES[NavigationModel::VIEW_COUNT] = {
    "MainView.qml",           "DtcView.qml",       "DtcDatabaseView.qml", "DashboardView.qml",
    "InformationView.qml",    "StoredDtcView.qml", "PendingDtcView.qml",  "ScantoolInformationView.qml",
    "EcuInformationView.qml", "AboutView.qml",     "SettingsView.qml",    "BluetoothSearchView.qml",
    "DtcSearchView.qml",      "DtcBrowseView.qml",
};

bool inTable(int view)
{
    return view >= 0 && view < NavigationModel::VIEW_COUNT;
}

} // namespace

NavigationModel::NavigationModel(QObject *parent)
    : QObject(parent)
{ }

QString NavigationModel::fileName(View view)
{
    return inTable(view) ? QString::fromLatin1(VIEW_FILES[view]) : QString();
}

void NavigationModel::setRoot(QObject *root)
{
    m_root = root;
}

void NavigationModel::setViewModel(View view, IViewModel *viewModel)
{
    // No range check here: the public setters pass only enum constants below VIEW_COUNT.
    m_viewModels[view] = viewModel;
}

void NavigationModel::activateView(View view)
{
    if (!inTable(view)) {
        OBD_TRACE(Obd::LL_ERROR) << "Not a view: " << static_cast<int>(view);
        return;
    }
    if (!m_pages[view].isNull()) {
        OBD_TRACE(Obd::LL_DEBUG) << "View already open: " << static_cast<int>(view);
        return;
    }

    // A QML function with untyped parameters takes and returns QVariant, so the file name is
    // wrapped in one; a plain QString argument would not match.
    QVariant result;
    QObject *page = nullptr;
    if (!m_root.isNull()
        && QMetaObject::invokeMethod(m_root.data(), "loadView", Q_RETURN_ARG(QVariant, result),
                                     Q_ARG(QVariant, QVariant(fileName(view))))) {
        // The shell answers the page object, or the number 0 when nothing was created.
        page = qvariant_cast<QObject *>(result);
    }
    if (page == nullptr) {
        OBD_TRACE(Obd::LL_ERROR) << "Failed to create a view: " << static_cast<int>(view);
        return;
    }

    // Recorded before setView(), so activating the same view again from there finds the page open
    // and returns.
    m_pages[view] = page;
    if (m_viewModels[view] != nullptr)
        m_viewModels[view]->setView(page);
}

} // namespace Harmattan
