/*
 * Allocates the application and a window that stretches its root QML item to fit.
 */
#include "harmattan/Launcher.h"

#include <QGuiApplication>
#include <QQuickView>

namespace Harmattan {
namespace Launcher {

QGuiApplication *application(int &argc, char **argv)
{
    // Qt keeps using argc and argv, so both must outlive the application.
    return new QGuiApplication(argc, argv);
}

QQuickView *view()
{
    auto *view = new QQuickView();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    return view;
}

} // namespace Launcher
} // namespace Harmattan
