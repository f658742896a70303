/*
 * Drives the Information section against a scripted adapter and checks what its pages show: a menu
 * leads to an adapter page and an ECU page, both lists of title and subtitle rows. Application
 * opens the connection and the pages; showsRows and showsEmptyState judge a page and answer false
 * while it is not ready, so QTRY_VERIFY can repeat them as answers arrive. Each test function
 * makes its own Application and checks that it loaded before it touches the scene. A test that
 * visits both pages goes back to the menu in between, because a selection is looked up on the
 * current page.
 */
#include "harmattan/ConnectionManager.h"
#include "harmattan/NavigationModel.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/QuickScene.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/UiTestCase.h"

#include <QQuickItem>
#include <QTest>

using Harmattan::NavigationModel;
using VelomirTest::ElmScript;
using VelomirTest::QuickScene;
using VelomirTest::vehicleScript;

namespace {

// Text.PlainText of Qt Quick.
constexpr int plainText = 0;

using Rows = QList<QStringList>;

// Title first, subtitle second. The subtitle of the first row also serves to check that the rows
// are gone after closing.
const Rows ADAPTER_ROWS = {
    { "Scantool", "ELM327" },
    { "Manufacturer", "OBDII to RS232 Interpreter" },
    { "Version", "v1.5" },
};

// What the ECU page shows when Application is made without a script of its own.
const Rows ECU_ROWS = {
    { "OBD Standard", "OBD and OBD II" },
    { "Protocol", "ISO 15765-4 (CAN 11/500)" },
    { "Name", "ECM" },
    { "Description", "Engine Control Module" },
};

// The program over the test scene. A page of the Information section covers the main page's menu, so the
// connection is opened through the manager.
struct Application : VelomirTest::RunningApplication
{
    using RunningApplication::RunningApplication;

    // The Information menu, then one of its selections, as the user opens them.
    QQuickItem *openInformation() { return open(NavigationModel::VIEW_INFORMATION); }
    // The menu has to be the current page; from one of its selections, call back() first.
    QQuickItem *select(const char *selection) { return openBy(child(currentPage(), selection)); }

    // Hides the base's function of the same name, so the body has to qualify its call:
    // unqualified, it would find only this one, which takes no QString.
    static QQuickItem *child(QQuickItem *page, const char *objectName)
    {
        return RunningApplication::child(page, QString::fromLatin1(objectName));
    }
};

// Every row's title and subtitle on the page, each once and visible.
bool showsRows(QQuickItem *page, const Rows &rows)
{
    // Gives up at the first text that is missing or hidden, so a page still filling yields false
    // and can be asked again.
    for (const QStringList &row : rows) {
        for (const QString &text : row) {
            QQuickItem *shown = QuickScene::textShowing(page, text);
            if (shown == nullptr || !shown->isVisible())
                return false;
        }
    }
    // The text search alone would accept a row listed twice. With the 3 adapter rows, a doubled
    // list counts 6 and is refused.
    return page->property("listModelCount").toInt() == rows.size();
}

// Wants the placeholder, the page's own hint and the common text, all visible. The pointers are
// tested before isVisible() is called, so it can be polled while the page is changing.
bool showsEmptyState(QQuickItem *page, const QString &hint)
{
    QQuickItem *empty = Application::child(page, "emptyState");
    QQuickItem *hintText = QuickScene::textShowing(page, hint);
    QQuickItem *noData = QuickScene::textShowing(page, QStringLiteral("No data available."));
    return empty && empty->isVisible() && hintText && hintText->isVisible() && noData && noData->isVisible();
}

} // namespace

class InformationPagesTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

private slots:
    void pagesShowTheConnection();
    void pageOpenedBeforeConnectingFillsIn_data();
    void pageOpenedBeforeConnectingFillsIn();
    void deviceTextsAreShownAsPlainText();
};

// The connection is up before a page is opened, the reverse of the order in
// pageOpenedBeforeConnectingFillsIn().
void InformationPagesTest::pagesShowTheConnection()
{
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.openConnection());

    QQuickItem *menu = app.openInformation();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("informationView"));
    QCOMPARE(menu->property("viewTitle").toString(), QStringLiteral("Information"));
    // 2 is what the pages report once openConnection() has succeeded; without a connection they
    // report 0.
    QCOMPARE(menu->property("connectionStatus").toInt(), 2);
    QQuickItem *picture = Application::child(menu, "informationPicture");
    QCOMPARE(picture->property("source").toUrl(), QUrl(QStringLiteral("qrc:///information.png")));
    // 1 is Image.Ready of Qt Quick. Polled, because a picture may finish loading after its page is
    // there; the height is read only then.
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    QVERIFY(picture->height() > 0);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("information")).isEmpty());

    QQuickItem *scantool = app.select("scantoolSelection");
    QVERIFY(scantool);
    QCOMPARE(scantool->objectName(), QStringLiteral("scantoolInformationView"));
    QCOMPARE(scantool->property("connectionStatus").toInt(), 2);
    // The rows may come later than the page, so the event loop runs between tries. The placeholder
    // is checked only after they are in.
    QTRY_VERIFY(showsRows(scantool, ADAPTER_ROWS));
    QVERIFY(!Application::child(scantool, "emptyState")->isVisible());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("information-scantool")).isEmpty());
    QVERIFY(app.back());

    QQuickItem *ecu = app.select("ecuSelection");
    QVERIFY(ecu);
    QCOMPARE(ecu->objectName(), QStringLiteral("ecuInformationView"));
    QCOMPARE(ecu->property("connectionStatus").toInt(), 2);
    QTRY_VERIFY(showsRows(ecu, ECU_ROWS));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("information-ecu")).isEmpty());

    // Leaving and opening again shows the rows once.
    QVERIFY(app.back());
    // Fetched anew, since the page from before back() need not be the one shown now.
    ecu = app.select("ecuSelection");
    QVERIFY(ecu);
    QTRY_VERIFY(showsRows(ecu, ECU_ROWS));
}

