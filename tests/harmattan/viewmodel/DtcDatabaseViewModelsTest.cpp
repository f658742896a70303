#include "harmattan/DtcListViewDataModel.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/viewmodel/DtcBrowseViewModel.h"
#include "harmattan/viewmodel/DtcDatabaseViewModel.h"
#include "harmattan/viewmodel/DtcSearchViewModel.h"
#include "libobd/DtcReader.h"
#include "tests/harmattan/support/FakeDtcSearchPage.h"
#include "tests/harmattan/support/QueueBarriers.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using Harmattan::DtcBrowseViewModel;
using Harmattan::DtcDatabaseViewModel;
using Harmattan::DtcSearchViewModel;
using Harmattan::NavigationModel;
using Obd::DtcListViewDataModel;
using VelomirTest::FakeDtcSearchPage;

namespace {

// The other pages as their view models see them: declared properties and signals, no QML.
class BrowsePage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int listModelCount MEMBER listModelCount)

public:
    // The tests never write this, so a value other than 0 shows that the view model has set the
    // property. MEMBER makes it writable by name without a setter.
    int listModelCount = 0;

signals:
    // Each signal carries the new checked state of one letter's button: body is B, chassis C,
    // powertrain P and undefined U.
    void bodyChanged(bool checked);
    void chassisChanged(bool checked);
    void powertrainChanged(bool checked);
    void undefinedChanged(bool checked);
};

class MenuPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString image MEMBER image)

public:
    // Written by the menu view model and compared with the picture's address in the menu test.
    QString image;

signals:
    void showSearchView();
    void showBrowseView();
};

// The shell's root as the navigation model calls it: makes a page for the file and returns it.
class Root : public QObject
{
    Q_OBJECT

public:
    // Takes and returns QVariant, as a QML function does when called through the meta-object
    // system.
    Q_INVOKABLE QVariant loadView(const QVariant &file)
    {
        files.append(file.toString());
        // Any file name other than the two below gets a MenuPage, so a wrong name still yields a
        // page; the test has to compare the recorded names to notice it.
        QObject *page = nullptr;
        if (file.toString() == QLatin1String("DtcSearchView.qml"))
            page = new FakeDtcSearchPage;
        else if (file.toString() == QLatin1String("DtcBrowseView.qml"))
            page = new BrowsePage;
        else
            page = new MenuPage;
        // Root owns the page from here on: it is deleted with root, and findChild can reach it by
        // type.
        page->setParent(this);
        return QVariant::fromValue(page);
    }

    // File names in the order they were asked for, repeats included, so the list also shows how
    // many pages were loaded.
    QStringList files;
};

// One code with its texts already decoded to QString, so that comparisons work on characters and
// not on bytes.
struct TableRow
{
    QString code;
    QString description;
    QString system;
};

// The compiled-in table as the reader gives it, the reference every list is checked against.
const QList<TableRow> &table()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later tests pay nothing. Rows keep the order of reader.codes(), which the view
    // models' lists must follow too.
    static const QList<TableRow> rows = [] {
        QList<TableRow> result;
        const Obd::DtcReader &reader = Obd::DtcReader::instance();
        for (const std::string &code : reader.codes()) {
            result.append({ QString::fromUtf8(code.c_str()), QString::fromUtf8(reader.description(code).c_str()),
                            QString::fromUtf8(reader.system(code).c_str()) });
        }
        return result;
    }();
    return rows;
}

// Reads the codes in row order and keeps repeats, so comparing the result with tableCodesWhere
// catches missing, extra, doubled and misplaced rows at once.
QStringList codesOf(const QAbstractItemModel &model)
{
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes.append(model.index(row, 0).data(DtcListViewDataModel::CODE_ROLE).toString());
    return codes;
}

