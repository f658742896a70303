/*
 * Checks the base that page view models share: which page it holds and when it lets go, how the
 * manager's signals become a status, and when a list may be emptied. NotingViewModel overrides the
 * base's hooks and records each call in one list, so the tests compare the order of calls as well
 * as their number. The manager is real, but the tests emit its signals themselves and open no
 * connection. Emptying is put off to the posted events, and it is dropped if by then another page
 * is attached or the view model is gone.
 */
#include "harmattan/viewmodel/PageViewModel.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/SettingsModel.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <memory>

using Harmattan::ConnectionManager;
using Harmattan::PageViewModel;
using Obd::SettingsModel;
using VelomirTest::FakeBluetoothDiscovery;
using VelomirTest::IsolatedSettings;

namespace {

// Differs from the statuses 0, 1 and 2, so a page that still holds it has not been written to.
constexpr int NEVER_WRITTEN = -1;

// A page as a view model sees it: the lamp property, one more property and one signal.
class FakePage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int connectionStatus MEMBER connectionStatus)
    Q_PROPERTY(QString text MEMBER text)

public:
    int connectionStatus = NEVER_WRITTEN;
    QString text;

signals:
    void poked();
};

// A view model on the base that notes what the base asks of it, and the status it sees at each hook.
class NotingViewModel : public PageViewModel
{
    Q_OBJECT

public:
    NotingViewModel(ConnectionManager *manager, StatusProperty property)
        : PageViewModel(manager, property, nullptr)
    { }

    using PageViewModel::page;
    using PageViewModel::setConnectionStatus;
    using PageViewModel::setPageProperty;

    // Hooks, signals and emptyings all go into this one list, which keeps their order relative to
    // each other.
    QStringList events;
    // Empties a list in detachPage(), as the list pages do, counting the emptyings here.
    bool emptiesOnDetach = false;
    // Shared with the callback and the test, so the count can still be read after the view model
    // is destroyed.
    std::shared_ptr<int> emptied = std::make_shared<int>(0);

private slots:
    void onPoked() { events << QStringLiteral("poked"); }

private:
    void attachPage(QObject *page) override
    {
        events << QStringLiteral("attach");
        // The page is known only as a QObject, so the connection goes by name and is checked at
        // run time. Nothing in this class undoes it; that is left to the base when the page is
        // replaced.
        connect(page, SIGNAL(poked()), this, SLOT(onPoked()));
    }
    void detachPage() override
    {
        events << QStringLiteral("detach");
        if (emptiesOnDetach)
            emptyOncePageIsGone([this, emptied = emptied] {
                // The callback uses this view model's members, so the base must not run it once
                // the view model is gone.
                ++*emptied;
                events << QStringLiteral("emptied");
            });
    }
    // Noting the status inside the hook shows that the base sets it first: the tests expect
    // "connected 2", not "connected 0".
    void onConnected() override { events << QStringLiteral("connected %1").arg(connectionStatus()); }
    void onDisconnected() override { events << QStringLiteral("disconnected %1").arg(connectionStatus()); }
};

// The view model over a real connection manager, whose signals the test emits.
struct Fixture
{
    // The lamp property is written by default; only the test for pages without a lamp passes
    // SP_NONE.
    explicit Fixture(PageViewModel::StatusProperty property = PageViewModel::SP_CONNECTION_STATUS)
        : manager(&settings, new FakeBluetoothDiscovery())
        , viewModel(&manager, property)
    { }

    SettingsModel settings;
    ConnectionManager manager;
    NotingViewModel viewModel;
};

} // namespace

class PageViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void forgetsAPageOnlyOnItsOwnDestroyed();
    void anEarlierPageIsNoLongerHeard();
    void statusFollowsTheManager_data();
    void statusFollowsTheManager();
    void aPageWithoutTheLampIsNotWritten();
    void aListEmptiesOnlyOnceNoPageIsAttached_data();
    void aListEmptiesOnlyOnceNoPageIsAttached();
    void aListLeftForAViewModelThatIsGoneIsLeftAlone();

private:
    IsolatedSettings m_store;
};

void PageViewModelTest::initTestCase()
{
    // Comes first because init() clears the store before each test and data row.
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
}

void PageViewModelTest::init()
{
    QSettings().clear();
}

void PageViewModelTest::forgetsAPageOnlyOnItsOwnDestroyed()
{
    Fixture fixture;
    auto first = std::make_unique<FakePage>();
    FakePage second;
    fixture.viewModel.setView(first.get());
    fixture.viewModel.setView(&second);

    // The first page was replaced already, so its end must neither detach the second nor be noted
    // a second time.
    first.reset();

    QCOMPARE(fixture.viewModel.page(), &second);
    fixture.viewModel.setPageProperty("text", QStringLiteral("still shown"));
    QCOMPARE(second.text, QStringLiteral("still shown"));
    // The one detach is the first page's, when the second replaced it.
    QCOMPARE(fixture.viewModel.events, (QStringList { "attach", "detach", "attach" }));

    auto third = std::make_unique<FakePage>();
    fixture.viewModel.setView(third.get());
    // This page is still attached when it is destroyed, so this time the base detaches it and is
    // left without a page.
    third.reset();

    QCOMPARE(fixture.viewModel.page(), nullptr);
    QCOMPARE(fixture.viewModel.events, (QStringList { "attach", "detach", "attach", "detach", "attach", "detach" }));
    // Without a page the write goes nowhere, and the second page, detached earlier, keeps its
    // text.
    fixture.viewModel.setPageProperty("text", QStringLiteral("no page"));
    QCOMPARE(second.text, QStringLiteral("still shown"));
}

