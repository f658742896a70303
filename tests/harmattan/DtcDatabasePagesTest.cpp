/*
 * Drives the trouble code menu, search and browse pages with simulated clicks and key presses,
 * then checks the properties, signals and list rows that result. Each test builds its own
 * Application, opens a page through it and finds the page's items by object name. Input goes to
 * the window of the test scene, and the outcome is read back from the page's listModelCount, from
 * the list's count and, through shownCodes(), from the rows on screen. The view follows its model
 * with a delay, so list checks poll with the QTRY macros before anything that depends on the rows
 * is compared directly.
 */
#include "harmattan/NavigationModel.h"
#include "harmattan/viewmodel/DtcBrowseViewModel.h"
#include "tests/harmattan/support/QuickScene.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/UiTestCase.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using Harmattan::NavigationModel;
using VelomirTest::QuickScene;

namespace {

// The program over the test scene; the pages need no connection.
struct Application : VelomirTest::RunningApplication
{
    // A constructor cannot report failure, so the tests check app.loaded before they open a page;
    // QVERIFY then leaves the test function at once.
    Application()
        : RunningApplication(STORE_UNTOUCHED)
    { }

    // Reaches the model behind the browse page, so that a test can look up the row number of a
    // code that is not on screen yet.
    Harmattan::DtcBrowseViewModel *browse() const { return model<Harmattan::DtcBrowseViewModel>(); }
};

// The result is null when the object found is not a QQuickItem, so check it before reading
// properties or clicking on it.
QQuickItem *child(QObject *from, const QString &name)
{
    return qobject_cast<QQuickItem *>(QuickScene::find(from, name));
}

// The code texts of the rows on screen, top to bottom. A list view applies model changes to its rows when it
// next lays out, so this waits for that first.
QStringList shownCodes(QQuickItem *list)
{
    // Without this wait the rows could still be those from before the last filter change, and the
    // positions read below would be out of date.
    QQuickTest::qWaitForPolish(list->window());
    QStringList codes;
    // Rows are placed in content coordinates, so contentY is the upper edge of what can be seen
    // and contentY plus the list's height the lower edge.
    const qreal top = list->property("contentY").toReal();
    for (int row = 0; row < list->property("count").toInt(); ++row) {
        // Rows far from the visible part may have no item; they cannot be on screen, so they are
        // skipped and not treated as an error.
        QQuickItem *item = QuickScene::delegateAt(list, row);
        if (!item)
            continue;
        // Both comparisons are strict, so a row counts when part of it is inside the view. With
        // contentY at 100, a row at y 20 that is 80 high ends exactly on the edge and is left out;
        // at y 21 it is included.
        if (item->isVisible() && item->y() + item->height() > top && item->y() < top + list->height())
            codes.append(item->property("dtc").toString());
    }
    return codes;
}

// Key by key, as a keyboard types into the focused field.
void type(QuickScene &scene, const QString &text)
{
    // The characters have to exist in Latin-1; toLatin1() turns others into a null character.
    for (QChar character : text)
        QTest::keyClick(scene.view(), character.toLatin1());
}

void typeInto(QuickScene &scene, QQuickItem *field, const QString &text)
{
    // Key events go to the window, which hands them to the item with active focus. Typing before
    // the click has moved the focus would lose the first characters or send them elsewhere, hence
    // the wait in between.
    scene.click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    type(scene, text);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. As the application is a local of
// each test, filters and button states left by one test do not reach the next.
class DtcDatabasePagesTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

private slots:
    void menuPageShowsPictureAndOpensBothPages();
    void searchPageListsWhatTheFieldMatches();
    void searchClearIconEmptiesTheField();
    void browseButtonsShowTheirLetters();
    void reopenedPagesShowTheFullList();
};

void DtcDatabasePagesTest::menuPageShowsPictureAndOpensBothPages()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *menu = app.open(NavigationModel::VIEW_DTC_DATABASE);
    QVERIFY(menu);
    QCOMPARE(menu->property("viewTitle").toString(), QStringLiteral("DTC Database"));
    QQuickItem *picture = child(menu, QStringLiteral("databasePicture"));
    QVERIFY(picture);
    QCOMPARE(picture->property("source").toUrl(), QUrl(QStringLiteral("qrc:///search.png")));
    // Status 1 is Image.Ready. The painted size is only meaningful once the picture has loaded, so
    // this wait has to come before the two size checks.
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    QCOMPARE(picture->property("paintedWidth").toReal(), 200.0);
    QCOMPARE(picture->property("paintedHeight").toReal(), 200.0);
    QQuickItem *searchItem = child(menu, QStringLiteral("searchSelection"));
    QQuickItem *browseItem = child(menu, QStringLiteral("browseSelection"));
    QVERIFY(searchItem);
    QVERIFY(browseItem);
    // The picture above the two selections, the browse one at the bottom.
    QVERIFY(picture->mapToScene(QPointF(0, picture->height())).y() <= searchItem->mapToScene(QPointF(0, 0)).y());
    // Mapping to the scene makes items with different parents comparable. The lower edge of the
    // search entry must meet the upper edge of the browse entry, and the browse entry must end
    // where the page ends, so there is no gap between or below them.
    QCOMPARE(searchItem->mapToScene(QPointF(0, searchItem->height())).y(), browseItem->mapToScene(QPointF(0, 0)).y());
    QCOMPARE(browseItem->mapToScene(QPointF(0, browseItem->height())).y(),
             menu->mapToScene(QPointF(0, menu->height())).y());
    QVERIFY(!child(menu, QStringLiteral("databaseBusyIndicator"))->isVisible());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("dtc-database")).isEmpty());

    app.scene.click(searchItem);
    // The current page is asked for only after the page stack has settled; during the transition
    // it might not be the new page yet.
    QVERIFY(app.scene.waitForPageStack());
    QQuickItem *search = app.currentPage();
    QCOMPARE(search->property("viewTitle").toString(), QStringLiteral("Search Trouble Codes"));
    QTRY_COMPARE(QuickScene::listViewOf(search)->property("count").toInt(), 4277);
    // The menu stays on the stack beneath the search page, which is why browseItem can still be
    // clicked after going back.
    QVERIFY(app.back());

    app.scene.click(browseItem);
    QVERIFY(app.scene.waitForPageStack());
    QQuickItem *browse = app.currentPage();
    QCOMPARE(browse->property("viewTitle").toString(), QStringLiteral("Browse Trouble Codes"));
    QTRY_COMPARE(QuickScene::listViewOf(browse)->property("count").toInt(), 4277);
}