// Filters the reference table with a plain scan and keeps its order. A condition that is true for
// all rows gives the whole table.
QStringList tableCodesWhere(const std::function<bool(const TableRow &)> &keep)
{
    QStringList codes;
    for (const TableRow &row : table()) {
        if (keep(row))
            codes.append(row.code);
    }
    return codes;
}

} // namespace

// Each test builds its own view models, so no filter or page carries over from one test to the
// next; the reference table is the shared part, and it is constant.
class DtcDatabaseViewModelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so any Qt warning fails the test that
    // caused it. This matters for connections and properties looked up by name, where Qt reports a
    // mistake as a warning and carries on.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void searchFirstShowListsTheWholeTableInOrder();
    void searchRowsCarryUtf8Descriptions();
    void searchFilters_data();
    void searchFilters();
    void searchFieldChangeKeepsTheText();
    void searchClearedTextShowsEveryCode();
    void searchReopenedPageMatchesItsEmptyField();
    void searchClosedPageEmptiesTheList();
    void searchPageOpenedRightAfterTheLastOneWentKeepsItsList();
    void searchFollowsOnlyTheNewestPage();
    void browseLetters_data();
    void browseLetters();
    void browseCheckingALetterAgainShowsAllItsCodes();
    void browseReopenedPageMatchesItsCheckedButtons();
    void menuShowsPictureAndOpensSearchAndBrowse();
};

void DtcDatabaseViewModelsTest::searchFirstShowListsTheWholeTableInOrder()
{
    DtcSearchViewModel viewModel;
    // The tester listens to the model's signals and checks its consistency on each change, so it
    // has to exist before setView fills the list.
    QAbstractItemModelTester tester(viewModel.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without a page the list is empty; setView is what fills it.
    QCOMPARE(viewModel.listModel()->rowCount(), 0);
    FakeDtcSearchPage page;

    viewModel.setView(&page);

    // The fixed number guards the reference itself: if the reader lost rows, both lists could
    // shrink together and still be equal.
    QCOMPARE(table().size(), 4277);
    QCOMPARE(page.listModelCount, 4277);
    const QStringList codes = codesOf(*viewModel.listModel());
    QCOMPARE(codes, tableCodesWhere([](const TableRow &) { return true; }));
    QCOMPARE(codes.first(), QStringLiteral("B0001"));
    // B, then C, P and U, each block ascending.
    QStringList sorted = codes;
    // QString sorts by character value, so digits come before letters and the hexadecimal codes
    // fall after the decimal ones.
    sorted.sort();
    QCOMPARE(codes, sorted);
    // Collects a first letter whenever it differs from the one before. A block split in two would
    // show up as a repeat, such as BCBPU.
    QString letters;
    for (const QString &code : codes) {
        if (!letters.endsWith(code.at(0)))
            letters += code.at(0);
    }
    QCOMPARE(letters, QStringLiteral("BCPU"));
}

void DtcDatabaseViewModelsTest::searchRowsCarryUtf8Descriptions()
{
    DtcSearchViewModel viewModel;
    FakeDtcSearchPage page;
    viewModel.setView(&page);
    QAbstractItemModel &list = *viewModel.listModel();

    // Counts the en dashes as well, because a decoding mistake made alike in the table and in the
    // model would pass the comparison of the two.
    int withEnDash = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row, 0);
        const TableRow &expected = table().at(row);
        QCOMPARE(index.data(DtcListViewDataModel::DESCRIPTION_ROLE).toString(), expected.description);
        QCOMPARE(index.data(DtcListViewDataModel::SYSTEM_ROLE).toString(), expected.system);
        if (expected.description.contains(QChar(0x2013)))
            ++withEnDash;
    }
    QCOMPARE(withEnDash, 5);

    // No field has been chosen yet, so the text is matched against the code.
    emit page.filterChanged(QStringLiteral("P2262"));
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.index(0, 0).data(DtcListViewDataModel::DESCRIPTION_ROLE).toString(),
             QString::fromUtf8("Turbocharger/Supercharger Boost Pressure A Not Detected \u2013 Mechanical"));
}

