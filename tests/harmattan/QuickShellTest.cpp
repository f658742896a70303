/*
 * Loads the whole shell into a window and acts as its user: it taps icons, menu entries and rows,
 * opens pages through loadView() and leaves them with the back icon. Each test makes its own
 * scene, and the tests that need the main page's rows publish a model to QML as a context
 * property. The effects are read from the page stack, the window size, signal spies and the pixels
 * of grabbed frames.
 */
#include "harmattan/Theme.h"
#include "tests/harmattan/support/QuickScene.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using VelomirTest::QuickScene;

namespace {

// Values of DialogStatus.
constexpr int dialogOpen = 1;
constexpr int dialogClosed = 3;

// The four rows the main view model publishes as "mainViewDataModel".
std::unique_ptr<QStandardItemModel> mainRows()
{
    auto model = std::make_unique<QStandardItemModel>();
    // QML knows the roles by these names alone, for example role 33 as "title". The numbers only
    // have to match those given to setData() below.
    model->setItemRoleNames({ { 33, "title" }, { 34, "subtitle" }, { 35, "image" } });
    const char *rows[][3] = {
        { "Trouble Codes", "Engine Diagnostic Trouble Codes", "qrc:///mil_off.png" },
        { "DTC Database", "Diagnostic Trouble Code Database", "qrc:///search.png" },
        { "Dashboard", "Visual gauges and counters", "qrc:///monitoring.png" },
        { "Information", "Information about scantool, ECU, etc.", "qrc:///information.png" },
    };
    for (const auto &row : rows) {
        auto *item = new QStandardItem();
        item->setData(QString::fromLatin1(row[0]), 33);
        item->setData(QString::fromLatin1(row[1]), 34);
        item->setData(QString::fromLatin1(row[2]), 35);
        // The model takes ownership of the item.
        model->appendRow(item);
    }
    return model;
}

// Needs a loaded scene, since the page stack is a property of its root object.
QQuickItem *pageStackOf(QuickScene &scene)
{
    return qvariant_cast<QQuickItem *>(scene.root()->property("pageStack"));
}

QQuickItem *currentPage(QuickScene &scene)
{
    return qvariant_cast<QQuickItem *>(pageStackOf(scene)->property("currentItem"));
}

// The colour the window shows at the centre of an item.
QColor shownColour(const QImage &grab, QuickScene &scene, QQuickItem *item)
{
    // A single pixel is read, so anything lying over the item's centre would give its own colour
    // instead.
    return grab.pixelColor(scene.centreOf(item));
}

} // namespace

class QuickShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QuickScene::failOnWarnings(); }

    void shellLoadsAsPortraitWindowWithNamedObjects();
    void rowsPublishedAfterLoadAppear();
    void loadViewOfBadFileReturnsZero_data();
    void loadViewOfBadFileReturnsZero();
    void backIconPopsAndDestroysPage();
    void toolBarShowsTopPageTools();
    void landscapeLockTurnsWindow();
    void menuIconTogglesMenu();
    void menuItemEmitsItsSignalAndCloses_data();
    void menuItemEmitsItsSignalAndCloses();
    void disabledConnectionItemIgnoresClicks();
    void rowClickEmitsItsIndex_data();
    void rowClickEmitsItsIndex();
    void idleMainPageDrawsNoFrames();
    void screenshotsOfMainPage();
};

void QuickShellTest::shellLoadsAsPortraitWindowWithNamedObjects()
{
    // Made before the scene and so destroyed after it, which keeps the model alive as long as the
    // QML that shows it.
    auto rows = mainRows();
    QuickScene scene;
    scene.setContextProperty(QStringLiteral("mainViewDataModel"), rows.get());
    QVERIFY(scene.load());

    QVERIFY(scene.find(QStringLiteral("queryDialog")));
    QVERIFY(scene.find(QStringLiteral("infoBanner")));
    QQuickItem *mainView = scene.findItem(QStringLiteral("mainView"));
    QVERIFY(mainView);
    QCOMPARE(currentPage(scene), mainView);

    QCOMPARE(scene.view()->size(), QSize(480, 854));
    QCOMPARE(scene.root()->property("inPortrait").toBool(), true);
    // The status bar shows in portrait, so the page starts below it.
    QCOMPARE(mainView->mapToScene(QPointF(0, 0)).y(), 36.0);
    QVERIFY(scene.theme()->inverted());
}

