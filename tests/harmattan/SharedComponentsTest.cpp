/*
 * Drives QML pages through a test scene and checks what their shared parts show and do: a status
 * lamp, header texts, a caption band, list rows and stacked selection items. Each test builds its
 * own QuickScene, loads it, looks items up by name, then sets page properties or sends pointer
 * input and reads the result back from item properties. The load must come before any lookup, and
 * pointers are verified first because QVERIFY leaves the test function on failure. Where an effect
 * arrives later, through an animation, a delayed press or late row creation, the test polls with
 * QTRY_VERIFY instead of checking once.
 */
#include "tests/harmattan/support/QuickScene.h"

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using VelomirTest::QuickScene;

namespace {

// Gives null when the object found is not a visual item, so callers verify the result before using
// it.
QQuickItem *child(QObject *from, const QString &name)
{
    return qobject_cast<QQuickItem *>(QuickScene::find(from, name));
}

// The first visual descendant of a type, in depth-first order.
QQuickItem *descendantOfType(QQuickItem *from, const char *className)
{
    // Walks childItems(), the visual tree, which can differ from the QObject ownership tree. Each
    // child is tested before its own subtree, and that subtree is finished before the next sibling
    // is looked at.
    for (QQuickItem *item : from->childItems()) {
        // Matching by class name needs no private Qt Quick header. It also accepts subclasses, so
        // an item whose QML type is derived from QQuickText still counts as "QQuickText".
        if (item->inherits(className)) {
            return item;
        }
        if (QQuickItem *found = descendantOfType(item, className)) {
            return found;
        }
    }
    return nullptr;
}

// Reads the colour through the property system, because the item types are known here only as
// QObject. An object with no "color" property yields an invalid QColor, which does not equal any
// colour the tests expect.
QColor colourOf(QObject *item)
{
    return item->property("color").value<QColor>();
}

} // namespace

class SharedComponentsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function, and again before each data row.
    void init() { QuickScene::failOnWarnings(); }

    void lampFollowsConnectionStatus_data();
    void lampFollowsConnectionStatus();
    void lampHiddenWithoutShowConnectionStatus();
    void subtitleShowsBesideTitleOnlyWhenSet();
    void listStartsBelowCaptionBand();
    void informationRowPressedLook();
    void informationRowWithoutSubtitleKeepsBaseHeight();
    void velListItemReleaseSelection_data();
    void velListItemReleaseSelection();
    void selectionItemSubtitleAndClick();
    void screenshotsOfComponentPages();
};

void SharedComponentsTest::lampFollowsConnectionStatus_data()
{
    // Each row is a sequence of values written one after another, so it tests the transitions and
    // not just the last value. The column type must be the same as the one named in QFETCH.
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("blinking");
    QTest::newRow("fresh page, 0") << QList<int> { 0 } << QStringLiteral("red") << false;
    QTest::newRow("attempt") << QList<int> { 1 } << QStringLiteral("yellow") << true;
    QTest::newRow("attempt, then connected") << QList<int> { 1, 2 } << QStringLiteral("green") << false;
    QTest::newRow("connected, then lost") << QList<int> { 1, 2, 0 } << QStringLiteral("red") << false;
    QTest::newRow("attempt, then failed") << QList<int> { 1, 0 } << QStringLiteral("red") << false;
    // Values other than 0, 1 and 2 must leave the lamp as it was: after 1 it is yellow and
    // blinking, and 7 changes neither. In the next row, -1 leaves the green set by 2.
    QTest::newRow("other value keeps blinking") << QList<int> { 1, 7 } << QStringLiteral("yellow") << true;
    QTest::newRow("other value keeps green") << QList<int> { 2, -1 } << QStringLiteral("green") << false;
}

void SharedComponentsTest::lampFollowsConnectionStatus()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QString, colour);
    QFETCH(bool, blinking);
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.find(QStringLiteral("mainView"));
    QQuickItem *lamp = child(page, QStringLiteral("connectionLamp"));
    // Kept as a plain QObject because only its "running" property is needed; child() would give
    // null for anything that is not a visual item.
    QObject *blink = QuickScene::find(page, QStringLiteral("lampBlink"));
    QVERIFY(lamp);
    QVERIFY(blink);
    QVERIFY(lamp->isVisible());

    for (int status : statuses) {
        // setProperty() returns false when the object declares no such property, so a renamed QML
        // property fails here instead of silently becoming a dynamic one.
        QVERIFY(page->setProperty("connectionStatus", status));
        if (status == 1) {
            // Let the blink dim the lamp, so that stopping it must restore the opacity.
            QTRY_VERIFY(lamp->opacity() < 0.9);
        }
    }

    // Names are resolved by QColor, where "green" is #008000, unlike Qt::green, which is #00ff00.
    QCOMPARE(colourOf(lamp), QColor(colour));
    QCOMPARE(blink->property("running").toBool(), blinking);
    // While the blink runs the opacity is at some point between its extremes, so an exact value
    // can be expected only once it has stopped.
    if (!blinking) {
        QCOMPARE(lamp->opacity(), 1.0);
    }
}