// Field 0 is the code, 1 the description and 2 the system.
void DtcDatabaseViewModelsTest::searchFilters_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedCount");

    // -1: whatever the table holds that contains the text in that field, ignoring case (checked below).
    QTest::newRow("code prefix, lower case") << 0 << QStringLiteral("p013") << 16;
    QTest::newRow("code with a hexadecimal letter") << 0 << QStringLiteral("b00a") << -1;
    // Codes start with a letter, so this text can match only further inside, as in B00A0; a filter
    // that looks at prefixes alone would find nothing.
    QTest::newRow("code text inside the code") << 0 << QStringLiteral("0A0") << -1;
    QTest::newRow("description word") << 1 << QStringLiteral("catalyst") << -1;
    QTest::newRow("description word, upper case") << 1 << QStringLiteral("MISFIRE") << -1;
    // The dash is written as UTF-8 and decoded, so the filter text has to match the decoded
    // description. Four of the five rows with an en dash contain this text.
    QTest::newRow("description with an en dash") << 1 << QString::fromUtf8("\u2013 Air Flow") << 4;
    // The counts of the four system rows add up to the whole table, 76 + 550 + 125 + 3526 = 4277,
    // the same split that browseLetters finds by first letter.
    QTest::newRow("system, chassis") << 2 << QStringLiteral("chassis") << 76;
    QTest::newRow("system, part of network") << 2 << QStringLiteral("NET") << 550;
    QTest::newRow("system, body") << 2 << QStringLiteral("Body") << 125;
    QTest::newRow("system, powertrain") << 2 << QStringLiteral("powertrain") << 3526;
    // This text and the next would match in another field, so a count of 0 shows that just the
    // chosen field is searched.
    QTest::newRow("system field, code text") << 2 << QStringLiteral("P0") << 0;
    QTest::newRow("code field, description text") << 0 << QStringLiteral("catalyst") << 0;
    QTest::newRow("nothing matches") << 1 << QStringLiteral("xyzzy") << 0;
}

void DtcDatabaseViewModelsTest::searchFilters()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, expectedCount);
    DtcSearchViewModel viewModel;
    QAbstractItemModelTester tester(viewModel.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    FakeDtcSearchPage page;
    viewModel.setView(&page);

    // The field is chosen before the text here; searchFieldChangeKeepsTheText covers the other
    // order.
    emit page.fieldChanged(field);
    emit page.filterChanged(text);

    const QStringList expected = tableCodesWhere([&](const TableRow &row) {
        // Must pick the same value per field number as the view model does.
        const QString &value = field == 0 ? row.code : field == 1 ? row.description : row.system;
        return value.contains(text, Qt::CaseInsensitive);
    });
    // With -1 the reference must at least hold a match, or an empty list would equal an empty
    // expectation and prove nothing.
    if (expectedCount >= 0)
        QCOMPARE(expected.size(), expectedCount);
    else
        QVERIFY(!expected.isEmpty());
    QCOMPARE(codesOf(*viewModel.listModel()), expected);
    QCOMPARE(page.listModelCount, expected.size());
}

void DtcDatabaseViewModelsTest::searchFieldChangeKeepsTheText()
{
    DtcSearchViewModel viewModel;
    FakeDtcSearchPage page;
    viewModel.setView(&page);
    const QStringList withCatalyst = tableCodesWhere([](const TableRow &row) {
        return row.description.contains(QLatin1String("catalyst"), Qt::CaseInsensitive);
    });

    emit page.filterChanged(QStringLiteral("catalyst"));
    // The code field is still selected and no code contains the word.
    QCOMPARE(page.listModelCount, 0);
    // The page sends no text again, so the view model has to remember it and filter anew by
    // description.
    emit page.fieldChanged(1);
    QCOMPARE(codesOf(*viewModel.listModel()), withCatalyst);
    QCOMPARE(page.listModelCount, withCatalyst.size());

    // Numbers the page never sends change nothing.
    emit page.fieldChanged(3);
    // 3 and -1 lie just outside the valid range 0 to 2; the field stays at the description.
    emit page.fieldChanged(-1);
    QCOMPARE(codesOf(*viewModel.listModel()), withCatalyst);

    emit page.fieldChanged(0);
    QCOMPARE(viewModel.listModel()->rowCount(), 0);
    QCOMPARE(page.listModelCount, 0);
}

