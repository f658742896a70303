/*
 * Clicks through the trouble code pages in a test scene while a simulated car answers over TCP,
 * then checks both what the pages show and which commands reached the simulator. Each test builds
 * its own Application, optionally with script rows that change the car's answers, and in all but
 * one case connects before opening a page. Answers arrive asynchronously, so a test waits for the
 * page to stop being busy or for a text to change before it compares the rest. Tests that care
 * about later commands clear the simulator's log once the opening reads are done.
 */
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/QuickScene.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/TroubleCodeCar.h"
#include "tests/harmattan/support/UiTestCase.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using VelomirTest::ANSWER_MS;
using VelomirTest::countOf;
using VelomirTest::QuickScene;
using Row = VelomirTest::ElmScript::Row;
namespace Car = VelomirTest::TroubleCodeCar;

namespace {

// Values of DialogStatus.
constexpr int OPEN = 1;
// Compared with the menu's "status" property, which is read as a plain int.
constexpr int CLOSED = 3;

// The program over the test scene, connected over TCP to the simulated two-ECU car with trouble codes. The
// user's way through the pages is taken by clicks.
struct Application : VelomirTest::RunningApplication
{
    // The rows are handed to the car's script. With none given, the car reports three stored codes
    // and one pending code, the numbers many tests start from.
    explicit Application(const std::vector<Row> &first = {})
        : RunningApplication(Car::script(first))
    { }

    // The Trouble Codes page from the first row of the main page, once its refresh has ended.
    QQuickItem *openTroubleCodes()
    {
        QQuickItem *page = openBy(rowOf(mainView(), 0));
        // Returns null both when the page does not open and when it is still busy after ANSWER_MS,
        // so one QVERIFY in the caller covers both. A failed read ends the busy state too, which
        // lets the failure tests use this method.
        if (!page || !QTest::qWaitFor([&] { return !page->property("busy").toBool(); }, ANSWER_MS))
            return nullptr;
        return page;
    }

    // True means that the menu opened and its entry was clicked, not that the click had an effect:
    // without a connection the entry is disabled and the result is still true. Callers therefore
    // check dialogShown separately.
    bool clickClear()
    {
        scene.click(item(QStringLiteral("dtcMenuIcon")));
        if (item(QStringLiteral("dtcMenu"))->property("status").toInt() != OPEN)
            return false;
        scene.click(item(QStringLiteral("clearMenuItem")));
        return true;
    }

    // Any status other than OPEN counts as not shown.
    bool dialogShown() const { return scene.find(QStringLiteral("queryDialog"))->property("status").toInt() == OPEN; }

    static QQuickItem *rowOf(QObject *page, int row)
    {
        QQuickItem *list = QuickScene::listViewOf(page);
        // A list view creates and places its delegates while polishing, so a row asked for earlier
        // might not exist yet.
        QQuickTest::qWaitForPolish(list->window());
        return QuickScene::delegateAt(list, row);
    }

    static QString subTitle(QQuickItem *selection) { return selection->property("subTitle").toString(); }
};

QQuickItem *child(QObject *page, const char *name)
{
    return Application::child(page, QString::fromLatin1(name));
}

} // namespace

// The tests keep three states apart: codes read, codes not read, and a read that failed. A count
// of zero is expected only where the car has actually answered that there are no codes.
class TroubleCodePagesTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

private slots:
    void troubleCodesPageShowsTheFirstEcusCountsAndLamp();
    void codeListsShowTheirRowsInAListView();
    void clearAfterAcceptingTheDialogSendsOneClearAndRereads();
    void rejectingTheDialogSendsNothing();
    void refusedClearShowsTheFailure();
    void withoutConnectionNothingIsClearedOrListed();
    void codesOnTheirWayShowAsBeingRead();
    void lostLinkAfterAGoodReadLeavesTheCodesNotRead();
    void failedReadsShowTheFailure_data();
    void failedReadsShowTheFailure();
    void lostClearShowsTheCodesUnknown();
};

void TroubleCodePagesTest::troubleCodesPageShowsTheFirstEcusCountsAndLamp()
{
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.connect());

    QQuickItem *page = app.openTroubleCodes();

    QVERIFY(page);
    QCOMPARE(page->objectName(), QStringLiteral("dtcView"));
    QCOMPARE(page->property("connectionStatus").toInt(), 2);
    // 0x7E9 answers first with codes of its own; the counts are 0x7E8's.
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("3 codes found"));
    QCOMPARE(Application::subTitle(child(page, "pendingSelection")), QStringLiteral("1 pending codes found"));
    QQuickItem *lamp = child(page, "engineLamp");
    QCOMPARE(lamp->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_on.png")));
    QVERIFY(lamp->isVisible());
    QCOMPARE(lamp->property("status").toInt(), 1);
    QVERIFY(!child(page, "dtcBusyIndicator")->isVisible());
    // Opening the page costs exactly two requests, 03 for stored codes and then 07 for pending
    // ones. The log shows no separate request for the lamp.
    QCOMPARE(app.simulator.commands(), (std::vector<std::string> { "03", "07" }));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("trouble-codes-page")).isEmpty());
}

