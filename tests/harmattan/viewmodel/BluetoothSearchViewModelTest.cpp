/*
 * Drives the Bluetooth search view model without QML: a fake discovery is told what to report, and
 * a plain object with the page's properties and signals plays the page. Attaching the page starts
 * the work, reports then flow from the discovery into the list model and the page's properties,
 * and destroying the page stores a pick or stops a running inquiry. That is why many tests give
 * the page a scope of its own or reset it midway. The settings store, the trace and the banner's
 * record are shared by the tests and emptied before each one.
 */
#include "harmattan/viewmodel/BluetoothSearchViewModel.h"
#include "harmattan/BluetoothDiscovery.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/viewmodel/InfoListViewDataModel.h"
#include "libobd/LogLevel.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/support/TraceCapture.h"

#include <QAbstractItemModelTester>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Harmattan::BluetoothSearchViewModel;
using Harmattan::IBluetoothDiscovery;
using Obd::SettingsModel;
using VelomirTest::FakeBluetoothDiscovery;
using VelomirTest::IsolatedSettings;
using VelomirTest::TraceCapture;
using namespace VelomirTest::StoreKeys;

Q_DECLARE_METATYPE(IBluetoothDiscovery::AdapterState)

namespace {

// The Bluetooth search page as its view model sees it.
class SearchPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy MEMBER busy)
    Q_PROPERTY(int listModelCount MEMBER listModelCount)
    Q_PROPERTY(QString message MEMBER message)

public:
    // As the QML page starts.
    bool busy = true;
    int listModelCount = 0;
    QString message;

signals:
    // The index is a row of the list as it stands when the signal is emitted; a later search gives
    // the same number another device.
    void selected(int index);
    void retry();
};

// The shell's banner: what show() put up, in turn.
class Banner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString iconSource MEMBER iconSource)
    Q_PROPERTY(int timeout MEMBER timeout)

public:
    // Takes no argument, so it records whatever text holds at the call; the property has to be set
    // first. The list keeps earlier banners when the next one overwrites text.
    Q_INVOKABLE void show() { shown.append(text); }

    QString text;
    QString iconSource;
    int timeout = 0;
    QStringList shown;
};

// How a search ends without finishing.
enum Failure {
    F_ADAPTER_MISSING,
    // The power-on request gets no answer at all, so only the view model's own time-out can end
    // the search.
    F_STAYS_OFF,
    F_POWER_ON_REFUSED,
    F_INQUIRY_ERROR,
    // This error comes without a text, so the page has to show a general message, and the inquiry
    // must be over afterwards although the error did not end it.
    F_ERROR_LEAVING_INQUIRY_ACTIVE,
    F_TURNED_OFF_WHILE_SEARCHING
};

const QString FIRST = QStringLiteral("00:1D:A5:68:98:8B");
const QString SECOND = QStringLiteral("00:0D:18:3A:67:89");
const QString THIRD = QStringLiteral("AA:BB:CC:DD:EE:FF");

} // namespace

class BluetoothSearchViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initPublishesTheListModel();
    void searchWithAdapterOnListsDevicesInOrder();
    void adapterOffIsTurnedOnThenSearched();
    void searchThatDoesNotFinishEndsWithItsReason_data();
    void searchThatDoesNotFinishEndsWithItsReason();
    void retryStartsAFreshSearch();
    void cancellationFromElsewhereEndsTheSearch();
    void pickedDeviceIsStoredWhenThePageGoes();
    void controlCharactersOfANameShowAsSignsAndAreStoredAsSent();
    void leavingWithoutAPickStoresNothing();
    void pickRefersToTheCurrentList();
    void leavingWhileSearchingStopsTheInquiry();
    void malformedAddressFromTheAirIsNotStored();
    void lateDestroyedOfAnEarlierPageKeepsTheCurrentOne();
    void phoneWithoutAdapterEndsTheSearch();

