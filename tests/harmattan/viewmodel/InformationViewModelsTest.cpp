/*
 * Checks the view models of the information menu, the adapter page and the ECU page against a
 * simulated car behind a real connection manager. A test builds a Fixture, attaches plain QObject
 * pages with setView(), opens or closes the connection, and compares the list models' rows and the
 * properties written to the pages. The script given to the Fixture decides what the adapter and
 * the car answer, so the expected rows follow from it. The pages show status 0 without a
 * connection and 2 with one. Order matters in several tests, because connected() and the clearing
 * of a list after its page is gone arrive through the event loop.
 */
#include "harmattan/ConnectionManager.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/viewmodel/EcuInformationViewModel.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "harmattan/viewmodel/InformationViewModel.h"
#include "harmattan/viewmodel/ScantoolInformationViewModel.h"
#include "libobd/IObdProxy.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/FakeRoot.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/SimulatedCar.h"
#include "tests/harmattan/support/TimeLimits.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using Harmattan::ConnectionManager;
using Harmattan::EcuInformationViewModel;
using Harmattan::InformationListViewModel;
using Harmattan::InformationViewModel;
using Harmattan::NavigationModel;
using Harmattan::ScantoolInformationViewModel;
using Obd::InfoListViewDataModel;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::ElmScript;
using VelomirTest::FakeBanner;
using VelomirTest::FakeRoot;
using VelomirTest::IsolatedSettings;
using VelomirTest::SimulatedCar;
using VelomirTest::VehicleScripts;
using VelomirTest::waitForCommand;

namespace {

// The Information menu page as its view model sees it.
class FakeMenuPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(int connectionStatus MEMBER connectionStatus)

public:
    // Being MEMBER properties, these fields can be written by name through the meta-object, so the
    // test reads back what a QML page would have received.
    QString image;
    int connectionStatus = 0;

signals:
    void showScantooInformation();
    void showEcuInformation();
};

// The adapter or ECU information page as its view model sees it.
class FakeListPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int connectionStatus MEMBER connectionStatus)
    Q_PROPERTY(int listModelCount MEMBER listModelCount)

public:
    // Starts at the value for no connection, so reading 0 later shows only that no other status
    // was left here.
    int connectionStatus = 0;
    int listModelCount = 0;
};

using Rows = QList<QStringList>;

// Reads the model through indexes and roles, as a view does, into one {title, subtitle} pair per
// row, so that a whole list fits in one QCOMPARE. An empty model gives an empty list.
Rows rowsOf(const InfoListViewDataModel &model)
{
    Rows rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        rows.append({ model.data(index, InfoListViewDataModel::ROLE_TITLE).toString(),
                      model.data(index, InfoListViewDataModel::ROLE_SUBTITLE).toString() });
    }
    return rows;
}

// What the adapter page shows for canOneEcu(). Row 0 is the adapter's identity without its version
// and row 1 its description; the tests that change the script pick these rows by number.
const Rows ADAPTER_ROWS = {
    { "Scantool", "ELM327" },
    { "Manufacturer", "OBDII to RS232 Interpreter" },
    { "Version", "v1.5" },
};

// What the ECU page shows for canOneEcu(). Row 2 holds the four-letter name from the answer to
// 090A, which is why the name tests look at row 2.
const Rows ECM_ROWS = {
    { "OBD Standard", "OBD and OBD II" },
    { "Protocol", "ISO 15765-4 (CAN 11/500)" },
    { "Name", "ECM" },
    { "Description", "Engine Control Module" },
};

// 49 0A 01 "<b>X" "-" "<i>Bold</i>" 00 00 00 00: a name whose every text looks like markup.
const char MARKUP_NAME_FRAMES[] = "7E8 10 17 49 0A 01 3C 62 3E\n"
                                  "7E8 21 58 2D 3C 69 3E 42 6F\n"
                                  "7E8 22 6C 64 3C 2F 69 3E 00\n"
                                  "7E8 23 00 00 00 00 00 00 00";

// 49 0A 01 "E" 07 1B "[" "-" "Engine" 00 ...: a BEL and the start of an ESC sequence in the four-letter name.
const char CONTROL_NAME_FRAMES[] = "7E8 10 17 49 0A 01 45 07 1B\n"
                                   "7E8 21 5B 2D 45 6E 67 69 6E\n"
                                   "7E8 22 65 00 00 00 00 00 00\n"
                                   "7E8 23 00 00 00 00 00 00 00";