void TroubleCodePagesTest::codeListsShowTheirRowsInAListView()
{
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QQuickItem *troubleCodes = app.openTroubleCodes();
    QVERIFY(troubleCodes);

    QQuickItem *stored = app.openBy(child(troubleCodes, "storedSelection"));
    QVERIFY(stored);
    QCOMPARE(stored->objectName(), QStringLiteral("storedDtcView"));
    QCOMPARE(stored->property("viewTitle").toString(), QStringLiteral("Confirmed DTCs"));
    // The page's own count and the list view's are checked separately, since a correct model could
    // still be left unconnected to the view.
    QCOMPARE(stored->property("listModelCount").toInt(), 3);
    QCOMPARE(QuickScene::listViewOf(stored)->property("count").toInt(), 3);
    // The order matters, because row n of the list is compared with entry n.
    const struct
    {
        const char *code;
        const char *description;
    } rows[] = {
        { "P0133", "O2 Sensor Circuit Slow Response Bank 1 Sensor 1" },
        { "P2000", "NOx Adsorber Efficiency Below Threshold Bank 1" },
        { "P00BC", "Mass or Volume Air Flow A Circuit Range/Performance \u2013 Air Flow Too Low" },
    };
    for (int row = 0; row < 3; ++row) {
        QQuickItem *item = Application::rowOf(stored, row);
        QVERIFY(item);
        QCOMPARE(item->property("dtc").toString(), QString::fromLatin1(rows[row].code));
        // The third description contains an en dash, which Latin-1 cannot represent, so
        // descriptions are decoded as UTF-8 while the plain codes are not.
        QCOMPARE(item->property("description").toString(), QString::fromUtf8(rows[row].description));
        // In trouble codes the leading letter P stands for powertrain, so the three rows share
        // this component.
        QCOMPARE(item->property("component").toString(), QStringLiteral("Powertrain"));
        QVERIFY(item->isVisible());
    }
    QVERIFY(!child(stored, "noCodesText")->isVisible());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("stored-codes-list")).isEmpty());
    // The stored list has to be left first, as the pending entry to be clicked next is on the page
    // beneath it.
    QVERIFY(app.back());

    QQuickItem *pending = app.openBy(child(troubleCodes, "pendingSelection"));
    QVERIFY(pending);
    QCOMPARE(pending->property("viewTitle").toString(), QStringLiteral("Pending DTCs"));
    QCOMPARE(QuickScene::listViewOf(pending)->property("count").toInt(), 1);
    QCOMPARE(Application::rowOf(pending, 0)->property("dtc").toString(), QStringLiteral("P0171"));
    QCOMPARE(Application::rowOf(pending, 0)->property("description").toString(),
             QStringLiteral("System Too Lean Bank 1"));
    QVERIFY(app.back());
    // Nothing was read for the lists themselves.
    QCOMPARE(app.simulator.commands(), (std::vector<std::string> { "03", "07" }));
}

