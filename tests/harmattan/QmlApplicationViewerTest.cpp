/*
 * Tests a QML viewer in its two forms: wrapping a QQuickView it is given, or being the view itself
 * when it gets none. In both, view() names the window that the calls act on. The tests load a main
 * file from a temporary program folder, then check turning, full-screen display and closing when
 * the engine quits, and that a wrapped view lives on without its wrapper. The lookup of files
 * relative to the program is tested apart from this, through the static resolvePath().
 */
#include "harmattan/QmlApplicationViewer.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Harmattan::QmlApplicationViewer;

namespace {

// A program folder and what lies beside it:
//     <root>/bin/            the program's folder
//     <root>/qml/main.qml    a main file
//     <root>/imports/        an import folder
struct Installation
{
    // Lays out the folders and the main file, and sets ok only if each step worked. A failure is
    // reported in no other way, so a test must check ok before it uses the paths.
    Installation()
    {
        // isValid() comes first: if there is no temporary folder, the rest is skipped and nothing
        // is created elsewhere.
        ok = root.isValid() && QDir(root.path()).mkpath(QStringLiteral("bin"))
                && QDir(root.path()).mkpath(QStringLiteral("qml"))
                && QDir(root.path()).mkpath(QStringLiteral("imports"));
        // Closed and flushed when the constructor ends, so a view can load the whole file
        // afterwards.
        QFile main(root.filePath(QStringLiteral("qml/main.qml")));
        ok = ok && main.open(QIODevice::WriteOnly)
                && main.write("import QtQuick\nItem { objectName: \"mainItem\"; width: 100; height: 50 }\n") > 0;
    }

    QString bin() const { return root.filePath(QStringLiteral("bin")); }
    QString mainFile() const { return root.filePath(QStringLiteral("qml/main.qml")); }

    // Removes the folder with all it holds when the installation goes out of scope.
    QTemporaryDir root;
    bool ok = false;
};

} // namespace

class QmlApplicationViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void resolvePath_data();
    void resolvePath();
    void lockOrientation_data();
    void lockOrientation();
    void wrappingViewerDrivesTheView();
    void destroyingAWrappingViewerLeavesTheViewAlive();
    void viewerOfItsOwn();
    void newViewerWrapsALauncherView();
};

void QmlApplicationViewerTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void QmlApplicationViewerTest::resolvePath_data()
{
    QTest::addColumn<QString>("path");
    // Relative to the temporary root; a leading "=" means the path as given.
    QTest::addColumn<QString>("resolved");
    // The expected path keeps the "bin/.." part: for a root of /tmp/x the result is
    // /tmp/x/bin/../qml/main.qml, joined but not simplified.
    QTest::newRow("a file beside the program") << "qml/main.qml"
                                               << "bin/../qml/main.qml";
    QTest::newRow("a folder beside the program") << "imports"
                                                 << "bin/../imports";
    QTest::newRow("nothing of that name") << "qml/other.qml"
                                          << "=qml/other.qml";
    // The joined path would be the folder above the program, which exists, so a mere check for
    // existence would wrongly accept it.
    QTest::newRow("empty: not the folder above the program") << ""
                                                             << "=";
    // Here too the joined path would name an existing file, so an absolute path must be recognised
    // before any joining.
    QTest::newRow("absolute: not a file below the folder above") << "/qml/main.qml"
                                                                 << "=/qml/main.qml";
}

void QmlApplicationViewerTest::resolvePath()
{
    QFETCH(QString, path);
    QFETCH(QString, resolved);
    Installation installation;
    QVERIFY(installation.ok);
    // "=qml/other.qml" becomes "qml/other.qml" and a lone "=" becomes the empty path; a text
    // without the sign gets the temporary root in front.
    const QString expected = resolved.startsWith(QLatin1Char('='))
            ? resolved.mid(1)
            : installation.root.path() + QLatin1Char('/') + resolved;
    QCOMPARE(QmlApplicationViewer::resolvePath(path, installation.bin()), expected);
}

void QmlApplicationViewerTest::lockOrientation_data()
{
    QTest::addColumn<bool>("wraps");
    QTest::addColumn<QSize>("before");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("after");
    QTest::addColumn<Qt::ScreenOrientation>("reported");
    const QSize portrait(480, 854);
    const QSize landscape(854, 480);
    QTest::newRow("0 locks portrait") << true << landscape << 0 << portrait << Qt::PortraitOrientation;
    QTest::newRow("0 keeps portrait") << true << portrait << 0 << portrait << Qt::PortraitOrientation;
    QTest::newRow("1 locks landscape") << true << portrait << 1 << landscape << Qt::LandscapeOrientation;
    // In the rows from here to -1, a number other than 0 and 1 leaves the size alone and reports
    // the primary orientation.
    QTest::newRow("2 is automatic") << true << landscape << 2 << landscape << Qt::PrimaryOrientation;
    QTest::newRow("5 is automatic") << true << portrait << 5 << portrait << Qt::PrimaryOrientation;
    QTest::newRow("-1 is automatic") << true << landscape << -1 << landscape << Qt::PrimaryOrientation;
    QTest::newRow("the viewer of its own turns itself")
            << false << portrait << 1 << landscape << Qt::LandscapeOrientation;
}