// The three view models over one real connection manager, with a page for each; the list models under the
// model tester for as long as they live.
struct Fixture : SimulatedCar
{
    // The base is built before the members, so its manager exists when its address goes to the
    // view models. The testers are declared after the view models, so they start on live list
    // models and are destroyed before them.
    explicit Fixture(ElmScript script = VehicleScripts::canOneEcu())
        : SimulatedCar(std::move(script))
        , menu(&navigation, &manager)
        , scantool(&manager)
        , ecu(&manager)
        , scantoolTester(scantool.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest)
        , ecuTester(ecu.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        // The root keeps the files it is asked to show, and the menu test compares that list.
        navigation.setRoot(&root);
    }

    // Gives both list pages through their common base, so that one test body can run on either of
    // them by a bool from its data row.
    InformationListViewModel &listViewModel(bool ecuPage)
    {
        if (ecuPage)
            return ecu;
        return scantool;
    }

    FakeRoot root;
    NavigationModel navigation;
    InformationViewModel menu;
    ScantoolInformationViewModel scantool;
    EcuInformationViewModel ecu;
    // In QtTest mode a breach of the item model rules fails the running test when the model
    // changes, even if the rows compared later are right.
    QAbstractItemModelTester scantoolTester;
    QAbstractItemModelTester ecuTester;
};

// Works on its own copy of the script. The new rows go in front because the script already answers
// 090A: with a row for 090A first, the page shows that name and not "ECM".
ElmScript withRows(ElmScript script, const std::vector<ElmScript::Row> &first)
{
    script.rows.insert(script.rows.begin(), first.begin(), first.end());
    return script;
}

} // namespace

// Lets a script be a column of test data. It must stand at global scope, outside the unnamed
// namespace; Rows needs no such line, since Qt registers a QList of a known type by itself.
Q_DECLARE_METATYPE(VelomirTest::ElmScript)

class InformationViewModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void initPublishesTheListModels();
    void menuShowsItsPictureAndOpensBothPages();
    void menuLampFollowsTheConnection();
    void connectedPagesShowTheirRows_data();
    void connectedPagesShowTheirRows();
    void devicesTextsArePassedOnUnchanged();
    void controlCharactersShowAsSigns_data();
    void controlCharactersShowAsSigns();
    void pagesWithoutAConnectionShowNoRows();
    void pageAttachedBeforeConnectingFillsIn();
    void pageAttachedDuringTheSetUpReadsNothingUntilConnected();
    void pageAttachedBeforeConnectedArrivesReadsNothing();
    void disconnectionEmptiesTheList();
    void reopeningGivesTheSameRows();
    void aLateDestroyedOfAnOldPageKeepsTheNewOne();

private:
    IsolatedSettings m_store;
    // Lives as long as the test object, because VelInfo is given its address once for the whole
    // run.
    FakeBanner m_banner;
};

void InformationViewModelsTest::initTestCase()
{
    // Must come before init(), which clears the settings store. If the isolation fails, Qt Test
    // runs none of the test functions, so nothing is cleared.
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    Obd::VelInfo::setView(&m_banner);
}

// Qt Test calls this before each test function and each data row, so settings and banners of one
// case do not reach the next.
void InformationViewModelsTest::init()
{
    QSettings().clear();
    m_banner.shown.clear();
}

void InformationViewModelsTest::initPublishesTheListModels()
{
    Fixture fixture;
    // Declared after the fixture, so the engine is destroyed first, while the list models in its
    // context still exist.
    QQmlEngine engine;
    QQmlContext *context = engine.rootContext();
    fixture.menu.init(context);
    fixture.scantool.init(context);
    fixture.ecu.init(context);

    // A name that was not published gives an invalid variant, which casts to null and fails the
    // comparison.
    QCOMPARE(qvariant_cast<QObject *>(context->contextProperty(QStringLiteral("scantoolListModel"))),
             fixture.scantool.listModel());
    QCOMPARE(qvariant_cast<QObject *>(context->contextProperty(QStringLiteral("ecuListModel"))),
             fixture.ecu.listModel());
}

// Emitting the page's signals takes the place of the user's taps. The whole list of files is
// compared, so each signal must open its one page, in order, and nothing else.
void InformationViewModelsTest::menuShowsItsPictureAndOpensBothPages()
{
    Fixture fixture;
    FakeMenuPage page;
    fixture.menu.setView(&page);

    QCOMPARE(page.image, QStringLiteral("qrc:///information.png"));
    emit page.showScantooInformation();
    emit page.showEcuInformation();
    QCOMPARE(fixture.root.files, (QStringList { "ScantoolInformationView.qml", "EcuInformationView.qml" }));
}