void TroubleCodePagesTest::clearAfterAcceptingTheDialogSendsOneClearAndRereads()
{
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QQuickItem *page = app.openTroubleCodes();
    QVERIFY(page);
    // Drops the 03 and 07 sent on opening, so the log checked at the end starts with the clear.
    app.simulator.clearLog();

    QVERIFY(app.clickClear());
    QVERIFY(app.dialogShown());
    QCOMPARE(app.scene.find(QStringLiteral("queryDialog"))->property("titleText").toString(),
             QStringLiteral("Clear diagnostic info?"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("trouble-codes-clear-dialog")).isEmpty());
    app.scene.click(app.item(QStringLiteral("acceptButton")));

    // The counts change only after the clear and the new reads have been answered, hence the
    // polling instead of a direct comparison.
    QTRY_COMPARE_WITH_TIMEOUT(Application::subTitle(child(page, "storedSelection")), QStringLiteral("0 codes found"),
                              ANSWER_MS);
    QTRY_COMPARE_WITH_TIMEOUT(Application::subTitle(child(page, "pendingSelection")),
                              QStringLiteral("0 pending codes found"), ANSWER_MS);
    QTRY_VERIFY(!page->property("busy").toBool());
    QCOMPARE(child(page, "engineLamp")->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_off.png")));
    // One clear, followed by both reads. The order counts: reads sent ahead of the 04 would bring
    // back the old codes.
    QCOMPARE(app.simulator.commands(), (std::vector<std::string> { "04", "03", "07" }));
    QVERIFY(!app.dialogShown());
}

void TroubleCodePagesTest::rejectingTheDialogSendsNothing()
{
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QQuickItem *page = app.openTroubleCodes();
    QVERIFY(page);
    app.simulator.clearLog();

    QVERIFY(app.clickClear());
    QVERIFY(app.dialogShown());
    app.scene.click(app.item(QStringLiteral("rejectButton")));

    QVERIFY(!app.dialogShown());
    // An empty log proves something only after a queued request has had its chance to go out, so
    // the wait comes before the look.
    QVERIFY(VelomirTest::waitForRequests());
    QVERIFY(app.simulator.commands().empty());
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("3 codes found"));
}

void TroubleCodePagesTest::refusedClearShowsTheFailure()
{
    // The codes are read when the page opens and again after the refused clear, so the answers to
    // 03 and 07 must each serve twice.
    Application app({ Row("04").headers(Car::CLEAR_REFUSED), Row("03").headers(Car::STORED).times(2),
                      Row("07").headers(Car::PENDING).times(2) });
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QQuickItem *page = app.openTroubleCodes();
    QVERIFY(page);
    app.simulator.clearLog();

    QVERIFY(app.clickClear());
    app.scene.click(app.item(QStringLiteral("acceptButton")));

    QObject *banner = app.scene.find(QStringLiteral("infoBanner"));
    QTRY_VERIFY_WITH_TIMEOUT(banner->property("visible").toBool(), ANSWER_MS);
    QCOMPARE(banner->property("text").toString(), QStringLiteral("Failed to clear trouble codes"));
    // Three commands are the 04 and the two reads after it: the codes are read again even though
    // the clear was refused.
    QTRY_COMPARE_WITH_TIMEOUT(app.simulator.commands().size(), std::size_t(3), ANSWER_MS);
    // While the page is busy its captions may still say that codes are being read, so the
    // comparisons below wait for the end.
    QTRY_VERIFY(!page->property("busy").toBool());
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("3 codes found"));
    QCOMPARE(child(page, "engineLamp")->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_on.png")));
    // A refused clear is not sent a second time.
    QCOMPARE(countOf(app.simulator.commands(), "04"), std::size_t(1));
}

void TroubleCodePagesTest::withoutConnectionNothingIsClearedOrListed()
{
    Application app;
    QVERIFY(app.loaded);
    // The page opens without a connection as well, and with nothing to read it does not stay busy.
    QQuickItem *page = app.openTroubleCodes();
    QVERIFY(page);
    QCOMPARE(page->property("connectionStatus").toInt(), 0);
    // Nothing was read: not a clean car.
    QCOMPARE(Application::subTitle(child(page, "storedSelection")),
             QStringLiteral("Codes not read: open a connection"));
    QCOMPARE(Application::subTitle(child(page, "pendingSelection")),
             QStringLiteral("Pending codes not read: open a connection"));
    QCOMPARE(child(page, "engineLamp")->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_unknown.png")));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("trouble-codes-never-connected")).isEmpty());

    // The click lands on a disabled entry, so clickClear succeeds while no dialog appears.
    QVERIFY(app.clickClear());
    QVERIFY(!app.item(QStringLiteral("clearMenuItem"))->isEnabled());
    QVERIFY(!app.dialogShown());
    // The disabled entry left the menu open, so a second click on the icon closes it before the
    // test moves on to the list.
    app.scene.click(app.item(QStringLiteral("dtcMenuIcon")));
    QCOMPARE(app.item(QStringLiteral("dtcMenu"))->property("status").toInt(), CLOSED);

    QQuickItem *stored = app.openBy(child(page, "storedSelection"));
    QVERIFY(stored);
    QQuickItem *none = child(stored, "noCodesText");
    QVERIFY(none->isVisible());
    QCOMPARE(none->property("text").toString(),
             QStringLiteral("Confirmed DTCs\nNot read\nOpen a connection to read them"));
    QCOMPARE(QuickScene::listViewOf(stored)->property("count").toInt(), 0);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("stored-codes-never-connected")).isEmpty());
    // Browsing the pages must not open a connection by itself.
    QCOMPARE(app.simulator.links(), std::size_t(0));
}