void QuickShellTest::rowsPublishedAfterLoadAppear()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *list = QuickScene::listViewOf(scene.find(QStringLiteral("mainView")));
    QVERIFY(list);
    QCOMPARE(list->property("count").toInt(), 0);

    auto rows = mainRows();
    // Setting a context property after the load makes the bindings that use it evaluate again, so
    // the list fills without the page being reloaded.
    scene.setContextProperty(QStringLiteral("mainViewDataModel"), rows.get());
    QTRY_COMPARE(list->property("count").toInt(), 4);
}

void QuickShellTest::loadViewOfBadFileReturnsZero_data()
{
    QTest::addColumn<QString>("file");
    // A file that is not there and one that does not compile must look the same to the caller.
    QTest::newRow("missing file") << QStringLiteral("NoSuchView.qml");
    QTest::newRow("unknown type") << QStringLiteral("BrokenTestPage.qml");
}

void QuickShellTest::loadViewOfBadFileReturnsZero()
{
    QFETCH(QString, file);
    QuickScene scene;
    QVERIFY(scene.load());
    // Drops what the load of the shell logged, so the single message counted below comes from this
    // call.
    scene.clearMessages();

    QVariant page;
    // A QML function without declared types takes and returns QVariants, and invokeMethod() finds
    // it only with matching arguments.
    QVERIFY(QMetaObject::invokeMethod(scene.root(), "loadView", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, file)));

    // Failure is the number 0, not a null object. Cast to a QObject pointer it still gives null,
    // so C++ code can test the pointer alone.
    QCOMPARE(page.toInt(), 0);
    QCOMPARE(qvariant_cast<QObject *>(page), nullptr);
    QCOMPARE(scene.countMessages(QtDebugMsg, QStringLiteral("Error loading component:")), 1);
    // Only the main page is on the stack; the failed one was not pushed.
    QCOMPARE(pageStackOf(scene)->property("depth").toInt(), 1);
}

void QuickShellTest::backIconPopsAndDestroysPage()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QPointer<QObject> page = scene.loadView(QStringLiteral("ShellTestPage.qml"));
    QVERIFY(page);
    QCOMPARE(pageStackOf(scene)->property("depth").toInt(), 2);
    QSignalSpy destroyed(page.data(), &QObject::destroyed);

    QQuickItem *back = scene.findItem(QStringLiteral("backIcon"));
    QVERIFY(back);
    // A click goes to a place in the window, so the icon has to be showing there first.
    QTRY_VERIFY(back->isVisible());
    scene.click(back);

    // wait() counts only signals that arrive after it starts. The page must therefore still exist
    // when click() returns and be destroyed later, from the event loop.
    QVERIFY(destroyed.wait(5000));
    QVERIFY(page.isNull());
    QCOMPARE(pageStackOf(scene)->property("depth").toInt(), 1);
    QCOMPARE(currentPage(scene), scene.findItem(QStringLiteral("mainView")));
}

void QuickShellTest::toolBarShowsTopPageTools()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *menuIcon = scene.findItem(QStringLiteral("menuIcon"));
    QQuickItem *back = scene.findItem(QStringLiteral("backIcon"));
    QVERIFY(menuIcon);
    QVERIFY(back);
    QVERIFY(menuIcon->isVisible());
    QVERIFY(!back->isVisible());

    QPointer<QObject> page = scene.loadView(QStringLiteral("ShellTestPage.qml"));
    QVERIFY(page);
    QTRY_VERIFY(back->isVisible());
    // The tools of the covered page are hidden, not merely covered.
    QVERIFY(!menuIcon->isVisible());

    scene.click(back);
    QTRY_VERIFY(page.isNull());
    QVERIFY(menuIcon->isVisible());
    QVERIFY(!back->isVisible());
}

void QuickShellTest::landscapeLockTurnsWindow()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QPointer<QObject> page = scene.loadView(QStringLiteral("LandscapeTestPage.qml"));
    QVERIFY(page);

    // Opening the page is enough to turn the window: the test itself asks for no orientation. The
    // size changes through the window system, so it is waited for.
    QTRY_COMPARE(scene.view()->size(), QSize(854, 480));
    QTRY_COMPARE(scene.root()->property("inPortrait").toBool(), false);
    QCOMPARE(scene.root()->property("showStatusBar").toBool(), false);

    QQuickItem *back = scene.findItem(QStringLiteral("backIcon"));
    QTRY_VERIFY(back->isVisible());
    scene.click(back);
    QTRY_VERIFY(page.isNull());
    // Nothing but the page's removal undoes the lock.
    QTRY_COMPARE(scene.view()->size(), QSize(480, 854));
    QTRY_COMPARE(scene.root()->property("inPortrait").toBool(), true);
    QCOMPARE(scene.root()->property("showStatusBar").toBool(), true);
}