void SharedComponentsTest::lampHiddenWithoutShowConnectionStatus()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ItemsTestPage.qml"));
    QVERIFY(page);
    QQuickItem *lamp = child(page, QStringLiteral("connectionLamp"));
    QVERIFY(lamp);

    // A connected status is set while the lamp is hidden, which shows that the status alone does
    // not reveal it; only the flag set next does.
    QVERIFY(page->setProperty("connectionStatus", 2));
    QVERIFY(!lamp->isVisible());
    QVERIFY(page->setProperty("showConnectionStatus", true));
    QTRY_VERIFY(lamp->isVisible());
}

void SharedComponentsTest::subtitleShowsBesideTitleOnlyWhenSet()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.find(QStringLiteral("mainView"));
    QQuickItem *title = child(page, QStringLiteral("headerTitle"));
    QQuickItem *subtitle = child(page, QStringLiteral("headerSubtitle"));
    QVERIFY(title);
    QVERIFY(subtitle);
    QVERIFY(!subtitle->isVisible());

    // The same page object is changed in place, so this covers the subtitle appearing and, further
    // down, disappearing again without a reload.
    QVERIFY(page->setProperty("viewSubtitle", QStringLiteral("ECU")));
    QVERIFY(subtitle->isVisible());
    // The gap is 16 units after the title's right edge: a title at x 10 that is 100 wide puts the
    // subtitle at 126. The comparison relies on both items being positioned in the same coordinate
    // system.
    QCOMPARE(subtitle->x(), title->x() + title->width() + 16);
    // Smaller than the title and sitting low beside it, not overlapping it.
    QVERIFY(subtitle->height() < title->height());
    QVERIFY(subtitle->y() + subtitle->height() <= title->y() + title->height());

    QVERIFY(page->setProperty("viewSubtitle", QString()));
    QVERIFY(!subtitle->isVisible());
}

void SharedComponentsTest::listStartsBelowCaptionBand()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ShellTestPage.qml"));
    QVERIFY(page);
    QQuickItem *caption = child(page, QStringLiteral("caption"));
    QQuickItem *list = child(page, QStringLiteral("list"));
    QVERIFY(caption);
    QVERIFY(list);
    QQuickItem *text = descendantOfType(caption, "QQuickText");
    QVERIFY(text);
    // The caption has to wrap for this test to mean anything: with a single line, a band of fixed
    // height could pass the height check below.
    QVERIFY(text->property("lineCount").toInt() >= 2);

    // The band follows its text with 32 units to spare, so a text 50 high needs a band of 82.
    QCOMPARE(caption->height(), text->height() + 32);
    // Both edges are mapped to scene coordinates, because y() is relative to the parent and the
    // two items need not share one. Equality rules out a gap as well as an overlap.
    QCOMPARE(list->mapToScene(QPointF(0, 0)).y(), caption->mapToScene(QPointF(0, caption->height())).y());
}

void SharedComponentsTest::informationRowPressedLook()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ShellTestPage.qml"));
    QVERIFY(page);
    QQuickItem *row = nullptr;
    // The lookup sits inside the macro so that it is repeated until the row exists. The extra
    // parentheses make the assignment's result the tested value.
    QTRY_VERIFY((row = child(page, QStringLiteral("infoRow0"))));
    QQuickItem *pressedBackground = descendantOfType(row, "QQuickBorderImage");
    QQuickItem *title = QuickScene::textShowing(row, QStringLiteral("Scantool"));
    QQuickItem *subTitle = QuickScene::textShowing(row, QStringLiteral("ELM327 v1.5"));
    QVERIFY(pressedBackground);
    QVERIFY(title);
    QVERIFY(subTitle);
    // The unpressed state is checked first, so that the waits below prove a change and cannot be
    // met by a look that was there from the start.
    QVERIFY(!pressedBackground->isVisible());
    QCOMPARE(colourOf(title), QColor(Qt::white));

    // The list delays presses, so the pressed look comes a moment after the finger.
    scene.press(row);
    QTRY_VERIFY(pressedBackground->isVisible());
    // Compared once, without polling: the text colours must already have switched when the
    // background becomes visible.
    QCOMPARE(colourOf(title), QColor(Qt::black));
    QCOMPARE(colourOf(subTitle), QColor(Qt::black));

    scene.release(row);
    QTRY_VERIFY(!pressedBackground->isVisible());
    QCOMPARE(colourOf(title), QColor(Qt::white));
    QCOMPARE(colourOf(subTitle), QColor(Qt::white));
}