// Covers both ways a status reaches a page: a page already attached is written when the connection
// changes, and a page attached later is given the present status by setView().
void InformationViewModelsTest::menuLampFollowsTheConnection()
{
    Fixture fixture;
    FakeMenuPage shownBefore;
    fixture.menu.setView(&shownBefore);
    QCOMPARE(shownBefore.connectionStatus, 0);

    QVERIFY(fixture.connect());
    QCOMPARE(shownBefore.connectionStatus, 2);

    FakeMenuPage openedWhileConnected;
    fixture.menu.setView(&openedWhileConnected);
    QCOMPARE(openedWhileConnected.connectionStatus, 2);

    // The comparison follows without a wait, so the lamp must have gone out by the time
    // closeConnection() returns.
    fixture.manager.closeConnection();
    QCOMPARE(openedWhileConnected.connectionStatus, 0);
}

// Each row pairs a script with the page to open, false for the adapter and true for the ECU, and
// the rows expected there. The first two use the same car and differ only in the page.
void InformationViewModelsTest::connectedPagesShowTheirRows_data()
{
    QTest::addColumn<ElmScript>("script");
    QTest::addColumn<bool>("ecuPage");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("adapter") << VehicleScripts::canOneEcu() << false << ADAPTER_ROWS;
    QTest::newRow("ECU on CAN") << VehicleScripts::canOneEcu() << true << ECM_ROWS;
    // 0x7E9 answers first and has no name of its own; the page shows 0x7E8.
    QTest::newRow("lowest of two ECUs") << VehicleScripts::canTwoEcus() << true
                                        << Rows { { "OBD Standard", "EOBD (Euro OBD)" },
                                                  { "Protocol", "ISO 15765-4 (CAN 11/500)" },
                                                  { "Name", "ECM" },
                                                  { "Description", "Engine Control Module" } };
    QTest::newRow("ECU on K-line") << VehicleScripts::iso9141() << true
                                   << Rows { { "OBD Standard", "OBDII (California ARB)" },
                                             { "Protocol", "ISO 9141-2" },
                                             { "Name", "ECM" },
                                             { "Description", "Engine Control Module" } };
}

void InformationViewModelsTest::connectedPagesShowTheirRows()
{
    QFETCH(ElmScript, script);
    QFETCH(bool, ecuPage);
    QFETCH(Rows, rows);
    Fixture fixture(script);
    QVERIFY(fixture.connect());

    FakeListPage page;
    InformationListViewModel &viewModel = fixture.listViewModel(ecuPage);
    // The connection is open already, so attaching must fill the list by itself. The other order
    // is the matter of pageAttachedBeforeConnectingFillsIn().
    viewModel.setView(&page);

    QCOMPARE(rowsOf(*viewModel.listModel()), rows);
    // The count is 3 for the adapter and 4 for an ECU. The cast gives QCOMPARE two values of one
    // type where size() is wider than int.
    QCOMPARE(page.listModelCount, static_cast<int>(rows.size()));
    QCOMPARE(page.connectionStatus, 2);
}

void InformationViewModelsTest::devicesTextsArePassedOnUnchanged()
{
    ElmScript script = withRows(VehicleScripts::canOneEcu(), { ElmScript::Row("090A").headers(MARKUP_NAME_FRAMES) });
    // Without a '>', which would end the adapter's answer: an opening tag is enough to be read as markup.
    script.description = "<font color=red OBD &amp; \xB5-Link";
    Fixture fixture(script);
    QVERIFY(fixture.connect());
    FakeListPage scantoolPage;
    FakeListPage ecuPage;

    fixture.scantool.setView(&scantoolPage);
    fixture.ecu.setView(&ecuPage);

    // The script sends the single byte B5 and the page must show U+00B5, so the text is read as
    // Latin-1; as UTF-8 a lone B5 would be malformed. The entity must stay written out as "&amp;"
    // and not become "&".
    QCOMPARE(rowsOf(*fixture.scantool.listModel()).at(1).at(1),
             QStringLiteral("<font color=red OBD &amp; \u00B5-Link"));
    // The first four name bytes, 3C 62 3E 58, are "<b>X", and the tag must come through as plain
    // characters.
    QCOMPARE(rowsOf(*fixture.ecu.listModel()).at(2).at(1), QStringLiteral("<b>X"));
}

