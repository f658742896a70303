/*
 * Forwards the window operations to m_view, which the constructor settles for the object's
 * lifetime as either the view handed in or the viewer itself. File and folder names pass through
 * resolvePath() first, so the view and its engine get names already looked up beside the program.
 * Import folders have to be added before setMainFile(), because setting the source starts the load
 * that looks up the imports.
 */
#include "harmattan/QmlApplicationViewer.h"

#include "harmattan/Launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QUrl>

namespace Harmattan {

QGuiApplication *QmlApplicationViewer::newApplication(int &argc, char **argv)
{
    return Launcher::application(argc, argv);
}

QmlApplicationViewer *QmlApplicationViewer::newViewer()
{
    return new QmlApplicationViewer(Launcher::view(), nullptr);
}

QmlApplicationViewer::QmlApplicationViewer(QQuickView *view, QWindow *parent)
    : QQuickView(parent)
    , m_view(view != nullptr ? view : this)
{
    // The receiver is the driven view, not this object, so the connection outlives a deleted
    // viewer and a wrapped view still closes on quit().
    connect(m_view->engine(), &QQmlEngine::quit, m_view, &QWindow::close);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
}

QmlApplicationViewer::QmlApplicationViewer(QWindow *parent)
    : QmlApplicationViewer(nullptr, parent)
{ }

QmlApplicationViewer::~QmlApplicationViewer() = default;

void QmlApplicationViewer::setMainFile(const QString &file)
{
    m_mainFile = resolvePath(file);
    m_view->setSource(QUrl::fromLocalFile(m_mainFile));
}

void QmlApplicationViewer::addImportFolder(const QString &path)
{
    // The engine puts a newly added path first, so the folder added last is searched first.
    m_view->engine()->addImportPath(resolvePath(path));
}

void QmlApplicationViewer::lockOrientation(int orientation)
{
    // The view shown, not this object: a wrapping viewer is never shown itself.
    switch (orientation) {
    case ScreenOrientationLockPortrait:
        m_view->resize(SCREEN_SHORT_SIDE, SCREEN_LONG_SIDE);
        m_view->reportContentOrientationChange(Qt::PortraitOrientation);
        break;
    case ScreenOrientationLockLandscape:
        m_view->resize(SCREEN_LONG_SIDE, SCREEN_SHORT_SIDE);
        m_view->reportContentOrientationChange(Qt::LandscapeOrientation);
        break;
    default:
        m_view->reportContentOrientationChange(Qt::PrimaryOrientation);
        break;
    }
}

void QmlApplicationViewer::showOnScreen()
{
    m_view->showFullScreen();
}

QString QmlApplicationViewer::resolvePath(const QString &path)
{
    return resolvePath(path, QCoreApplication::applicationDirPath());
}

QString QmlApplicationViewer::resolvePath(const QString &path, const QString &applicationDir)
{
    // "dir/../" alone is the folder above the program, and "dir/..//etc/x" a file below it that the caller did
    // not name.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    // With the program in "/opt/app/bin", "qml/main.qml" becomes "/opt/app/bin/../qml/main.qml";
    // the ".." stays in the result.
    const QString candidate = QStringLiteral("%1/../%2").arg(applicationDir, path);
    return QFileInfo::exists(candidate) ? candidate : path;
}

} // namespace Harmattan