void QmlApplicationViewerTest::lockOrientation()
{
    QFETCH(bool, wraps);
    QFETCH(QSize, before);
    QFETCH(int, orientation);
    QFETCH(QSize, after);
    QFETCH(Qt::ScreenOrientation, reported);
    // Declared before the viewer, so the view outlives the viewer that wraps it.
    QQuickView wrapped;
    QmlApplicationViewer viewer(wraps ? &wrapped : nullptr, nullptr);
    QQuickView *view = viewer.view();
    QCOMPARE(view == &wrapped, wraps);
    view->resize(before);
    // No row expects this orientation, so a lock that reports nothing cannot pass by chance.
    view->reportContentOrientationChange(Qt::InvertedPortraitOrientation);
    const QSize viewerBefore = viewer.size();

    viewer.lockOrientation(orientation);

    QCOMPARE(view->size(), after);
    QCOMPARE(view->contentOrientation(), reported);
    // A wrapping viewer is never shown: the view shown is the one that turns.
    if (wraps)
        QCOMPARE(viewer.size(), viewerBefore);
}

void QmlApplicationViewerTest::wrappingViewerDrivesTheView()
{
    Installation installation;
    QVERIFY(installation.ok);
    QQuickView view;
    QmlApplicationViewer viewer(&view, nullptr);
    // A plain QQuickView starts with the opposite mode, sizing itself to its root object, so
    // wrapping must have changed it.
    QCOMPARE(view.resizeMode(), QQuickView::SizeRootObjectToView);

    viewer.addImportFolder(installation.root.filePath(QStringLiteral("imports")));
    QVERIFY(view.engine()->importPathList().contains(installation.root.filePath(QStringLiteral("imports"))));
    viewer.setMainFile(installation.mainFile());
    QCOMPARE(viewer.mainFile(), installation.mainFile());
    QCOMPARE(view.source(), QUrl::fromLocalFile(installation.mainFile()));
    QCOMPARE(view.status(), QQuickView::Ready);
    QCOMPARE(view.rootObject()->objectName(), QStringLiteral("mainItem"));
    // The wrapper loads nothing into itself, although it knows the main file.
    QCOMPARE(viewer.source(), QUrl());

    viewer.showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.windowState(), Qt::WindowFullScreen);
    QVERIFY(!viewer.isVisible());
    // The root object follows the view's size.
    QTRY_COMPARE(view.rootObject()->width(), qreal(view.width()));

    // Qt.quit() of the view's QML closes the view.
    emit view.engine()->quit();
    QTRY_VERIFY(!view.isVisible());
}

void QmlApplicationViewerTest::destroyingAWrappingViewerLeavesTheViewAlive()
{
    Installation installation;
    QVERIFY(installation.ok);
    auto view = std::make_unique<QQuickView>();
    // These guards turn null if the viewer's destructor takes the view or its root object along.
    QPointer<QQuickView> guard(view.get());
    QPointer<QQuickItem> root;
    {
        // The block ends the viewer's life while the view is still on screen.
        QmlApplicationViewer viewer(view.get(), nullptr);
        viewer.setMainFile(installation.mainFile());
        root = view->rootObject();
        viewer.showOnScreen();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    QVERIFY(guard);
    QVERIFY(root);
    QVERIFY(view->isVisible());
    QCOMPARE(view->status(), QQuickView::Ready);
    // Still the view's own: its engine keeps closing it on quit.
    emit view->engine()->quit();
    QTRY_VERIFY(!view->isVisible());
}

void QmlApplicationViewerTest::viewerOfItsOwn()
{
    Installation installation;
    QVERIFY(installation.ok);
    QmlApplicationViewer viewer;
    // Built without a view to wrap, the viewer is its own view.
    QCOMPARE(viewer.view(), &viewer);
    viewer.setMainFile(installation.mainFile());
    QCOMPARE(viewer.status(), QQuickView::Ready);
    viewer.showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.windowState(), Qt::WindowFullScreen);
    emit viewer.engine()->quit();
    QTRY_VERIFY(!viewer.isVisible());
}

void QmlApplicationViewerTest::newViewerWrapsALauncherView()
{
    std::unique_ptr<QmlApplicationViewer> viewer(QmlApplicationViewer::newViewer());
    // The wrapper does not own the view it made, so the test has to take both.
    std::unique_ptr<QQuickView> view(viewer->view());
    QVERIFY(view.get() != viewer.get());
    QCOMPARE(view->resizeMode(), QQuickView::SizeRootObjectToView);
    QCOMPARE(viewer->parent(), nullptr);
    viewer.reset();
    // Reads from the view once more after its wrapper is gone.
    QCOMPARE(view->resizeMode(), QQuickView::SizeRootObjectToView);
}

QTEST_MAIN(QmlApplicationViewerTest)
#include "QmlApplicationViewerTest.moc"