void DtcDatabaseViewModelsTest::searchClearedTextShowsEveryCode()
{
    DtcSearchViewModel viewModel;
    FakeDtcSearchPage page;
    viewModel.setView(&page);

    // Sends the text as typing would, one longer prefix at a time. Clearing it must bring back the
    // rows dropped on the way, so a filter that narrows its previous result would stay at 16.
    emit page.filterChanged(QStringLiteral("p0"));
    emit page.filterChanged(QStringLiteral("p01"));
    emit page.filterChanged(QStringLiteral("p013"));
    QCOMPARE(page.listModelCount, 16);
    emit page.filterChanged(QString());

    QCOMPARE(page.listModelCount, 4277);
    QCOMPARE(codesOf(*viewModel.listModel()), tableCodesWhere([](const TableRow &) { return true; }));
}

void DtcDatabaseViewModelsTest::searchReopenedPageMatchesItsEmptyField()
{
    DtcSearchViewModel viewModel;
    QAbstractItemModelTester tester(viewModel.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto first = std::make_unique<FakeDtcSearchPage>();
    viewModel.setView(first.get());
    emit first->fieldChanged(1);
    emit first->filterChanged(QStringLiteral("misfire"));
    // Confirms that the first page's filter really narrowed the list; otherwise the second page's
    // full list would prove nothing.
    QVERIFY(first->listModelCount > 0);
    QVERIFY(first->listModelCount < 4277);
    // No event loop runs between this and the next setView, so setView itself has to drop the old
    // field and text.
    first.reset();

    // The new page's field is empty with "Code" selected: it lists every code, each once.
    FakeDtcSearchPage second;
    viewModel.setView(&second);
    QCOMPARE(second.listModelCount, 4277);
    const QStringList codes = codesOf(*viewModel.listModel());
    QCOMPARE(codes.size(), 4277);
    // A set drops repeats, so an equal size means that no code is listed twice.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 4277);

    // Typing now matches codes, as the new page's selected button says.
    emit second.filterChanged(QStringLiteral("p013"));
    QCOMPARE(second.listModelCount, 16);
}

void DtcDatabaseViewModelsTest::searchClosedPageEmptiesTheList()
{
    DtcSearchViewModel viewModel;
    // Created before setView, so the reset that fills the list is the first one counted and the
    // one that empties it the second.
    QSignalSpy reset(viewModel.listModel(), &QAbstractItemModel::modelReset);
    auto page = std::make_unique<FakeDtcSearchPage>();
    viewModel.setView(page.get());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(viewModel.listModel()->rowCount(), 4277);

    page.reset();

    // wait succeeds on a signal that arrives while it runs the event loop, so the list must be
    // emptied from there and not inside page.reset().
    QVERIFY(reset.wait(5000));
    QCOMPARE(reset.count(), 2);
    QCOMPARE(viewModel.listModel()->rowCount(), 0);
}

void DtcDatabaseViewModelsTest::searchPageOpenedRightAfterTheLastOneWentKeepsItsList()
{
    DtcSearchViewModel viewModel;
    auto first = std::make_unique<FakeDtcSearchPage>();
    viewModel.setView(first.get());
    first.reset();
    FakeDtcSearchPage second;
    viewModel.setView(&second);
    // Created after the second setView, so that page's own reset is not counted and any reset seen
    // below comes from the closed page.
    QSignalSpy reset(viewModel.listModel(), &QAbstractItemModel::modelReset);

    // Whatever the closed page left queued runs now, and must not empty the new page's list.
    QVERIFY(VelomirTest::waitForGuiQueue());

    QCOMPARE(reset.count(), 0);
    QCOMPARE(viewModel.listModel()->rowCount(), 4277);
    QCOMPARE(second.listModelCount, 4277);
}

void DtcDatabaseViewModelsTest::searchFollowsOnlyTheNewestPage()
{
    DtcSearchViewModel viewModel;
    // Held by pointer so that it can be destroyed while the newer page is still open.
    auto older = std::make_unique<FakeDtcSearchPage>();
    FakeDtcSearchPage newer;
    viewModel.setView(older.get());
    viewModel.setView(&newer);

    // This text matches no code, so a page still connected would empty the list.
    emit older->filterChanged(QStringLiteral("xyzzy"));
    QCOMPARE(newer.listModelCount, 4277);
    // The older page goes late: the newer one keeps its list.
    older.reset();
    QCOMPARE(viewModel.listModel()->rowCount(), 4277);

    emit newer.filterChanged(QStringLiteral("p013"));
    QCOMPARE(newer.listModelCount, 16);
}

// Counts of several letters are sums of the single ones: P and U give 3526 + 550 = 4076, B and U
// 125 + 550 = 675.
void DtcDatabaseViewModelsTest::browseLetters_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("all four") << QStringLiteral("BCPU") << 4277;
    QTest::newRow("B") << QStringLiteral("B") << 125;
    QTest::newRow("C") << QStringLiteral("C") << 76;
    QTest::newRow("P") << QStringLiteral("P") << 3526;
    QTest::newRow("U") << QStringLiteral("U") << 550;
    QTest::newRow("P and U") << QStringLiteral("PU") << 4076;
    QTest::newRow("B and U") << QStringLiteral("BU") << 675;
    QTest::newRow("none") << QString() << 0;
}