// A control character is shown as the sign at U+2400 plus its code: BEL, 07, becomes U+2407 and
// ESC, 1B, becomes U+241B.
void InformationViewModelsTest::controlCharactersShowAsSigns_data()
{
    QTest::addColumn<bool>("ecuPage");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");

    QTest::newRow("adapter name") << false << 0 << QStringLiteral("ELM\u2407327");
    // Only the ESC itself is replaced; the "[2J" and "[31m" after it stay as ordinary text.
    QTest::newRow("adapter description") << false << 1 << QStringLiteral("OBD \u241b[2J\u241b[31m Link");
    // The name bytes 45 07 1B 5B give "E", two signs and "[", so the name keeps its four
    // characters.
    QTest::newRow("ECU name") << true << 2 << QStringLiteral("E\u2407\u241b[");
}

void InformationViewModelsTest::controlCharactersShowAsSigns()
{
    QFETCH(bool, ecuPage);
    QFETCH(int, row);
    QFETCH(QString, shown);
    // One script carries control characters in all three texts, and each data row looks at one of
    // them.
    ElmScript script = withRows(VehicleScripts::canOneEcu(), { ElmScript::Row("090A").headers(CONTROL_NAME_FRAMES) });
    script.identity = "ELM\a327 v1.5";
    // Each \x1b ends before the '[', which is not a hexadecimal digit, so the escape takes in no
    // further characters.
    script.description = "OBD \x1b[2J\x1b[31m Link";
    Fixture fixture(script);
    QVERIFY(fixture.connect());
    FakeListPage page;
    InformationListViewModel &viewModel = fixture.listViewModel(ecuPage);

    viewModel.setView(&page);

    QCOMPARE(rowsOf(*viewModel.listModel()).at(row).at(1), shown);
}

void InformationViewModelsTest::pagesWithoutAConnectionShowNoRows()
{
    Fixture fixture;
    for (const bool ecuPage : { false, true }) {
        FakeListPage page;
        // No model has a count of -1, so finding 0 afterwards proves that the view model wrote it
        // even though there are no rows.
        page.listModelCount = -1;
        InformationListViewModel &viewModel = fixture.listViewModel(ecuPage);
        viewModel.setView(&page);
        QCOMPARE(viewModel.listModel()->rowCount(), 0);
        QCOMPARE(page.listModelCount, 0);
        QCOMPARE(page.connectionStatus, 0);
    }
}

// No second setView() follows, so the connection alone must fill the lists of pages that were
// attached while they were empty.
void InformationViewModelsTest::pageAttachedBeforeConnectingFillsIn()
{
    Fixture fixture;
    FakeListPage scantoolPage;
    FakeListPage ecuPage;
    fixture.scantool.setView(&scantoolPage);
    fixture.ecu.setView(&ecuPage);

    QVERIFY(fixture.connect());

    QCOMPARE(rowsOf(*fixture.scantool.listModel()), ADAPTER_ROWS);
    QCOMPARE(scantoolPage.listModelCount, 3);
    QCOMPARE(scantoolPage.connectionStatus, 2);
    QCOMPARE(rowsOf(*fixture.ecu.listModel()), ECM_ROWS);
    QCOMPARE(ecuPage.listModelCount, 4);
    QCOMPARE(ecuPage.connectionStatus, 2);
}

void InformationViewModelsTest::pageAttachedDuringTheSetUpReadsNothingUntilConnected()
{
    // The name request is the set-up's last on CAN; its answer is held back well within its time-out.
    Fixture fixture(
            withRows(VehicleScripts::canOneEcu(), { ElmScript::Row("090A").headers(MARKUP_NAME_FRAMES).delay(800) }));
    // The spy is set before the attempt begins, so that connected() cannot be missed.
    QSignalSpy connected(&fixture.manager, &ConnectionManager::connected);
    QVERIFY(fixture.manager.openConnection());
    // Once the simulator has seen this command, the set-up is still waiting for the delayed
    // answer, which leaves 800 ms to attach the pages.
    QVERIFY(waitForCommand(fixture.simulator, "090A"));
    FakeListPage scantoolPage;
    FakeListPage ecuPage;

    fixture.scantool.setView(&scantoolPage);
    fixture.ecu.setView(&ecuPage);

    // While the attempt is under way the pages have no rows and show status 0, not the connecting
    // status 1.
    QCOMPARE(fixture.scantool.listModel()->rowCount(), 0);
    QCOMPARE(fixture.ecu.listModel()->rowCount(), 0);
    QCOMPARE(scantoolPage.connectionStatus, 0);
    QCOMPARE(ecuPage.connectionStatus, 0);
    // The wait runs the event loop, which delivers connected(); the view models then fill the
    // pages attached earlier.
    QVERIFY(connected.wait(ATTEMPT_MS));
    QCOMPARE(scantoolPage.listModelCount, 3);
    QCOMPARE(ecuPage.listModelCount, 4);
    QCOMPARE(rowsOf(*fixture.ecu.listModel()).at(2).at(1), QStringLiteral("<b>X"));
}