private:
    struct Search
    {
        // Owned by the view model, which is its QObject parent; the pointer is valid only as long
        // as viewModel lives.
        FakeBluetoothDiscovery *discovery;
        std::unique_ptr<BluetoothSearchViewModel> viewModel;
    };
    Search makeSearch(IBluetoothDiscovery::AdapterState state = IBluetoothDiscovery::AS_POWERED_ON);

    IsolatedSettings m_store;
    // The view models keep using this model, so it has to outlive them: they are locals of the
    // tests and are gone before cleanup() resets it.
    std::unique_ptr<SettingsModel> m_settings;
    Banner m_banner;
};

void BluetoothSearchViewModelTest::initTestCase()
{
    // Comes before anything reads or clears the settings, since init() empties whatever store is
    // then in force.
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    TraceCapture::instance();
    Obd::VelInfo::setView(&m_banner);
}

void BluetoothSearchViewModelTest::init()
{
    // The store is emptied before the model is built over it, so that the model finds nothing an
    // earlier test stored.
    QSettings().clear();
    TraceCapture::instance().clear();
    m_banner.shown.clear();
    m_settings = std::make_unique<SettingsModel>();
}

void BluetoothSearchViewModelTest::cleanup()
{
    // Qt Test calls this after a failed test too, so no model survives into the next test's
    // emptied store.
    m_settings.reset();
}

BluetoothSearchViewModelTest::Search BluetoothSearchViewModelTest::makeSearch(IBluetoothDiscovery::AdapterState state)
{
    // The pointer is kept apart before the view model takes the object over, because the tests go
    // on steering the discovery through it.
    auto *discovery = new FakeBluetoothDiscovery(state);
    return { discovery, std::make_unique<BluetoothSearchViewModel>(m_settings.get(), discovery) };
}

void BluetoothSearchViewModelTest::initPublishesTheListModel()
{
    Search search = makeSearch();
    // Declared after the view model and so destroyed before it: the context never outlives the
    // list model it refers to.
    QQmlEngine engine;
    search.viewModel->init(engine.rootContext());
    QCOMPARE(
            qvariant_cast<QObject *>(engine.rootContext()->contextProperty(QStringLiteral("bluetoothDeviceListModel"))),
            search.viewModel->listModel());
    QCOMPARE(search.viewModel->listModel()->parent(), search.viewModel.get());
    QCOMPARE(search.discovery->parent(), search.viewModel.get());
}

void BluetoothSearchViewModelTest::searchWithAdapterOnListsDevicesInOrder()
{
    Search search = makeSearch();
    Obd::InfoListViewDataModel *list = search.viewModel->listModel();
    // Checks the model's signals and indexes at each change from here on, and reports an
    // inconsistency as a failure of this test.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SearchPage page;
    // A page starts out busy, so the flag is cleared here; otherwise the check after setView()
    // would pass even if the view model never set it.
    page.busy = false;

    search.viewModel->setView(&page);
    QCOMPARE(search.discovery->startCalls, 1);
    QCOMPARE(search.discovery->powerOnCalls, 0);
    QVERIFY(page.busy);

    search.discovery->discover(QStringLiteral("OBDII"), FIRST);
    // The count follows each report at once, so the page can show devices while the search is
    // still running.
    QCOMPARE(page.listModelCount, 1);
    search.discovery->discover(QStringLiteral("Phone"), SECOND);
    // Listed as reported, a repeated report included.
    search.discovery->discover(QStringLiteral("OBDII"), FIRST);
    // Three reports give three rows although only two devices exist: nothing merges rows by
    // address.
    QCOMPARE(page.listModelCount, 3);
    QCOMPARE(list->rowCount(), 3);
    const int title = Obd::InfoListViewDataModel::ROLE_TITLE;
    const int subTitle = Obd::InfoListViewDataModel::ROLE_SUBTITLE;
    QCOMPARE(list->data(list->index(1), title).toString(), QStringLiteral("Phone"));
    QCOMPARE(list->data(list->index(1), subTitle).toString(), SECOND);
    QCOMPARE(list->data(list->index(2), title).toString(), QStringLiteral("OBDII"));
    // Found devices do not end the search; only the end of the inquiry clears the busy flag.
    QVERIFY(page.busy);

    search.discovery->finish();
    QVERIFY(!page.busy);
    QCOMPARE(page.message, QString());
    QVERIFY(TraceCapture::instance().contains(Obd::LL_DEBUG, "Query complete"));
    QVERIFY(m_banner.shown.isEmpty());
}