void DtcDatabaseViewModelsTest::browseLetters()
{
    QFETCH(QString, shown);
    QFETCH(int, expectedCount);
    DtcBrowseViewModel viewModel;
    QAbstractItemModelTester tester(viewModel.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    BrowsePage page;
    viewModel.setView(&page);
    // A new page starts with all four letters shown, so the test sends signals just for those to
    // be hidden. For PU that is B and C; the row with all four sends none.
    QCOMPARE(page.listModelCount, 4277);

    if (!shown.contains(QLatin1Char('B')))
        emit page.bodyChanged(false);
    if (!shown.contains(QLatin1Char('C')))
        emit page.chassisChanged(false);
    if (!shown.contains(QLatin1Char('P')))
        emit page.powertrainChanged(false);
    if (!shown.contains(QLatin1Char('U')))
        emit page.undefinedChanged(false);

    const QStringList expected = tableCodesWhere([&](const TableRow &row) { return shown.contains(row.code.at(0)); });
    QCOMPARE(expected.size(), expectedCount);
    QCOMPARE(codesOf(*viewModel.listModel()), expected);
    QCOMPARE(page.listModelCount, expectedCount);
}

void DtcDatabaseViewModelsTest::browseCheckingALetterAgainShowsAllItsCodes()
{
    DtcBrowseViewModel viewModel;
    BrowsePage page;
    viewModel.setView(&page);
    emit page.bodyChanged(false);
    emit page.chassisChanged(false);
    emit page.powertrainChanged(false);
    emit page.undefinedChanged(false);
    QCOMPARE(page.listModelCount, 0);

    // Starts from an empty list, so these rows have to come back from the full table.
    emit page.undefinedChanged(true);

    const QStringList codes = codesOf(*viewModel.listModel());
    QCOMPARE(codes.size(), 550);
    // Codes with a hexadecimal letter after the first are U codes too.
    const QRegularExpression hexLetter(QStringLiteral("^.[0-9]*[A-F]"));
    // Makes sure that such codes are in the list, so the comparison below covers them.
    QVERIFY(codes.filter(hexLetter).size() > 0);
    QCOMPARE(codes, tableCodesWhere([](const TableRow &row) { return row.code.startsWith(QLatin1Char('U')); }));

    emit page.bodyChanged(true);
    // B00A0 has a letter among its digits; it must return with the B codes, which bring the count
    // to 550 + 125 = 675.
    QVERIFY(codesOf(*viewModel.listModel()).contains(QStringLiteral("B00A0")));
    QCOMPARE(page.listModelCount, 675);
}

void DtcDatabaseViewModelsTest::browseReopenedPageMatchesItsCheckedButtons()
{
    DtcBrowseViewModel viewModel;
    auto first = std::make_unique<BrowsePage>();
    viewModel.setView(first.get());
    emit first->bodyChanged(false);
    emit first->chassisChanged(false);
    emit first->powertrainChanged(false);
    QCOMPARE(first->listModelCount, 550);
    first.reset();
    // Runs the event loop until the closed page's list has been emptied. The next page therefore
    // starts from an empty list, unlike in the search test, where it opens at once.
    QTRY_COMPARE(viewModel.listModel()->rowCount(), 0);

    BrowsePage second;
    viewModel.setView(&second);
    QCOMPARE(second.listModelCount, 4277);
    const QStringList codes = codesOf(*viewModel.listModel());
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 4277);

    // Each button of the new page starts checked: one click turns its letter off alone.
    emit second.undefinedChanged(false);
    // 3727 rows remain, those of B, C and P; a letter left off by the first page would make it
    // fewer.
    QCOMPARE(second.listModelCount, 4277 - 550);
}