void DtcDatabasePagesTest::searchPageListsWhatTheFieldMatches()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_DTC_SEARCH);
    QVERIFY(page);
    QQuickItem *list = QuickScene::listViewOf(page);
    QQuickItem *field = child(page, QStringLiteral("filterField"));
    QVERIFY(list);
    QVERIFY(field);
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Enter filter pattern"));
    // The page's own count is right as soon as the page is open, while the list's count is polled
    // on the next line because the view may need time to take the rows over.
    QCOMPARE(page->property("listModelCount").toInt(), 4277);
    QTRY_COMPARE(list->property("count").toInt(), 4277);
    // value(0) gives an empty string for an empty list, so polling before the first layout just
    // fails and tries again.
    QTRY_VERIFY(shownCodes(list).value(0) == QLatin1String("B0001"));
    // The signal is looked up by its text at run time because QQuickItem, the static type of the
    // page, declares no such signal.
    QSignalSpy filterChanged(page, SIGNAL(filterChanged(QString)));

    typeInto(app.scene, field, QStringLiteral("p00b"));

    // Four characters give four signals: the filter follows each key press and does not wait for
    // the text to be finished or confirmed.
    QCOMPARE(filterChanged.count(), 4);
    QCOMPARE(filterChanged.last().at(0).toString(), QStringLiteral("p00b"));
    // The lower case pattern finds P00B0 to P00BF, one code for each hexadecimal digit, hence 16
    // rows.
    QTRY_COMPARE(list->property("count").toInt(), 16);
    QCOMPARE(page->property("listModelCount").toInt(), 16);
    QTRY_VERIFY(shownCodes(list).value(0) == QLatin1String("P00B0"));
    // Scroll the en dash rows into sight (and into the picture).
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 15), Q_ARG(int, 2)));
    QTRY_VERIFY(shownCodes(list).contains(QStringLiteral("P00BC")));
    QTRY_VERIFY(shownCodes(list).contains(QStringLiteral("P00BF")));
    // Row 12 is the digit C when counting from P00B0 as row 0. The scroll above has made sure that
    // this row has an item.
    QQuickItem *row = QuickScene::delegateAt(list, 12);
    QVERIFY(row);
    QCOMPARE(row->property("dtc").toString(), QStringLiteral("P00BC"));
    QCOMPARE(row->property("description").toString(),
             QString::fromUtf8("Mass or Volume Air Flow A Circuit Range/Performance \u2013 Air Flow Too Low"));
    QCOMPARE(row->property("component").toString(), QStringLiteral("Powertrain"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("dtc-search")).isEmpty());

    // "Description": the same text against the descriptions, where no code is written.
    QSignalSpy fieldChanged(page, SIGNAL(fieldChanged(int)));
    QQuickItem *description = child(page, QStringLiteral("descriptionButton"));
    app.scene.click(description);
    QCOMPARE(fieldChanged.count(), 1);
    QCOMPARE(fieldChanged.at(0).at(0).toInt(), 1);
    QVERIFY(description->property("checked").toBool());
    QVERIFY(!child(page, QStringLiteral("codeButton"))->property("checked").toBool());
    QTRY_COMPARE(list->property("count").toInt(), 0);
    QCOMPARE(page->property("listModelCount").toInt(), 0);

    // Selects the old text so that the first key replaces it; otherwise the filter would become
    // "p00bCHARGE air". This relies on the field still having the focus after the click on the
    // button.
    QTest::keyClick(app.scene.view(), Qt::Key_A, Qt::ControlModifier);
    type(app.scene, QStringLiteral("CHARGE air"));
    QTRY_COMPARE(list->property("count").toInt(), 28);
    QVERIFY(!shownCodes(list).isEmpty());
    // Only rows that have an item at this moment can be checked here; the count of 28 above covers
    // the rest. The pattern is typed in mixed case, so the descriptions are compared without
    // regard to case.
    for (int index = 0; index < list->property("count").toInt(); ++index) {
        QQuickItem *item = QuickScene::delegateAt(list, index);
        if (item)
            QVERIFY2(
                    item->property("description").toString().contains(QLatin1String("charge air"), Qt::CaseInsensitive),
                    qPrintable(item->property("dtc").toString()));
    }

    // "System" numbers 2, and matches the system texts.
    app.scene.click(child(page, QStringLiteral("systemButton")));
    QCOMPARE(fieldChanged.last().at(0).toInt(), 2);
    QTest::keyClick(app.scene.view(), Qt::Key_A, Qt::ControlModifier);
    type(app.scene, QStringLiteral("chassis"));
    // 76 is also the number of codes the browse page lists for the letter C alone, so this filter
    // finds exactly as many rows as that button.
    QTRY_COMPARE(list->property("count").toInt(), 76);
    QTRY_VERIFY(shownCodes(list).value(0).startsWith(QLatin1Char('C')));
}

