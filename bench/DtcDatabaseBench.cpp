#include "bench/OffscreenApplication.h"
#include "harmattan/viewmodel/DtcSearchViewModel.h"
#include "harmattan/viewmodel/DtcTableList.h"
#include "tests/harmattan/support/FakeDtcSearchPage.h"

#include <QAbstractItemModel>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <benchmark/benchmark.h>

#include <memory>

using Harmattan::DtcSearchViewModel;
using VelomirTest::FakeDtcSearchPage;

namespace {

void ensureApplication()
{
    VelomirBench::ensureOffscreenApplication("bench_dtc_database");
}

// One keystroke turns the field's text from one text into the other; the next keystroke turns it back (typing
// a character, then deleting it). Arguments: field (0 code, 1 description, 2 system), the keystroke pair.
struct Keystroke
{
    int field;
    const char *before;
    const char *after;
};

const Keystroke keystrokes[] = {
    { 0, "", "p" },           // the first character: 751 rows leave
    { 0, "p01", "p013" },     // narrowing a code prefix
    { 0, "", "x" },           // every row leaves, then every row comes back
    { 1, "", "s" },           // the first character of a description word: most rows stay
    { 1, "senso", "sensor" }, // a word of a third of the descriptions
    { 2, "", "n" },           // a system
};

void setKeystrokeLabel(benchmark::State &state, const Keystroke &keystroke)
{
    static const char *const fields[] = { "code", "description", "system" };
    state.SetLabel(std::string(fields[keystroke.field]) + " '" + keystroke.before + "' <-> '" + keystroke.after + "'");
}

// Filtering the whole table on one keystroke of the search field, the model side: the filter and the page's
// row count.
void BM_SearchKeystroke(benchmark::State &state)
{
    ensureApplication();
    const Keystroke &keystroke = keystrokes[state.range(0)];
    DtcSearchViewModel viewModel;
    FakeDtcSearchPage page;
    viewModel.setView(&page);
    emit page.fieldChanged(keystroke.field);
    emit page.filterChanged(QString::fromLatin1(keystroke.before));
    const QString texts[] = { QString::fromLatin1(keystroke.after), QString::fromLatin1(keystroke.before) };
    int next = 0;
    for (auto _ : state) {
        emit page.filterChanged(texts[next]);
        next ^= 1;
        benchmark::DoNotOptimize(page.listModelCount);
    }
    setKeystrokeLabel(state, keystroke);
}
BENCHMARK(BM_SearchKeystroke)
        ->DenseRange(0, std::size(keystrokes) - 1)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

// The same keystroke with a list view of the page's size over the filter, laid out after each keystroke: what
// the user waits for before the list is redrawn.
void BM_SearchKeystrokeWithListView(benchmark::State &state)
{
    ensureApplication();
    const Keystroke &keystroke = keystrokes[state.range(0)];
    DtcSearchViewModel viewModel;
    QQuickView view;
    viewModel.init(view.rootContext());
    view.resize(480, 600);
    QQmlComponent component(view.engine());
    component.setData(R"(
import QtQuick
ListView {
    width: 480
    height: 600
    model: dtcSearchListModel
    delegate: Column {
        width: ListView.view.width
        Text { text: model.code; font.bold: true }
        Text { text: model.description; width: parent.width; wrapMode: Text.WordWrap }
        Text { text: model.system }
    }
})",
                      QUrl());
    std::unique_ptr<QObject> list(component.create(view.rootContext()));
    if (!list) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    qobject_cast<QQuickItem *>(list.get())->setParentItem(view.contentItem());
    FakeDtcSearchPage page;
    viewModel.setView(&page);
    QMetaObject::invokeMethod(list.get(), "forceLayout");
    auto *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
    if (!content || content->childItems().size() < 3) {
        state.SkipWithError("the list view laid out no rows");
        return;
    }
    emit page.fieldChanged(keystroke.field);
    emit page.filterChanged(QString::fromLatin1(keystroke.before));
    QMetaObject::invokeMethod(list.get(), "forceLayout");
    const QString texts[] = { QString::fromLatin1(keystroke.after), QString::fromLatin1(keystroke.before) };
    int next = 0;
    for (auto _ : state) {
        emit page.filterChanged(texts[next]);
        QMetaObject::invokeMethod(list.get(), "forceLayout");
        next ^= 1;
    }
    setKeystrokeLabel(state, keystroke);
}
BENCHMARK(BM_SearchKeystrokeWithListView)
        ->DenseRange(0, std::size(keystrokes) - 1)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

// Opening the search or browse page: every row of the table, read and turned into text, then handed to the
// list in one reset, with the filter applied.
void BM_OpenDatabaseListPage(benchmark::State &state)
{
    ensureApplication();
    DtcSearchViewModel viewModel;
    for (auto _ : state) {
        auto page = std::make_unique<FakeDtcSearchPage>();
        viewModel.setView(page.get());
        benchmark::DoNotOptimize(page->listModelCount);
        state.PauseTiming();
        // Closing the page empties the list again, as in the program.
        page.reset();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDatabaseListPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Only the reading of the table into rows, the larger part of opening a page.
void BM_TableRows(benchmark::State &state)
{
    for (auto _ : state) {
        auto rows = Harmattan::DtcTableList::rows();
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_TableRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