void QuickShellTest::menuIconTogglesMenu()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *menuIcon = scene.findItem(QStringLiteral("menuIcon"));
    QQuickItem *menu = scene.findItem(QStringLiteral("mainMenu"));
    QVERIFY(menuIcon);
    QVERIFY(menu);
    QCOMPARE(menu->property("status").toInt(), dialogClosed);

    scene.click(menuIcon);
    QCOMPARE(menu->property("status").toInt(), dialogOpen);
    QVERIFY(menu->isVisible());

    // The icon must still receive clicks while the menu is open, so the menu may not cover the
    // tool bar.
    scene.click(menuIcon);
    QCOMPARE(menu->property("status").toInt(), dialogClosed);
    QVERIFY(!menu->isVisible());
}

void QuickShellTest::menuItemEmitsItsSignalAndCloses_data()
{
    QTest::addColumn<QString>("item");
    // An index into the signatures listed in the test below; the two orders must match.
    QTest::addColumn<int>("signalIndex");
    QTest::newRow("connection") << QStringLiteral("connectionMenuItem") << 0;
    QTest::newRow("settings") << QStringLiteral("settingsMenuItem") << 1;
    QTest::newRow("about") << QStringLiteral("aboutMenuItem") << 2;
}

void QuickShellTest::menuItemEmitsItsSignalAndCloses()
{
    QFETCH(QString, item);
    QFETCH(int, signalIndex);
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *mainView = scene.find(QStringLiteral("mainView"));
    QQuickItem *menu = scene.findItem(QStringLiteral("mainMenu"));
    const char *signatures[]
            = { SIGNAL(connectionButtonClicked()), SIGNAL(settingsButtonClicked()), SIGNAL(aboutButtonClicked()) };
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *signature : signatures) {
        spies.push_back(std::make_unique<QSignalSpy>(mainView, signature));
        // A spy on a signal that does not exist would stay at 0 and pass for a silent one.
        QVERIFY(spies.back()->isValid());
    }

    scene.click(scene.findItem(QStringLiteral("menuIcon")));
    QCOMPARE(menu->property("status").toInt(), dialogOpen);
    scene.click(scene.findItem(item));

    for (int i = 0; i < 3; ++i) {
        // The two signals that do not belong to the entry must stay silent.
        QCOMPARE(spies[i]->count(), i == signalIndex ? 1 : 0);
    }
    QCOMPARE(menu->property("status").toInt(), dialogClosed);
}

void QuickShellTest::disabledConnectionItemIgnoresClicks()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *mainView = scene.find(QStringLiteral("mainView"));
    QQuickItem *item = scene.findItem(QStringLiteral("connectionMenuItem"));
    QQuickItem *menu = scene.findItem(QStringLiteral("mainMenu"));
    QSignalSpy clicked(mainView, SIGNAL(connectionButtonClicked()));

    QVERIFY(mainView->setProperty("buttonText", QStringLiteral("Close connection")));
    // The entry takes its text from the main page's property.
    QCOMPARE(item->property("text").toString(), QStringLiteral("Close connection"));
    QVERIFY(mainView->setProperty("buttonStatus", false));

    scene.click(scene.findItem(QStringLiteral("menuIcon")));
    scene.click(item);
    QCOMPARE(clicked.count(), 0);
    // A click on the disabled entry does not close the menu either, so the next click can reach
    // the entry without opening it again.
    QCOMPARE(menu->property("status").toInt(), dialogOpen);

    QVERIFY(mainView->setProperty("buttonStatus", true));
    scene.click(item);
    QCOMPARE(clicked.count(), 1);
}

void QuickShellTest::rowClickEmitsItsIndex_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first row") << 0;
    QTest::newRow("dashboard row") << 2;
    QTest::newRow("last row") << 3;
}

void QuickShellTest::rowClickEmitsItsIndex()
{
    QFETCH(int, row);
    auto rows = mainRows();
    QuickScene scene;
    scene.setContextProperty(QStringLiteral("mainViewDataModel"), rows.get());
    QVERIFY(scene.load());
    QObject *mainView = scene.find(QStringLiteral("mainView"));
    QQuickItem *list = QuickScene::listViewOf(mainView);
    // The delegate can be fetched only once the list has its rows.
    QTRY_COMPARE(list->property("count").toInt(), 4);
    QQuickItem *delegate = QuickScene::delegateAt(list, row);
    QVERIFY(delegate);
    QSignalSpy clicked(mainView, SIGNAL(clicked(int)));

    scene.click(delegate);

    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), row);
}