void PageViewModelTest::anEarlierPageIsNoLongerHeard()
{
    Fixture fixture;
    FakePage first;
    FakePage second;
    fixture.viewModel.setView(&first);
    fixture.viewModel.setView(&second);
    // Drops the notes from attaching, so that only the signals below are counted.
    fixture.viewModel.events.clear();

    // Both pages emit, and the single note expected is the second page's.
    emit first.poked();
    emit second.poked();

    QCOMPARE(fixture.viewModel.events, QStringList { "poked" });
}

void PageViewModelTest::statusFollowsTheManager_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("hooks");

    QTest::newRow("connected") << QStringList { "connected" } << 2 << QStringList { "connected 2" };
    QTest::newRow("disconnected after connected")
            << QStringList { "connected", "disconnected" } << 0 << QStringList { "connected 2", "disconnected 0" };
    QTest::newRow("attempt started") << QStringList { "attempt" } << 1 << QStringList();
    // A failed attempt goes back to 0 without a call to onDisconnected(), since no connection had
    // been open.
    QTest::newRow("attempt failed") << QStringList { "attempt", "failed" } << 0 << QStringList();
    QTest::newRow("attempt succeeded") << QStringList { "attempt", "connected" } << 2 << QStringList { "connected 2" };
}

void PageViewModelTest::statusFollowsTheManager()
{
    QFETCH(QStringList, steps);
    QFETCH(int, status);
    QFETCH(QStringList, hooks);
    Fixture fixture;
    FakePage shown;
    fixture.viewModel.setView(&shown);
    // The page started at -1, so the 0 was written by setView().
    QCOMPARE(shown.connectionStatus, 0);
    fixture.viewModel.events.clear();

    // The step "attempt" has no manager signal here and falls to the last branch, which sets the
    // status directly.
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("connected"))
            emit fixture.manager.connected();
        else if (step == QLatin1String("disconnected"))
            emit fixture.manager.disconnected();
        else if (step == QLatin1String("failed"))
            emit fixture.manager.failed(QString::fromLatin1(ConnectionManager::FAILED_TO_IDENTIFY));
        else
            fixture.viewModel.setConnectionStatus(PageViewModel::CS_CONNECTING);
    }

    QCOMPARE(static_cast<int>(fixture.viewModel.connectionStatus()), status);
    QCOMPARE(shown.connectionStatus, status);
    QCOMPARE(fixture.viewModel.events, hooks);
    // A page opened after the steps must be given the status reached by then, not the initial one.
    FakePage openedNow;
    fixture.viewModel.setView(&openedNow);
    QCOMPARE(openedNow.connectionStatus, status);
}

void PageViewModelTest::aPageWithoutTheLampIsNotWritten()
{
    Fixture fixture(PageViewModel::SP_NONE);
    FakePage page;
    fixture.viewModel.setView(&page);

    emit fixture.manager.connected();

    // The view model still follows the connection; only the writing to the page is left out, on a
    // change as well as on attaching.
    QCOMPARE(fixture.viewModel.connectionStatus(), PageViewModel::CS_CONNECTED);
    QCOMPARE(page.connectionStatus, NEVER_WRITTEN);
    FakePage openedNow;
    fixture.viewModel.setView(&openedNow);
    QCOMPARE(openedNow.connectionStatus, NEVER_WRITTEN);
}

void PageViewModelTest::aListEmptiesOnlyOnceNoPageIsAttached_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<QStringList>("events");

    // Only the first row expects "emptied". In the other two a page is attached again by the time
    // the posted events run, and its rows must stay.
    QTest::newRow("page destroyed") << false << false << QStringList { "attach", "detach", "emptied" };
    QTest::newRow("page replaced") << true << false << QStringList { "attach", "detach", "attach" };
    QTest::newRow("page destroyed, another opened before the pass")
            << false << true << QStringList { "attach", "detach", "attach" };
}

void PageViewModelTest::aListEmptiesOnlyOnceNoPageIsAttached()
{
    QFETCH(bool, replaced);
    QFETCH(bool, reopened);
    QFETCH(QStringList, events);
    Fixture fixture;
    fixture.viewModel.emptiesOnDetach = true;
    auto page = std::make_unique<FakePage>();
    FakePage next;
    fixture.viewModel.setView(page.get());

    if (replaced)
        fixture.viewModel.setView(&next);
    else
        page.reset();
    if (reopened)
        fixture.viewModel.setView(&next);
    // Nothing may be emptied within setView() or the page's destruction; the request has to wait
    // for the posted events.
    QCOMPARE(fixture.viewModel.events.contains(QStringLiteral("emptied")), false);
    // Delivers the put-off emptying, if the base still wants it.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(fixture.viewModel.events, events);
}

void PageViewModelTest::aListLeftForAViewModelThatIsGoneIsLeftAlone()
{
    auto fixture = std::make_unique<Fixture>();
    fixture->viewModel.emptiesOnDetach = true;
    // A copy of the shared counter, taken while the view model exists, because it is read after
    // the fixture is gone.
    const std::shared_ptr<int> emptied = fixture->viewModel.emptied;
    auto page = std::make_unique<FakePage>();
    fixture->viewModel.setView(page.get());
    page.reset();

    // Destroys the view model while the emptying asked for by the page's end is still pending. The
    // events sent next must not run it, so the count stays 0.
    fixture.reset();
    QCoreApplication::sendPostedEvents();

    QCOMPARE(*emptied, 0);
}

// The application object made here is what lets posted events be sent in the tests.
QTEST_GUILESS_MAIN(PageViewModelTest)
#include "PageViewModelTest.moc"
