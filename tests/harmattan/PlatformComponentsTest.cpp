/*
 * Exercises the banner, the query dialog, the menu, the button rows and the text field inside the
 * loaded shell. Each test makes its own scene and loads it before it looks items up by object
 * name; the rows and the field sit on a test page that loadView() opens. The tests then set
 * properties, call QML functions or send clicks and keys, and read the outcome from properties and
 * signal spies.
 */
#include "tests/harmattan/support/QuickScene.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using VelomirTest::QuickScene;

namespace {

// The numbers that the QML "status" property holds for an open and a closed dialog or menu. They
// are compared as plain integers, so they must follow the QML side.
constexpr int dialogOpen = 1;
constexpr int dialogClosed = 3;

// Returns null both when nothing has that name and when the object found is not a visual item.
QQuickItem *child(QObject *from, const QString &name)
{
    return qobject_cast<QQuickItem *>(QuickScene::find(from, name));
}

bool isChecked(QObject *button)
{
    return button->property("checked").toBool();
}

} // namespace

class PlatformComponentsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QuickScene::failOnWarnings(); }

    void bannerShowReplacesTextAndRestartsTime();
    void bannerHidesWhenTapped();
    void queryDialogAnswers_data();
    void queryDialogAnswers();
    void queryDialogCanBeAskedAgain();
    void menuClosesOnTapBesideIt();
    void exclusiveButtonRowKeepsOneChecked();
    void nonExclusiveButtonRowTogglesEachButton();
    void textFieldPlaceholderGivesWayToText();
};

// Shows the banner twice, at least 400 ms apart, with a time of 1500 ms. Counted from the second
// show it must stay for about 1500 ms; if the first timer kept running it would be gone after
// about 1100 ms, which is below the 1400 ms asked for at the end.
void PlatformComponentsTest::bannerShowReplacesTextAndRestartsTime()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *banner = scene.findItem(QStringLiteral("infoBanner"));
    QObject *text = QuickScene::find(banner, QStringLiteral("bannerText"));
    QVERIFY(banner);
    QVERIFY(text);
    QVERIFY(!banner->isVisible());
    constexpr int timeout = 1500;

    QElapsedTimer clock;
    clock.start();
    banner->setProperty("text", QStringLiteral("Turned Bluetooth on"));
    banner->setProperty("timeout", timeout);
    QVERIFY(QMetaObject::invokeMethod(banner, "show"));
    QVERIFY(banner->isVisible());
    QCOMPARE(text->property("text").toString(), QStringLiteral("Turned Bluetooth on"));

    // This wait runs the event loop, so the banner's timer keeps going as it would in use.
    QTRY_VERIFY(clock.elapsed() >= 400);
    // Once the banner has hidden itself, a second show would start it afresh and prove nothing
    // about a restart, so the test is skipped instead of failed.
    if (!banner->isVisible()) {
        QSKIP("the machine stalled past the banner's time before the second show");
    }
    banner->setProperty("text", QStringLiteral("Connectivity suddenly lost"));
    QVERIFY(QMetaObject::invokeMethod(banner, "show"));
    QElapsedTimer sinceSecondShow;
    // Started after show() has returned, so the time measured can fall slightly short of the
    // banner's own but never exceeds it at the start.
    sinceSecondShow.start();
    QCOMPARE(text->property("text").toString(), QStringLiteral("Connectivity suddenly lost"));

    // The upper limit is wide to allow for a slow machine; the exact demand is the lower one
    // below.
    QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), 20000);
    // Timers may fire a little early; a banner that kept the first show's time would hide 400 ms sooner.
    QVERIFY2(sinceSecondShow.elapsed() >= timeout - 100, qPrintable(QString::number(sinceSecondShow.elapsed())));
}

void PlatformComponentsTest::bannerHidesWhenTapped()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *banner = scene.findItem(QStringLiteral("infoBanner"));
    banner->setProperty("text", QStringLiteral("Check connection settings!"));
    QVERIFY(QMetaObject::invokeMethod(banner, "show"));
    QVERIFY(banner->isVisible());

    scene.click(banner);
    // Checked without waiting, so it is the tap that hides the banner and not its time running
    // out.
    QVERIFY(!banner->isVisible());
}

void PlatformComponentsTest::queryDialogAnswers_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("rejected");
    QTest::newRow("accept button") << QStringLiteral("acceptButton") << 1 << 0;
    QTest::newRow("reject button") << QStringLiteral("rejectButton") << 0 << 1;
    // An empty target stands for a click on the window itself, which has to count as a refusal.
    QTest::newRow("tap beside the question") << QString() << 0 << 1;
}