void QuickShellTest::idleMainPageDrawsNoFrames()
{
    auto rows = mainRows();
    QuickScene scene;
    scene.setContextProperty(QStringLiteral("mainViewDataModel"), rows.get());
    QVERIFY(scene.load());
    QObject *mainView = scene.find(QStringLiteral("mainView"));
    QTRY_COMPARE(QuickScene::listViewOf(mainView)->property("count").toInt(), 4);
    QSignalSpy frames(scene.view(), &QQuickWindow::frameSwapped);
    // The frame that shows the rows may still be due.
    QQuickTest::qWaitForPolish(scene.view());
    QVERIFY(scene.waitForAnimationTicks(3));
    frames.clear();

    // Disconnected and untouched nothing animates, so the window is not redrawn: the process stays idle. A
    // running animation would have asked for a frame at each of these ticks.
    QVERIFY(scene.waitForAnimationTicks(3));
    QCOMPARE(frames.count(), 0);

    // The same watch sees the blinking lamp, so it would see any other animation.
    QVERIFY(mainView->setProperty("connectionStatus", 1));
    QVERIFY(scene.waitForAnimationTicks(3));
    // At least one frame must fall within the three ticks. Frames may lag behind the animation, so
    // the rest are waited for.
    QVERIFY(frames.count() >= 1);
    QTRY_VERIFY(frames.count() >= 3);
}

// Saves a picture of the main page in five states: disconnected, connected, with the menu, with
// the banner and with the dialog. The lamp's colour is checked in the first two; for the others it
// is enough that a picture was saved.
void QuickShellTest::screenshotsOfMainPage()
{
    auto rows = mainRows();
    QuickScene scene;
    scene.setContextProperty(QStringLiteral("mainViewDataModel"), rows.get());
    QVERIFY(scene.load());
    QObject *mainView = scene.find(QStringLiteral("mainView"));
    QQuickItem *lamp = qobject_cast<QQuickItem *>(QuickScene::find(mainView, QStringLiteral("connectionLamp")));
    QVERIFY(lamp);
    QTRY_COMPARE(QuickScene::listViewOf(mainView)->property("count").toInt(), 4);

    // grabWindow() renders the present state itself, so there is no need to wait for a frame after
    // a property has changed.
    QImage grab = scene.view()->grabWindow();
    QVERIFY(!scene.saveScreenshot(QStringLiteral("main-disconnected")).isEmpty());
    QColor shown = shownColour(grab, scene, lamp);
    // The limits leave room for shading but keep colours apart: pure red (255, 0, 0) passes, while
    // yellow (255, 255, 0) fails on its green part.
    QVERIFY2(shown.red() > 200 && shown.green() < 60, qPrintable(shown.name()));

    mainView->setProperty("connectionStatus", 2);
    mainView->setProperty("buttonText", QStringLiteral("Close connection"));
    grab = scene.view()->grabWindow();
    QVERIFY(!scene.saveScreenshot(QStringLiteral("main-connected")).isEmpty());
    shown = shownColour(grab, scene, lamp);
    QVERIFY2(shown.green() > 100 && shown.red() < 60, qPrintable(shown.name()));

    scene.click(scene.findItem(QStringLiteral("menuIcon")));
    QVERIFY(!scene.saveScreenshot(QStringLiteral("main-menu")).isEmpty());
    // Closes the menu again, so it does not show in the next picture.
    scene.click(scene.findItem(QStringLiteral("menuIcon")));

    QObject *banner = scene.find(QStringLiteral("infoBanner"));
    banner->setProperty("text", QStringLiteral("Connectivity suddenly lost"));
    // Long enough for the banner to stay up while its picture is taken; hide() then removes it
    // without waiting for the time to pass.
    banner->setProperty("timeout", 4000);
    QVERIFY(QMetaObject::invokeMethod(banner, "show"));
    QVERIFY(!scene.saveScreenshot(QStringLiteral("main-banner")).isEmpty());
    QVERIFY(QMetaObject::invokeMethod(banner, "hide"));

    QObject *dialog = scene.find(QStringLiteral("queryDialog"));
    dialog->setProperty("titleText", QStringLiteral("Clear diagnostic info?"));
    dialog->setProperty("message",
                        QStringLiteral("Clearing the diagnostic info will:\n -reset Check Engine Light\n -clear "
                                       "diagnostic trouble codes\n\nIn addition, your vehicle may run poorly."));
    dialog->setProperty("acceptButtonText", QStringLiteral("Clear Codes"));
    dialog->setProperty("rejectButtonText", QStringLiteral("Cancel"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
    QVERIFY(!scene.saveScreenshot(QStringLiteral("main-dialog")).isEmpty());
}

QTEST_MAIN(QuickShellTest)
#include "QuickShellTest.moc"