void InformationPagesTest::pageOpenedBeforeConnectingFillsIn_data()
{
    // A byte array, so that the test can pass its constData() to select(), which takes a const
    // char pointer.
    QTest::addColumn<QByteArray>("selection");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("screenshot");

    QTest::newRow("adapter") << QByteArray("scantoolSelection") << "Open connection to get scantool information."
                             << ADAPTER_ROWS << "information-scantool-disconnected";
    QTest::newRow("ECU") << QByteArray("ecuSelection") << "Open connection to get ECU information." << ECU_ROWS
                         << "information-ecu-disconnected";
}

// Follows one page through disconnected, connected and disconnected again without reopening it, so
// the page has to react to the connection by itself.
void InformationPagesTest::pageOpenedBeforeConnectingFillsIn()
{
    QFETCH(QByteArray, selection);
    QFETCH(QString, hint);
    QFETCH(Rows, rows);
    QFETCH(QString, screenshot);
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.openInformation());
    QQuickItem *page = app.select(selection.constData());
    QVERIFY(page);
    QCOMPARE(page->property("connectionStatus").toInt(), 0);
    QCOMPARE(page->property("listModelCount").toInt(), 0);
    QVERIFY(showsEmptyState(page, hint));
    QVERIFY(!app.scene.saveScreenshot(screenshot).isEmpty());

    QVERIFY(app.openConnection());

    // Not polled: the status has to be right when openConnection() returns, while the rows may
    // take longer.
    QCOMPARE(page->property("connectionStatus").toInt(), 2);
    QTRY_VERIFY(showsRows(page, rows));
    QVERIFY(!Application::child(page, "emptyState")->isVisible());

    app.manager()->closeConnection();

    QCOMPARE(page->property("connectionStatus").toInt(), 0);
    QTRY_VERIFY(showsEmptyState(page, hint));
    QCOMPARE(page->property("listModelCount").toInt(), 0);
    // The first row's subtitle, "ELM327" or "OBD and OBD II", must not stay on the page beside the
    // placeholder.
    QVERIFY(!QuickScene::textShowing(page, rows.first().at(1)));
}

// The length 0x17 in the first frame means 23 bytes: 49 0A 01 and a name field of 20. The first
// frame brings 6 of them and the next three 7 each, 27 in all, so the last 4 zeros are padding.
// The field itself is 4 + 1 + 11 characters and 4 zeros.
void InformationPagesTest::deviceTextsAreShownAsPlainText()
{
    // 49 0A 01 "<b>X" "-" "<i>Bold</i>" 00 00 00 00.
    ElmScript script = vehicleScript({ ElmScript::Row("090A").headers("7E8 10 17 49 0A 01 3C 62 3E\n"
                                                                      "7E8 21 58 2D 3C 69 3E 42 6F\n"
                                                                      "7E8 22 6C 64 3C 2F 69 3E 00\n"
                                                                      "7E8 23 00 00 00 00 00 00 00") });
    // Without a '>', which would end the adapter's answer: an opening tag is enough to be read as markup.
    script.description = "<font color=red OBD &amp; Co";
    Application app(script);
    QVERIFY(app.loaded);
    QVERIFY(app.openConnection());
    QVERIFY(app.openInformation());

    QQuickItem *scantool = app.select("scantoolSelection");
    QVERIFY(scantool);
    QQuickItem *description = nullptr;
    // The inner parentheses make the assignment the condition: it is repeated until the text is
    // found, and the pointer stays for the check below. A Text item keeps its text property as set
    // whatever its format, so the format is compared as well.
    QTRY_VERIFY((description = QuickScene::textShowing(scantool, QStringLiteral("<font color=red OBD &amp; Co"))));
    QCOMPARE(description->property("textFormat").toInt(), plainText);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("information-scantool-markup")).isEmpty());
    QVERIFY(app.back());

    QQuickItem *ecu = app.select("ecuSelection");
    QVERIFY(ecu);
    QQuickItem *name = nullptr;
    // The part of the name field before the dash is looked up as a text of its own.
    QTRY_VERIFY((name = QuickScene::textShowing(ecu, QStringLiteral("<b>X"))));
    QCOMPARE(name->property("textFormat").toInt(), plainText);
}

// Q_OBJECT is used in a source file here, so moc's output has to be included below for the class
// to link.
QTEST_MAIN(InformationPagesTest)
#include "InformationPagesTest.moc"