void SharedComponentsTest::informationRowWithoutSubtitleKeepsBaseHeight()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ShellTestPage.qml"));
    QVERIFY(page);
    QQuickItem *withSubtitle = nullptr;
    QQuickItem *withoutSubtitle = nullptr;
    QTRY_VERIFY((withSubtitle = child(page, QStringLiteral("infoRow0"))));
    QTRY_VERIFY((withoutSubtitle = child(page, QStringLiteral("infoRow1"))));

    // Written as 55.0 because QCOMPARE needs both sides to have the same type, and height() is a
    // qreal.
    QCOMPARE(withoutSubtitle->height(), 55.0);
    QVERIFY(withSubtitle->height() > 55.0);
}

void SharedComponentsTest::velListItemReleaseSelection_data()
{
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<bool>("initiallySelected");
    QTest::addColumn<int>("releases");
    QTest::addColumn<bool>("selected");
    // On a selectable row each release flips the state: from false, three releases give true,
    // false, true.
    QTest::newRow("selectable, one release") << true << false << 1 << true;
    QTest::newRow("selectable, two releases") << true << false << 2 << false;
    QTest::newRow("selectable, three releases") << true << false << 3 << true;
    QTest::newRow("not selectable, one release") << false << false << 1 << false;
    // A release on a row that is not selectable leaves it unselected even if it began selected, so
    // this is a reset and not merely an ignored click.
    QTest::newRow("not selectable but selected, one release") << false << true << 1 << false;
    QTest::newRow("not selectable, two releases") << false << false << 2 << false;
}

void SharedComponentsTest::velListItemReleaseSelection()
{
    QFETCH(bool, selectable);
    QFETCH(bool, initiallySelected);
    QFETCH(int, releases);
    QFETCH(bool, selected);
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ItemsTestPage.qml"));
    QVERIFY(page);
    QQuickItem *row = child(page, QStringLiteral("codeRow"));
    QVERIFY(row);
    QVERIFY(row->setProperty("selectable", selectable));
    QVERIFY(row->setProperty("selected", initiallySelected));
    // The string form of the signal is used because it is looked up at run time on the QML object,
    // for which this code has no C++ class to name.
    QSignalSpy clicked(row, SIGNAL(clicked()));

    for (int i = 0; i < releases; ++i) {
        scene.click(row);
    }

    QCOMPARE(row->property("selected").toBool(), selected);
    // One clicked() is expected per release in every row, including those where the item is not
    // selectable.
    QCOMPARE(clicked.count(), releases);
}

void SharedComponentsTest::selectionItemSubtitleAndClick()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ItemsTestPage.qml"));
    QVERIFY(page);
    QQuickItem *lower = child(page, QStringLiteral("lowerSelection"));
    QQuickItem *upper = child(page, QStringLiteral("upperSelection"));
    QVERIFY(lower);
    QVERIFY(upper);

    // Both items contain a part with this same name, so each search starts from the item itself
    // and not from the page.
    QVERIFY(child(lower, QStringLiteral("selectionSubTitle"))->isVisible());
    QVERIFY(!child(upper, QStringLiteral("selectionSubTitle"))->isVisible());
    // Stacked: the upper one ends where the lower one begins, the lower one on the frame's bottom.
    QCOMPARE(upper->y() + upper->height(), lower->y());

    QSignalSpy clicked(upper, SIGNAL(clicked()));
    scene.click(upper);
    QCOMPARE(clicked.count(), 1);
}

void SharedComponentsTest::screenshotsOfComponentPages()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *list = scene.loadView(QStringLiteral("ShellTestPage.qml"));
    QVERIFY(list);
    // The page is put in its fullest state, with subtitle and connected lamp, before the picture
    // is taken.
    QVERIFY(list->setProperty("viewSubtitle", QStringLiteral("ECU")));
    QVERIFY(list->setProperty("connectionStatus", 2));
    // An empty result counts as a failed save; the picture's content is not compared with
    // anything.
    QVERIFY(!scene.saveScreenshot(QStringLiteral("components-list")).isEmpty());

    QVERIFY(scene.loadView(QStringLiteral("ItemsTestPage.qml")));
    QVERIFY(!scene.saveScreenshot(QStringLiteral("components-items")).isEmpty());
}

// Supplies main(). The .moc include that follows is needed because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(SharedComponentsTest)
#include "SharedComponentsTest.moc"