void BluetoothSearchViewModelTest::adapterOffIsTurnedOnThenSearched()
{
    Search search = makeSearch(IBluetoothDiscovery::AS_POWERED_OFF);
    SearchPage page;

    search.viewModel->setView(&page);
    QCOMPARE(search.discovery->powerOnCalls, 1);
    // No inquiry may start on an adapter that is still off; the start waits for the report that it
    // is on.
    QCOMPARE(search.discovery->startCalls, 0);
    QVERIFY(page.busy);

    search.discovery->turnOn();
    QCOMPARE(m_banner.shown, QStringList { QStringLiteral("Turned Bluetooth on") });
    QCOMPARE(search.discovery->startCalls, 1);
    QVERIFY(page.busy);

    // Host mode changes while searching (connectable to discoverable, say) neither restart nor announce.
    search.discovery->turnOn();
    // Still one start after the second report, and still the one banner: only the change that the
    // search was waiting for counts.
    QCOMPARE(search.discovery->startCalls, 1);
    QCOMPARE(m_banner.shown.size(), 1);

    search.discovery->discover(QStringLiteral("OBDII"), FIRST);
    search.discovery->finish();
    QCOMPARE(page.listModelCount, 1);
    QVERIFY(!page.busy);
}

void BluetoothSearchViewModelTest::searchThatDoesNotFinishEndsWithItsReason_data()
{
    // The enum travels as an int, which the test data can hold without registering a metatype for
    // it.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    // Errors the discovery reports also go to the banner. A missing adapter, the power-on time-out
    // and an adapter turned off midway show only on the page, hence their empty lists.
    QTest::addColumn<QStringList>("banners");

    QTest::newRow("adapter missing") << int(F_ADAPTER_MISSING) << "No Bluetooth adapter found." << QStringList();
    QTest::newRow("adapter stays off") << int(F_STAYS_OFF) << "Bluetooth could not be turned on." << QStringList();
    QTest::newRow("power-on refused") << int(F_POWER_ON_REFUSED) << "Bluetooth could not be turned on."
                                      << QStringList { "Bluetooth could not be turned on." };
    QTest::newRow("inquiry error") << int(F_INQUIRY_ERROR) << "Input/output error"
                                   << QStringList { "Input/output error" };
    QTest::newRow("error leaving the inquiry active")
            << int(F_ERROR_LEAVING_INQUIRY_ACTIVE) << "The Bluetooth search failed."
            << QStringList { "The Bluetooth search failed." };
    QTest::newRow("turned off while searching")
            << int(F_TURNED_OFF_WHILE_SEARCHING) << "Bluetooth was turned off." << QStringList();
}

void BluetoothSearchViewModelTest::searchThatDoesNotFinishEndsWithItsReason()
{
    QFETCH(int, failure);
    QFETCH(QString, message);
    QFETCH(QStringList, banners);
    // Both of these cases begin with the adapter off, so the view model asks for power first and
    // never gets as far as an inquiry.
    const bool startsOff = failure == F_STAYS_OFF || failure == F_POWER_ON_REFUSED;
    Search search = makeSearch(failure == F_ADAPTER_MISSING ? IBluetoothDiscovery::AS_MISSING
                                       : startsOff          ? IBluetoothDiscovery::AS_POWERED_OFF
                                                            : IBluetoothDiscovery::AS_POWERED_ON);
    // Has to come before setView(), which makes the power-on request. Only the adapter that stays
    // off runs into it; the refusal is reported before the event loop could deliver the time-out.
    search.viewModel->setPowerOnTimeout(50);
    SearchPage page;
    search.viewModel->setView(&page);

    switch (failure) {
    case F_ADAPTER_MISSING:
        break;
    case F_STAYS_OFF:
        QVERIFY(page.busy);
        // The 50 ms time-out needs the event loop, which this wait runs; the five seconds are only
        // a bound for a slow machine. The other cases end within the call that causes them.
        QTRY_VERIFY_WITH_TIMEOUT(!page.busy, 5000);
        break;
    case F_POWER_ON_REFUSED:
        search.discovery->fail(QStringLiteral("Bluetooth could not be turned on."));
        break;
    case F_INQUIRY_ERROR:
        search.discovery->fail(QStringLiteral("Input/output error"));
        break;
    case F_ERROR_LEAVING_INQUIRY_ACTIVE:
        // With an empty text the expected message is the general one from the data row, not an
        // empty line on the page.
        search.discovery->fail(QString(), true);
        break;
    case F_TURNED_OFF_WHILE_SEARCHING:
        search.discovery->setAdapterState(IBluetoothDiscovery::AS_POWERED_OFF);
        break;
    }

    QVERIFY(!page.busy);
    QCOMPARE(page.message, message);
    QCOMPARE(m_banner.shown, banners);
    // Holds however the search ended, including after the error that left the inquiry running.
    QCOMPARE(search.discovery->isActive(), false);
    QCOMPARE(search.discovery->powerOnCalls, startsOff ? 1 : 0);
    // A refused power-on gives one power-on call and no start, an inquiry error no power-on call
    // and one start, and a missing adapter neither of the two.
    QCOMPARE(search.discovery->startCalls, startsOff || failure == F_ADAPTER_MISSING ? 0 : 1);
    QCOMPARE(page.listModelCount, 0);
}