void DtcDatabasePagesTest::searchClearIconEmptiesTheField()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_DTC_SEARCH);
    QVERIFY(page);
    QQuickItem *list = QuickScene::listViewOf(page);
    QQuickItem *field = child(page, QStringLiteral("filterField"));
    QQuickItem *icon = child(page, QStringLiteral("filterIcon"));
    QVERIFY(icon);
    QCOMPARE(icon->property("source").toUrl(), QUrl(QStringLiteral("image://theme/icon-m-common-search")));

    typeInto(app.scene, field, QStringLiteral("u01"));
    QCOMPARE(icon->property("source").toUrl(), QUrl(QStringLiteral("image://theme/icon-m-input-clear")));
    // The list must have become shorter first, or the full count at the end would also be reached
    // if clearing did nothing.
    QTRY_VERIFY(list->property("count").toInt() < 4277);
    // Created after the typing so that only the click on the icon is counted: clearing three
    // characters must give one signal with an empty text, not three.
    QSignalSpy filterChanged(page, SIGNAL(filterChanged(QString)));

    app.scene.click(icon);

    QCOMPARE(field->property("text").toString(), QString());
    QCOMPARE(filterChanged.count(), 1);
    QCOMPARE(filterChanged.at(0).at(0).toString(), QString());
    QTRY_COMPARE(list->property("count").toInt(), 4277);
    QCOMPARE(page->property("listModelCount").toInt(), 4277);
}

