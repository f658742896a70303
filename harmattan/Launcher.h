#pragma once

class QGuiApplication;
class QQuickView;

namespace Harmattan {

// Hands the program its application and view objects. The caller owns both and deletes the view before the
// application.
namespace Launcher {

QGuiApplication *application(int &argc, char **argv);
QQuickView *view();

} // namespace Launcher
} // namespace Harmattan
