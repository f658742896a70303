#pragma once

#include <QQuickView>
#include <QString>

class QGuiApplication;
class QWindow;

namespace Harmattan {

// A convenience window for a QML application: either the view itself, or a driver of another view (the
// launcher's) that it wraps. It loads a main QML file and adds import folders found beside the installed
// program, fixes the orientation and shows the view full screen. Start-up does these steps itself with the
// launcher's objects; this class is for programs that want them in one place.
//
// A wrapped view is not owned: destroying the viewer leaves it alive and working.
//
// Orientation: Qt 6 has no orientation widget attributes (the phone's lock-portrait, lock-landscape and
// auto-orientation flags). The shell turns by the window's shape, as its landscape pages do (PageStackWindow.qml:
// 480 x 854 is portrait, 854 x 480 landscape, and inPortrait follows the shape), so a lock gives the driven view
// that shape and reports the matching content orientation; automatic orientation leaves the shape to the pages
// and reports the screen's primary orientation.
//
// GUI thread only.
class QmlApplicationViewer : public QQuickView
{
    Q_OBJECT

public:
    // Arguments of lockOrientation.
    enum ScreenOrientation {
        ScreenOrientationLockPortrait = 0,
        ScreenOrientationLockLandscape = 1,
        ScreenOrientationAuto = 2
    };
    Q_ENUM(ScreenOrientation)

    // The phone's screen, as the shell lays itself out.
    static constexpr int SCREEN_SHORT_SIDE = 480;
    static constexpr int SCREEN_LONG_SIDE = 854;

    // The application object from the launcher; the caller owns it.
    static QGuiApplication *newApplication(int &argc, char **argv);
    // A viewer without a parent that wraps a view from the launcher. The caller owns both: it deletes the viewer,
    // then view().
    static QmlApplicationViewer *newViewer();

    // Drives view (not owned; null: the viewer itself). The view's engine's quit() closes the view, and the view
    // sizes its root object to itself.
    QmlApplicationViewer(QQuickView *view, QWindow *parent);
    explicit QmlApplicationViewer(QWindow *parent = nullptr);
    ~QmlApplicationViewer() override;

    // The view driven: the wrapped one, or the viewer itself.
    QQuickView *view() const { return m_view; }
    // The resolved path of the main file; empty until setMainFile.
    QString mainFile() const { return m_mainFile; }

    // Loads the file (resolved as resolvePath does) into the view as a local file.
    void setMainFile(const QString &file);
    // Adds the folder (resolved as resolvePath does) to the import paths of the view's engine.
    void addImportFolder(const QString &path);
    // 0 (ScreenOrientationLockPortrait), 1 (ScreenOrientationLockLandscape), any other value automatic.
    void lockOrientation(int orientation);
    // Shows the view full screen.
    void showOnScreen();

    // "<the program's folder>/../<path>" when a file or folder of that name exists there, else the path as given.
    // An empty or absolute path is returned as given: it names nothing beside the program.
    static QString resolvePath(const QString &path);
    // The same beside another program folder.
    static QString resolvePath(const QString &path, const QString &applicationDir);

private:
    QQuickView *m_view;
    QString m_mainFile;
};

} // namespace Harmattan