void BluetoothSearchViewModelTest::retryStartsAFreshSearch()
{
    Search search = makeSearch(IBluetoothDiscovery::AS_POWERED_OFF);
    search.viewModel->setPowerOnTimeout(50);
    SearchPage page;
    search.viewModel->setView(&page);
    // The first search ends through the time-out, so the page is idle and shows a message when the
    // adapter comes on after all.
    QTRY_VERIFY_WITH_TIMEOUT(!page.busy, 5000);
    QCOMPARE(page.message, QStringLiteral("Bluetooth could not be turned on."));

    // Turned on by the user in the meantime: the answer to the earlier request still starts the search.
    search.discovery->turnOn();
    QCOMPARE(search.discovery->startCalls, 1);
    QVERIFY(page.busy);
    QCOMPARE(page.message, QString());
    search.discovery->discover(QStringLiteral("OBDII"), FIRST);
    search.discovery->fail(QStringLiteral("Input/output error"));
    // The device found before the error stays listed next to the message; only a new search
    // empties the list.
    QCOMPARE(page.listModelCount, 1);
    QCOMPARE(page.message, QStringLiteral("Input/output error"));

    // A retry must reset everything the failed search left: the message, the page's count and the
    // rows of the model itself.
    emit page.retry();
    QCOMPARE(search.discovery->startCalls, 2);
    QVERIFY(page.busy);
    QCOMPARE(page.message, QString());
    QCOMPARE(page.listModelCount, 0);
    QCOMPARE(search.viewModel->listModel()->rowCount(), 0);
    search.discovery->finish();
    QVERIFY(!page.busy);
    QCOMPARE(page.message, QString());
}

void BluetoothSearchViewModelTest::cancellationFromElsewhereEndsTheSearch()
{
    Search search = makeSearch();
    SearchPage page;
    search.viewModel->setView(&page);

    // The test cancels the discovery directly, not through the view model. A cancellation is no
    // error, so the page goes idle without a message.
    search.discovery->cancel();

    QVERIFY(TraceCapture::instance().contains(Obd::LL_DEBUG, "On canceled"));
    QVERIFY(!page.busy);
    QCOMPARE(page.message, QString());
}