void TroubleCodePagesTest::codesOnTheirWayShowAsBeingRead()
{
    // Only the stored read is changed to find nothing; the pending read still brings its one code.
    Application app({ Row("03").headers(Car::NO_STORED) });
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    // The reads the page asks for wait behind the hold until it is released.
    VelomirTest::WorkerHold hold;
    // The hold comes after connect, which needs its own requests answered, and must be in force
    // before the page opens, or the reads could finish before the checks below.
    QVERIFY(hold.waitUntilHeld());

    // Opened directly because openTroubleCodes waits for the busy state to end, which cannot
    // happen while the reads are held.
    QQuickItem *page = app.openBy(Application::rowOf(app.mainView(), 0));

    QVERIFY(page);
    QVERIFY(page->property("busy").toBool());
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("Reading codes..."));
    QCOMPARE(Application::subTitle(child(page, "pendingSelection")), QStringLiteral("Reading pending codes..."));
    QVERIFY(child(page, "dtcBusyIndicator")->isVisible());
    // The lamp is hidden, not shown as unknown, as long as its answer is on the way.
    QVERIFY(!child(page, "engineLamp")->isVisible());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("trouble-codes-reading")).isEmpty());

    // The list is opened during the hold and stays open, so the same text item is seen changing
    // from "Reading" to its result.
    QQuickItem *stored = app.openBy(child(page, "storedSelection"));
    QVERIFY(stored);
    QQuickItem *reading = child(stored, "noCodesText");
    QVERIFY(reading->isVisible());
    QCOMPARE(reading->property("text").toString(), QStringLiteral("Reading\nConfirmed DTCs"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("stored-codes-reading")).isEmpty());

    hold.release();

    // The stored read finds none: only now does the list say so.
    QTRY_COMPARE_WITH_TIMEOUT(reading->property("text").toString(), QStringLiteral("No\nConfirmed DTCs\nReported"),
                              ANSWER_MS);
    QVERIFY(reading->isVisible());
    QVERIFY(app.back());
    // The list can show its result as soon as 03 is answered, while the page may still be waiting
    // for 07.
    QTRY_VERIFY_WITH_TIMEOUT(!page->property("busy").toBool(), ANSWER_MS);
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("0 codes found"));
    QCOMPARE(Application::subTitle(child(page, "pendingSelection")), QStringLiteral("1 pending codes found"));
    // A pending code is enough to show the lamp as on, even with no stored code.
    QCOMPARE(child(page, "engineLamp")->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_on.png")));
}

void TroubleCodePagesTest::lostLinkAfterAGoodReadLeavesTheCodesNotRead()
{
    Application app;
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QQuickItem *page = app.openTroubleCodes();
    QVERIFY(page);
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("3 codes found"));
    QQuickItem *stored = app.openBy(child(page, "storedSelection"));
    QVERIFY(stored);
    QCOMPARE(QuickScene::listViewOf(stored)->property("count").toInt(), 3);

    // The adapter drops out between two requests: nothing is on its way.
    app.simulator.endLink(VelomirTest::ElmScript::RST);

    // No request is running that could fail, so the loss has to be noticed from the link itself.
    QTRY_COMPARE_WITH_TIMEOUT(stored->property("connectionStatus").toInt(), 0, ANSWER_MS);
    // The three codes read earlier are dropped with the link instead of staying on show as if they
    // were current.
    QCOMPARE(QuickScene::listViewOf(stored)->property("count").toInt(), 0);
    QQuickItem *none = child(stored, "noCodesText");
    QVERIFY(none->isVisible());
    QCOMPARE(none->property("text").toString(),
             QStringLiteral("Confirmed DTCs\nNot read\nOpen a connection to read them"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("stored-codes-link-lost")).isEmpty());
    QVERIFY(app.back());
    // A direct comparison is enough here, because the list has already seen the change of status.
    QCOMPARE(page->property("connectionStatus").toInt(), 0);
    QCOMPARE(Application::subTitle(child(page, "storedSelection")),
             QStringLiteral("Codes not read: open a connection"));
    QCOMPARE(Application::subTitle(child(page, "pendingSelection")),
             QStringLiteral("Pending codes not read: open a connection"));
    QCOMPARE(child(page, "engineLamp")->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_unknown.png")));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("trouble-codes-link-lost-after-read")).isEmpty());
}