void DtcDatabasePagesTest::browseButtonsShowTheirLetters()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_DTC_BROWSE);
    QVERIFY(page);
    QQuickItem *list = QuickScene::listViewOf(page);
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 4277);
    // The positions in this array are the button numbers used in the table of letters below: 0 is
    // B, 1 is C, 2 is P and 3 is U.
    QQuickItem *buttons[]
            = { child(page, QStringLiteral("bodyButton")), child(page, QStringLiteral("chassisButton")),
                child(page, QStringLiteral("powertrainButton")), child(page, QStringLiteral("undefinedButton")) };
    for (QQuickItem *button : buttons) {
        QVERIFY(button);
        QVERIFY(button->property("checked").toBool());
    }
    QSignalSpy bodyChanged(page, SIGNAL(bodyChanged(bool)));

    // Every letter alone gives all of its codes, hexadecimal ones included.
    const struct
    {
        int button;
        int count;
        // The counts add up to the full list: 125 + 76 + 3526 + 550 = 4277, so no code is missing
        // from the four groups or listed under two of them.
        const char *first;
    } letters[] = { { 0, 125, "B0001" }, { 1, 76, "C0000" }, { 2, 3526, "P0000" }, { 3, 550, "U0001" } };
    // All buttons start checked, so one click on each switches everything off. The loop below then
    // turns on one letter at a time and must leave it off again, or its rows would add to the next
    // count.
    for (QQuickItem *button : buttons)
        app.scene.click(button);
    QTRY_COMPARE(list->property("count").toInt(), 0);
    QCOMPARE(page->property("listModelCount").toInt(), 0);
    QCOMPARE(bodyChanged.count(), 1);
    QCOMPARE(bodyChanged.at(0).at(0).toBool(), false);
    for (const auto &letter : letters) {
        app.scene.click(buttons[letter.button]);
        QTRY_COMPARE(list->property("count").toInt(), letter.count);
        QCOMPARE(page->property("listModelCount").toInt(), letter.count);
        QTRY_VERIFY(!shownCodes(list).isEmpty());
        const QString first = shownCodes(list).value(0);
        QVERIFY2(first.startsWith(QLatin1Char(letter.first[0])), qPrintable(first));
        app.scene.click(buttons[letter.button]);
        QTRY_COMPARE(list->property("count").toInt(), 0);
    }
    // Button 0 was switched on and off again in the loop, so the last value sent is false.
    QCOMPARE(bodyChanged.last().at(0).toBool(), false);

    // B and U again: the B codes come first, then the U codes; "B00A0" is among them.
    app.scene.click(buttons[0]);
    app.scene.click(buttons[3]);
    // 125 B codes and 550 U codes make 675.
    QTRY_COMPARE(list->property("count").toInt(), 675);
    QVERIFY(buttons[0]->property("checked").toBool());
    QVERIFY(!buttons[1]->property("checked").toBool());
    // Role 33 holds the code text. The search starts at the first row and stops after one hit, and
    // its row number is what the list is then scrolled to, with mode 1 placing that row in the
    // middle of the view.
    const QModelIndexList hexCode = app.browse()->listModel()->match(app.browse()->listModel()->index(0, 0), 33,
                                                                     QStringLiteral("B00A0"), 1, Qt::MatchExactly);
    QCOMPARE(hexCode.size(), 1);
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, hexCode.at(0).row()), Q_ARG(int, 1)));
    QTRY_VERIFY(shownCodes(list).contains(QStringLiteral("B00A0")));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("dtc-browse")).isEmpty());
}

void DtcDatabasePagesTest::reopenedPagesShowTheFullList()
{
    Application app;
    QVERIFY(app.loaded);

    QQuickItem *search = app.open(NavigationModel::VIEW_DTC_SEARCH);
    QVERIFY(search);
    // Leaves both a text and a non-default field choice behind, so that the second opening can
    // show that neither is kept.
    typeInto(app.scene, child(search, QStringLiteral("filterField")), QStringLiteral("misfire"));
    app.scene.click(child(search, QStringLiteral("descriptionButton")));
    QTRY_VERIFY(QuickScene::listViewOf(search)->property("count").toInt() < 4277);
    QVERIFY(app.back());

    // The pointer is fetched anew, since the page that was left need not be the one opened now.
    search = app.open(NavigationModel::VIEW_DTC_SEARCH);
    QVERIFY(search);
    QCOMPARE(child(search, QStringLiteral("filterField"))->property("text").toString(), QString());
    QVERIFY(child(search, QStringLiteral("codeButton"))->property("checked").toBool());
    QTRY_COMPARE(QuickScene::listViewOf(search)->property("count").toInt(), 4277);
    QCOMPARE(search->property("listModelCount").toInt(), 4277);
    QTRY_VERIFY(shownCodes(QuickScene::listViewOf(search)).value(0) == QLatin1String("B0001"));
    QVERIFY(app.back());

    QQuickItem *browse = app.open(NavigationModel::VIEW_DTC_BROWSE);
    QVERIFY(browse);
    app.scene.click(child(browse, QStringLiteral("bodyButton")));
    app.scene.click(child(browse, QStringLiteral("powertrainButton")));
    // With B and P switched off only the C and U codes remain, 626 rows.
    QTRY_COMPARE(QuickScene::listViewOf(browse)->property("count").toInt(), 76 + 550);
    QVERIFY(app.back());

    browse = app.open(NavigationModel::VIEW_DTC_BROWSE);
    QVERIFY(browse);
    QVERIFY(child(browse, QStringLiteral("bodyButton"))->property("checked").toBool());
    QTRY_COMPARE(QuickScene::listViewOf(browse)->property("count").toInt(), 4277);
    QCOMPARE(browse->property("listModelCount").toInt(), 4277);
}

QTEST_MAIN(DtcDatabasePagesTest)
#include "DtcDatabasePagesTest.moc"