void PlatformComponentsTest::queryDialogAnswers()
{
    QFETCH(QString, target);
    QFETCH(int, accepted);
    QFETCH(int, rejected);
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *dialog = scene.findItem(QStringLiteral("queryDialog"));
    QVERIFY(dialog);
    // The signals are declared in QML and have no C++ member to point to, so the spies name them
    // as text.
    QSignalSpy acceptedSpy(dialog, SIGNAL(accepted()));
    QSignalSpy rejectedSpy(dialog, SIGNAL(rejected()));
    dialog->setProperty("titleText", QStringLiteral("Clear diagnostic info?"));
    dialog->setProperty("message", QStringLiteral("Clearing the diagnostic info will:\n -reset Check Engine Light"));
    dialog->setProperty("acceptButtonText", QStringLiteral("Clear Codes"));
    dialog->setProperty("rejectButtonText", QStringLiteral("Cancel"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
    QCOMPARE(dialog->property("status").toInt(), dialogOpen);
    QVERIFY(dialog->isVisible());

    if (target.isEmpty()) {
        // Close to the window's top left corner, away from the question and its buttons.
        QTest::mouseClick(scene.view(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    } else {
        scene.click(child(dialog, target));
    }

    // Both counts are checked, so an answer that emits both signals fails as well as one that
    // emits none.
    QCOMPARE(acceptedSpy.count(), accepted);
    QCOMPARE(rejectedSpy.count(), rejected);
    QCOMPARE(dialog->property("status").toInt(), dialogClosed);
    QVERIFY(!dialog->isVisible());
}

void PlatformComponentsTest::queryDialogCanBeAskedAgain()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *dialog = scene.findItem(QStringLiteral("queryDialog"));
    QSignalSpy acceptedSpy(dialog, SIGNAL(accepted()));
    dialog->setProperty("acceptButtonText", QStringLiteral("Clear Codes"));
    QQuickItem *reject = child(dialog, QStringLiteral("rejectButton"));

    // The spy's count runs on over both rounds: 1 after the first and 2 after the second, so the
    // dialog must open and answer again after it was closed.
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QVERIFY(dialog->isVisible());
        // Without a text the reject button is not offered.
        QVERIFY(!reject->isVisible());
        scene.click(child(dialog, QStringLiteral("acceptButton")));
        QCOMPARE(acceptedSpy.count(), round);
    }
}

void PlatformComponentsTest::menuClosesOnTapBesideIt()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QQuickItem *menu = scene.findItem(QStringLiteral("mainMenu"));
    scene.click(scene.findItem(QStringLiteral("menuIcon")));
    QCOMPARE(menu->property("status").toInt(), dialogOpen);

    // Over the page's header, above the menu's panel.
    QTest::mouseClick(scene.view(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 80));

    QCOMPARE(menu->property("status").toInt(), dialogClosed);
}

void PlatformComponentsTest::exclusiveButtonRowKeepsOneChecked()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ItemsTestPage.qml"));
    QVERIFY(page);
    QQuickItem *row = child(page, QStringLiteral("exclusiveRow"));
    QQuickItem *code = child(page, QStringLiteral("codeButton"));
    QQuickItem *system = child(page, QStringLiteral("systemButton"));
    QQuickItem *description = child(page, QStringLiteral("descriptionButton"));
    // Counts clicks apart from the checked state, which a second click on the same button does not
    // change.
    QSignalSpy systemClicked(system, SIGNAL(clicked()));

    // All three were declared checked; the first of them wins.
    QVERIFY(isChecked(code));
    QVERIFY(!isChecked(system));
    QVERIFY(!isChecked(description));
    QCOMPARE(qvariant_cast<QQuickItem *>(row->property("checkedButton")), code);

    scene.click(system);
    QVERIFY(!isChecked(code));
    QVERIFY(isChecked(system));
    // A click on the checked button leaves it checked, as otherwise the row would have none, but
    // the click is still reported.
    scene.click(system);
    QVERIFY(isChecked(system));
    QCOMPARE(systemClicked.count(), 2);

    // A page that checks a button itself, as the settings page follows the stored method.
    QVERIFY(description->setProperty("checked", true));
    QVERIFY(!isChecked(system));
    QCOMPARE(qvariant_cast<QQuickItem *>(row->property("checkedButton")), description);

    // The buttons share the row's width.
    QCOMPARE(code->width(), system->width());
    // Three buttons and the two gaps between them fill the row: with a width of 460 and a spacing
    // of 5, each button would be 150 wide. Less than one pixel of difference is allowed for
    // rounding.
    QVERIFY(qAbs(code->width() * 3 + 2 * row->property("spacing").toReal() - row->width()) < 1);
}

void PlatformComponentsTest::nonExclusiveButtonRowTogglesEachButton()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ItemsTestPage.qml"));
    QVERIFY(page);
    QQuickItem *b = child(page, QStringLiteral("bButton"));
    QQuickItem *c = child(page, QStringLiteral("cButton"));
    QVERIFY(isChecked(b));
    QVERIFY(isChecked(c));

    scene.click(b);
    QVERIFY(!isChecked(b));
    QVERIFY(isChecked(c));
    scene.click(c);
    QVERIFY(!isChecked(c));
    // Both buttons are off at this point, which an exclusive row would not permit, and each can
    // still be switched on by itself.
    scene.click(b);
    QVERIFY(isChecked(b));
}

void PlatformComponentsTest::textFieldPlaceholderGivesWayToText()
{
    QuickScene scene;
    QVERIFY(scene.load());
    QObject *page = scene.loadView(QStringLiteral("ItemsTestPage.qml"));
    QVERIFY(page);
    QQuickItem *field = child(page, QStringLiteral("field"));
    QVERIFY(field);
    QQuickItem *placeholder = nullptr;
    // The placeholder is recognised by its text among the field's direct children, so it has to
    // stay a direct child with this wording for the test to find it.
    for (QQuickItem *item : field->childItems()) {
        if (item->property("text").toString() == QStringLiteral("Enter filter pattern")) {
            placeholder = item;
        }
    }
    QVERIFY(placeholder);
    QVERIFY(placeholder->isVisible());
    QSignalSpy textChanged(field, SIGNAL(textChanged()));

    scene.click(field);
    // Keys are sent to the window, which passes them to the item with active focus. Typing before
    // the field has it would lose them.
    QTRY_VERIFY(field->hasActiveFocus());
    for (char key : { 'p', '0', '1' }) {
        QTest::keyClick(scene.view(), key);
    }

    QCOMPARE(field->property("text").toString(), QStringLiteral("p01"));
    // One change for each key typed.
    QCOMPARE(textChanged.count(), 3);
    QVERIFY(!placeholder->isVisible());
}

QTEST_MAIN(PlatformComponentsTest)
#include "PlatformComponentsTest.moc"