void TroubleCodePagesTest::failedReadsShowTheFailure_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("screenshot");

    // Both rows make the stored read fail; they differ in whether the link survives, and so in the
    // banner and in the fate of the pending read.
    QTest::newRow("no answer") << int(Car::NO_DATA) << "Failed to read stored trouble codes"
                               << "trouble-codes-read-failed";
    QTest::newRow("link dropped") << int(Car::LINK_DROPPED) << "Connectivity suddenly lost"
                                  << "trouble-codes-link-lost";
}

void TroubleCodePagesTest::failedReadsShowTheFailure()
{
    QFETCH(int, failure);
    QFETCH(QString, banner);
    QFETCH(QString, screenshot);
    // The stored read fails, the pending one finds no code: nothing on the page may say the car is clean.
    Application app({ Car::failing("03", static_cast<Car::Failure>(failure)), Row("07").headers(Car::NO_PENDING) });
    QVERIFY(app.loaded);
    QVERIFY(app.connect());

    QQuickItem *page = app.openTroubleCodes();

    QVERIFY(page);
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("Codes could not be read"));
    QObject *shown = app.scene.find(QStringLiteral("infoBanner"));
    // Text and visibility are tested together, because the banner belongs to the scene and being
    // visible does not tell which message it carries.
    QTRY_VERIFY_WITH_TIMEOUT(shown->property("visible").toBool() && shown->property("text").toString() == banner,
                             ANSWER_MS);
    // A dropped link takes the pending read down with it, although the script has an answer for
    // 07. If 03 merely gets no answer, the link lives on and 07 reports its zero codes.
    if (failure == Car::LINK_DROPPED) {
        QTRY_COMPARE_WITH_TIMEOUT(page->property("connectionStatus").toInt(), 0, ANSWER_MS);
        QCOMPARE(Application::subTitle(child(page, "pendingSelection")),
                 QStringLiteral("Pending codes could not be read"));
    } else {
        QCOMPARE(Application::subTitle(child(page, "pendingSelection")), QStringLiteral("0 pending codes found"));
    }
    QQuickItem *lamp = child(page, "engineLamp");
    // Zero pending codes do not turn the lamp off while the stored ones are unknown.
    QCOMPARE(lamp->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_unknown.png")));
    QVERIFY(lamp->isVisible());
    QCOMPARE(lamp->property("status").toInt(), 1);
    QVERIFY(!app.scene.saveScreenshot(screenshot).isEmpty());

    QQuickItem *stored = app.openBy(child(page, "storedSelection"));
    QVERIFY(stored);
    QQuickItem *unknown = child(stored, "noCodesText");
    QVERIFY(unknown->isVisible());
    // The text is the same for both rows. Even with the link gone, a read that was tried and
    // failed is shown as unknown, not as "Not read" with the advice to open a connection.
    QCOMPARE(unknown->property("text").toString(), QStringLiteral("Confirmed DTCs\nUnknown"));
    QCOMPARE(QuickScene::listViewOf(stored)->property("count").toInt(), 0);
    QVERIFY(!app.scene.saveScreenshot(screenshot + QStringLiteral("-list")).isEmpty());
}

void TroubleCodePagesTest::lostClearShowsTheCodesUnknown()
{
    // Just the clear loses the link; the opening reads are answered as usual, which gives the page
    // three codes to lose.
    Application app({ Car::failing("04", Car::LINK_DROPPED) });
    QVERIFY(app.loaded);
    QVERIFY(app.connect());
    QQuickItem *page = app.openTroubleCodes();
    QVERIFY(page);
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("3 codes found"));

    QVERIFY(app.clickClear());
    app.scene.click(app.item(QStringLiteral("acceptButton")));

    // The connection status and the busy state are separate properties, so both are awaited before
    // the captions are compared.
    QTRY_COMPARE_WITH_TIMEOUT(page->property("connectionStatus").toInt(), 0, ANSWER_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!page->property("busy").toBool(), ANSWER_MS);
    // The clear went out but no answer came back, so the car may or may not have erased its codes.
    // The page therefore shows neither the old 3 nor a 0.
    QCOMPARE(Application::subTitle(child(page, "storedSelection")), QStringLiteral("Codes could not be read"));
    QCOMPARE(Application::subTitle(child(page, "pendingSelection")), QStringLiteral("Pending codes could not be read"));
    QCOMPARE(child(page, "engineLamp")->property("source").toUrl(), QUrl(QStringLiteral("qrc:///mil_unknown.png")));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("trouble-codes-clear-lost")).isEmpty());
}

// The scene needs a GUI application object, which this macro provides, unlike the guiless variant
// for tests without windows.
QTEST_MAIN(TroubleCodePagesTest)
#include "TroubleCodePagesTest.moc"