void InformationViewModelsTest::pageAttachedBeforeConnectedArrivesReadsNothing()
{
    Fixture fixture;
    QSignalSpy connected(&fixture.manager, &ConnectionManager::connected);
    QVERIFY(fixture.manager.openConnection());
    // The attempt's task waited for without the event loop, so that connected() stays queued: the set-up is
    // done, but the manager has not announced the connection yet.
    QVERIFY(VelomirTest::waitForAttemptTasks());
    // These two checks fix the moment under test: the proxy is open, but connected() has not been
    // delivered. A view model that went by the proxy's state would already show rows below.
    QVERIFY(fixture.manager.proxy()->isOpen());
    QVERIFY(connected.isEmpty());
    FakeListPage scantoolPage;
    FakeListPage ecuPage;

    fixture.scantool.setView(&scantoolPage);
    fixture.ecu.setView(&ecuPage);

    QCOMPARE(fixture.scantool.listModel()->rowCount(), 0);
    QCOMPARE(fixture.ecu.listModel()->rowCount(), 0);
    QCOMPARE(scantoolPage.connectionStatus, 0);
    QVERIFY(connected.wait(ATTEMPT_MS));
    // Pages attached in that gap are not passed over: the signal fills them once it arrives.
    QCOMPARE(scantoolPage.listModelCount, 3);
    QCOMPARE(ecuPage.listModelCount, 4);
}

void InformationViewModelsTest::disconnectionEmptiesTheList()
{
    Fixture fixture;
    QVERIFY(fixture.connect());
    FakeListPage page;
    fixture.ecu.setView(&page);
    // Makes sure there are rows to lose, so that the zeros below are a real change.
    QCOMPARE(page.listModelCount, 4);

    fixture.manager.closeConnection();

    QCOMPARE(fixture.ecu.listModel()->rowCount(), 0);
    QCOMPARE(page.listModelCount, 0);
    QCOMPARE(page.connectionStatus, 0);
}

void InformationViewModelsTest::reopeningGivesTheSameRows()
{
    Fixture fixture;
    QVERIFY(fixture.connect());
    // Held by pointer, so that the test chooses the moment at which the page is destroyed.
    auto first = std::make_unique<FakeListPage>();
    fixture.scantool.setView(first.get());

    // The new page comes before the old page's rows are cleared away.
    first.reset();
    auto second = std::make_unique<FakeListPage>();
    fixture.scantool.setView(second.get());
    QCOMPARE(rowsOf(*fixture.scantool.listModel()), ADAPTER_ROWS);
    // Runs the clearing that the first page's end had put off. The rows now belong to the second
    // page and must survive it.
    QCoreApplication::processEvents();
    QCOMPARE(rowsOf(*fixture.scantool.listModel()), ADAPTER_ROWS);
    QCOMPARE(second->listModelCount, 3);

    // Leaving the page empties the list.
    second.reset();
    // The list is emptied in a later pass of the event loop, so the comparison is repeated until
    // it holds or times out.
    QTRY_COMPARE(fixture.scantool.listModel()->rowCount(), 0);
}

// Here the old page is replaced first and destroyed afterwards, the reverse of the order in
// reopeningGivesTheSameRows().
void InformationViewModelsTest::aLateDestroyedOfAnOldPageKeepsTheNewOne()
{
    Fixture fixture;
    auto old = std::make_unique<FakeListPage>();
    fixture.ecu.setView(old.get());
    FakeListPage current;
    fixture.ecu.setView(&current);

    old.reset();
    QCoreApplication::processEvents();
    QVERIFY(fixture.connect());

    // Had the old page's end detached the current one, connecting would have found no page to
    // write to and the count would still be 0.
    QCOMPARE(current.listModelCount, 4);
    QCOMPARE(current.connectionStatus, 2);
    QCOMPARE(fixture.ecu.listModel()->rowCount(), 4);
}

// The main function creates a QCoreApplication, which gives the tests an event loop without a
// display. The .moc include is needed because classes with Q_OBJECT are defined in this source.
QTEST_GUILESS_MAIN(InformationViewModelsTest)
#include "InformationViewModelsTest.moc"