void DtcDatabaseViewModelsTest::menuShowsPictureAndOpensSearchAndBrowse()
{
    // Declared first and so destroyed last: the pages it owns outlive the navigation model and the
    // view models.
    Root root;
    NavigationModel navigation;
    navigation.setRoot(&root);
    DtcDatabaseViewModel menu(&navigation);
    DtcSearchViewModel search;
    DtcBrowseViewModel browse;
    // The view models are registered before a view is activated, so that navigation can hand them
    // the pages it loads.
    navigation.setDtcDatabaseViewModel(&menu);
    navigation.setDtcSearchViewModel(&search);
    navigation.setDtcBrowseViewModel(&browse);

    navigation.activateView(NavigationModel::VIEW_DTC_DATABASE);
    QCOMPARE(root.files, QStringList { QStringLiteral("DtcDatabaseView.qml") });
    auto *page = root.findChild<MenuPage *>();
    QVERIFY(page);
    QCOMPARE(page->image, QStringLiteral("qrc:///search.png"));

    // The signal has to load the page within the emit, as the next line checks without running the
    // event loop.
    emit page->showSearchView();
    QCOMPARE(root.files.last(), QStringLiteral("DtcSearchView.qml"));
    auto *searchPage = root.findChild<FakeDtcSearchPage *>();
    QVERIFY(searchPage);
    // A full count shows that the loaded page also reached its view model, not merely that the
    // file was asked for.
    QCOMPARE(searchPage->listModelCount, 4277);

    emit page->showBrowseView();
    QCOMPARE(root.files.last(), QStringLiteral("DtcBrowseView.qml"));
    auto *browsePage = root.findChild<BrowsePage *>();
    QVERIFY(browsePage);
    QCOMPARE(browsePage->listModelCount, 4277);
    // One load per step: neither signal opened a page twice.
    QCOMPARE(root.files.size(), 3);
}

// Creates an application object, which the tests that wait on the event loop need.
QTEST_MAIN(DtcDatabaseViewModelsTest)
#include "DtcDatabaseViewModelsTest.moc"