void BluetoothSearchViewModelTest::pickedDeviceIsStoredWhenThePageGoes()
{
    Search search = makeSearch();
    auto page = std::make_unique<SearchPage>();
    search.viewModel->setView(page.get());
    search.discovery->discover(QStringLiteral("OBDII"), FIRST);
    search.discovery->discover(QStringLiteral("Scan Adapter One"), SECOND);
    search.discovery->finish();
    // Collects the new values in the order of the change signals, which shows both when the
    // settings are written and which one comes first.
    QStringList writes;
    connect(m_settings.get(), &SettingsModel::bluetoothDeviceAddressChanged, this,
            [&] { writes.append(m_settings->bluetoothDeviceAddress()); });
    connect(m_settings.get(), &SettingsModel::bluetoothDeviceNameChanged, this,
            [&] { writes.append(m_settings->bluetoothDeviceName()); });

    emit page->selected(1);
    // A pick is only remembered at first; the settings stay untouched as long as the page exists.
    QVERIFY(writes.isEmpty());
    // Destroying the page is what stores the pick. By then the page's own properties can no longer
    // be read, so the view model needs the index from the signal.
    page.reset();

    // The address is written before the name, and each exactly once.
    QCOMPARE(writes, (QStringList { SECOND, QStringLiteral("Scan Adapter One") }));
    QCOMPARE(QSettings().value(KEY_ADDRESS).toString(), SECOND);
    QCOMPARE(QSettings().value(KEY_NAME).toString(), QStringLiteral("Scan Adapter One"));
    QCOMPARE(search.viewModel->listModel()->rowCount(), 0);
    QVERIFY(m_settings->isValid());
}

void BluetoothSearchViewModelTest::controlCharactersOfANameShowAsSignsAndAreStoredAsSent()
{
    // Holds two control characters, 0x07 and 0x1B. The second escape ends at the bracket, which is
    // no hexadecimal digit, so "[5m" is ordinary text.
    const QString sent = QStringLiteral("OBD\a\x1b[5mII");
    Search search = makeSearch();
    auto page = std::make_unique<SearchPage>();
    search.viewModel->setView(page.get());
    search.discovery->discover(sent, FIRST);
    search.discovery->finish();
    const Obd::InfoListViewDataModel &list = *search.viewModel->listModel();
    // Each control character is shown as the sign at U+2400 plus its code: 0x07 becomes U+2407 and
    // 0x1B becomes U+241B. Printable characters stay as they are.
    QCOMPARE(list.data(list.index(0), Obd::InfoListViewDataModel::ROLE_TITLE).toString(),
             QStringLiteral("OBD\u2407\u241b[5mII"));

    emit page->selected(0);
    page.reset();

    // The signs are for display only. The settings get the name with its control characters, not
    // the text of the row.
    QCOMPARE(m_settings->bluetoothDeviceName(), sent);
    QCOMPARE(QSettings().value(KEY_NAME).toString(), sent);
}

void BluetoothSearchViewModelTest::leavingWithoutAPickStoresNothing()
{
    Search search = makeSearch();
    {
        SearchPage first;
        search.viewModel->setView(&first);
        search.discovery->discover(QStringLiteral("OBDII"), FIRST);
        search.discovery->finish();
        // Leaves a pick behind in the view model, so that the second page would store it again if
        // it were not forgotten with the first.
        emit first.selected(0);
    }
    QCOMPARE(m_settings->bluetoothDeviceAddress(), FIRST);
    // Empties the store behind the model's back, so that any key found at the end must come from
    // the second page.
    QSettings().clear();
    TraceCapture::instance().clear();

    {
        SearchPage later;
        search.viewModel->setView(&later);
        search.discovery->discover(QStringLiteral("OBDII"), FIRST);
        search.discovery->finish();
    }

    QVERIFY(QSettings().allKeys().isEmpty());
    QVERIFY(TraceCapture::instance().contains(Obd::LL_DEBUG, "No selection made"));
}

void BluetoothSearchViewModelTest::pickRefersToTheCurrentList()
{
    Search search = makeSearch();
    {
        SearchPage first;
        search.viewModel->setView(&first);
        // A third address, so that a pick wrongly looked up in the former page's list would show
        // in the result.
        search.discovery->discover(QStringLiteral("Old"), THIRD);
        search.discovery->finish();
    }
    {
        SearchPage page;
        search.viewModel->setView(&page);
        search.discovery->discover(QStringLiteral("Stale"), FIRST);
        search.discovery->finish();
        // The retry empties the list, so row 0 now means "Fresh"; before it, the same index meant
        // "Stale".
        emit page.retry();
        search.discovery->discover(QStringLiteral("Fresh"), SECOND);
        search.discovery->finish();
        emit page.selected(0);
    }

    QCOMPARE(m_settings->bluetoothDeviceAddress(), SECOND);
    QCOMPARE(m_settings->bluetoothDeviceName(), QStringLiteral("Fresh"));
}

void BluetoothSearchViewModelTest::leavingWhileSearchingStopsTheInquiry()
{
    Search search = makeSearch();
    auto page = std::make_unique<SearchPage>();
    search.viewModel->setView(page.get());
    search.discovery->discover(QStringLiteral("OBDII"), FIRST);

    // The page goes with the inquiry still running and a device already listed: the inquiry has to
    // be stopped and the list emptied.
    page.reset();

    QCOMPARE(search.discovery->stopCalls, 1);
    QVERIFY(TraceCapture::instance().contains(Obd::LL_DEBUG, "Stopping discovery"));
    QCOMPARE(search.viewModel->listModel()->rowCount(), 0);
    // What the stopped inquiry still reports fills nothing.
    search.discovery->discover(QStringLiteral("Late"), SECOND);
    // The cancellation arrives when no page is attached any more, so handling it must not touch
    // the destroyed one.
    search.discovery->cancel();
    QCOMPARE(search.viewModel->listModel()->rowCount(), 0);

    // Leaving after the inquiry ended stops nothing.
    {
        SearchPage next;
        search.viewModel->setView(&next);
        // The inquiry is over before the scope ends, so the count of stops below stays at the one
        // from the first page.
        search.discovery->finish();
    }
    QCOMPARE(search.discovery->stopCalls, 1);
}

void BluetoothSearchViewModelTest::malformedAddressFromTheAirIsNotStored()
{
    Search search = makeSearch();
    {
        SearchPage page;
        search.viewModel->setView(&page);
        // Three groups instead of the six of a full address. It is listed and can be picked like
        // any other; the refusal comes when it is to be stored.
        search.discovery->discover(QStringLiteral("Odd"), QStringLiteral("00:1D:A5"));
        search.discovery->finish();
        emit page.selected(0);
    }

    // A refused address keeps the name out as well, so the store never pairs a new name with an
    // old or absent address.
    QVERIFY(QSettings().allKeys().isEmpty());
    QCOMPARE(m_settings->bluetoothDeviceName(), QStringLiteral("None"));
    QVERIFY(TraceCapture::instance().containsPrefix(Obd::LL_WARN, "Device address refused: 00:1D:A5"));
}

void BluetoothSearchViewModelTest::lateDestroyedOfAnEarlierPageKeepsTheCurrentOne()
{
    Search search = makeSearch();
    auto earlier = std::make_unique<SearchPage>();
    search.viewModel->setView(earlier.get());
    SearchPage current;
    // Replaces a page that still exists, as happens when the old one is destroyed late; the new
    // page gets a search of its own, hence two starts.
    search.viewModel->setView(&current);
    QCOMPARE(search.discovery->startCalls, 2);

    // If this were taken for the end of the current page, the next report would be dropped and the
    // count below would stay 0.
    earlier.reset();
    search.discovery->discover(QStringLiteral("OBDII"), FIRST);
    QCOMPARE(current.listModelCount, 1);
}

void BluetoothSearchViewModelTest::phoneWithoutAdapterEndsTheSearch()
{
    {
        // The probe only reads the adapter's state and is gone with its scope before the view
        // model starts. The skip leaves the whole test, so a real adapter is never searched.
        const Harmattan::BluetoothDiscovery probe;
        if (probe.adapterState() != IBluetoothDiscovery::AS_MISSING)
            QSKIP("This machine has a Bluetooth adapter, and the tests never power on or scan a real one");
    }
    // No discovery is passed in here, unlike in makeSearch(), so the view model works without the
    // fake.
    BluetoothSearchViewModel viewModel(m_settings.get());
    SearchPage page;

    viewModel.setView(&page);

    QVERIFY(!page.busy);
    QCOMPARE(page.message, QStringLiteral("No Bluetooth adapter found."));
}

// Timers and signals need an event loop but no window system, so an application object without a
// GUI is enough.
QTEST_GUILESS_MAIN(BluetoothSearchViewModelTest)
#include "BluetoothSearchViewModelTest.moc"
