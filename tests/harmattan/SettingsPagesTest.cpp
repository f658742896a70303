/*
 * Drives the settings page and the Bluetooth search page with clicks and key presses, and compares
 * what they show with the model and the settings store. A test builds an Application, opens a page
 * through a NavigationModel view, finds its items by object name and reads their QML properties.
 * No real adapter takes part: the test plays its role by calling discover(), finish(), fail() or
 * turnOn() on the fake discovery, and reads the fake's call counters to see what the page asked
 * for. Stored values have to be written before the Application is built.
 */
#include "harmattan/NavigationModel.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/viewmodel/SettingsViewModel.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/QuickScene.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/UiTestCase.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTest>

using Harmattan::IBluetoothDiscovery;
using Harmattan::NavigationModel;
using Harmattan::SettingsViewModel;
using Obd::SettingsModel;
using VelomirTest::FakeBluetoothDiscovery;
using VelomirTest::IsolatedSettings;
using VelomirTest::QuickScene;
using VelomirTest::storeContents;
using namespace VelomirTest::StoreKeys;

namespace {

// Two different addresses, so that a test can tell which of the listed devices was picked.
const QString FIRST = QStringLiteral("00:1D:A5:68:98:8B");
const QString SECOND = QStringLiteral("00:0D:18:3A:67:89");

// The delegate of a list row, once the list has laid it out.
QQuickItem *rowOf(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    // A list can report its count before its delegates exist. qWaitFor() handles events while it
    // polls, and the lambda leaves the found row in the outer variable; null comes back if none
    // appears within the default timeout.
    const bool shown = QTest::qWaitFor([&] { return (row = QuickScene::delegateAt(list, index)) != nullptr; });
    return shown ? row : nullptr;
}

// The program over the test scene, the settings store as the test filled it, and the Bluetooth adapters in
// that state.
struct Application : VelomirTest::RunningApplication
{
    // STORE_UNTOUCHED lets entries written by the test reach the program. The adapter is on unless
    // a test says otherwise, so opening the search page starts a search at once.
    explicit Application(IBluetoothDiscovery::AdapterState bluetooth = IBluetoothDiscovery::AS_POWERED_ON)
        : RunningApplication(VelomirTest::vehicleScript(), STORE_UNTOUCHED, bluetooth)
    { }

    SettingsModel *settings() const { return model<SettingsModel>(); }
    FakeBluetoothDiscovery *discovery() const { return searchBluetooth(); }
};

QQuickItem *child(QQuickItem *page, const char *objectName)
{
    // The name must match the objectName in the QML exactly. The cast gives null for an object
    // that is not a visual item.
    return qobject_cast<QQuickItem *>(QuickScene::find(page, QString::fromLatin1(objectName)));
}

// Key by key into the focused field, as the user types.
void typeText(QWindow *window, const QString &text)
{
    // A press and release for each character makes the field handle every intermediate text, which
    // the tests rely on. toLatin1() turns a character outside Latin-1 into 0, so the text has to
    // stay within that set.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

QString captionOf(QQuickItem *page)
{
    // Read through the property system, since an item defined in QML has no C++ class with a
    // getter for it.
    return child(page, "caption")->property("text").toString();
}

} // namespace

// Has no members of its own. Each test function keeps its Application on the stack, so the program
// is taken down at return, also when a failed check leaves the function early.
class SettingsPagesTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

private slots:
    void settingsPageShowsTheStore_data();
    void settingsPageShowsTheStore();
    void methodButtonsStoreTheMethod();
    void typedEntriesAreStoredOnlyWhenWellFormed();
    void unwritableStoreIsReportedOnThePage();
    void searchPickAndReturn();
    void emptySearchOffersSearchAgain();
    void searchWithoutAdapterSaysSo();
    void failureAfterDevicesKeepsThemAndOffersSearchAgain();
    void deviceNamesAreShownAsPlainText();
};

void SettingsPagesTest::settingsPageShowsTheStore_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("screenshot");

    // An empty map leaves the store empty, so the page must show the model's defaults with
    // Bluetooth chosen.
    QTest::newRow("first start") << QVariantMap() << false
                                 << QStringList { "None", "00:00:00:00:00:00", "0.0.0.0", "0" }
                                 << "settings-first-start";
    QTest::newRow("wifi") << QVariantMap { { KEY_METHOD, 1 },
                                           { KEY_NAME, "OBDII" },
                                           { KEY_ADDRESS, FIRST },
                                           { KEY_IP, "192.168.0.10" },
                                           { KEY_PORT, "35000" } }
                          << true << QStringList { "OBDII", FIRST, "192.168.0.10", "35000" } << "settings-wifi";
}

void SettingsPagesTest::settingsPageShowsTheStore()
{
    QFETCH(QVariantMap, stored);
    QFETCH(bool, wifi);
    QFETCH(QStringList, texts);
    QFETCH(QString, screenshot);
    {
        // Written in its own block, so that this QSettings is gone before the program starts; the
        // model reads the store when it is built.
        QSettings store;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    // Taken before the program starts. The comparison at the end shows that filling the text
    // fields does not pass through the setters and write values back.
    const QVariantMap before = storeContents();
    Application app;
    QVERIFY(app.loaded);

    QQuickItem *page = app.open(NavigationModel::VIEW_SETTINGS);
    QCOMPARE(page->objectName(), QStringLiteral("settingsView"));
    QCOMPARE(page->property("viewTitle").toString(), QStringLiteral("Settings"));

    QCOMPARE(child(page, "wifiButton")->property("checked").toBool(), wifi);
    QCOMPARE(child(page, "bluetoothButton")->property("checked").toBool(), !wifi);
    QCOMPARE(child(page, "deviceValue")->property("text").toString(), texts.at(0));
    QCOMPARE(child(page, "addressValue")->property("text").toString(), texts.at(1));
    QCOMPARE(child(page, "ipAddressField")->property("text").toString(), texts.at(2));
    QCOMPARE(child(page, "ipPortField")->property("text").toString(), texts.at(3));
    QVERIFY(!child(page, "ipAddressError")->isVisible());
    // Holds on first start too: the default port 0 would be refused if typed, but an entry nobody
    // made is not reported as an error.
    QVERIFY(!child(page, "ipPortError")->isVisible());
    QCOMPARE(storeContents(), before);
    QVERIFY(!app.scene.saveScreenshot(screenshot).isEmpty());
}

void SettingsPagesTest::methodButtonsStoreTheMethod()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_SETTINGS);

    // Wi-Fi comes first because Bluetooth is the default; clicking the Bluetooth button first
    // would change nothing.
    app.scene.click(child(page, "wifiButton"));
    QCOMPARE(QSettings().value(KEY_METHOD).toInt(), 1);
    QCOMPARE(page->property("connectionMethodText").toString(), QStringLiteral("wifi"));
    QVERIFY(child(page, "wifiButton")->property("checked").toBool());
    // The two buttons exclude each other, so both are checked after each click.
    QVERIFY(!child(page, "bluetoothButton")->property("checked").toBool());

    app.scene.click(child(page, "bluetoothButton"));
    QCOMPARE(QSettings().value(KEY_METHOD).toInt(), 0);
    QVERIFY(child(page, "bluetoothButton")->property("checked").toBool());
    QVERIFY(!child(page, "wifiButton")->property("checked").toBool());

    // A change of the settings from elsewhere moves the buttons too.
    app.settings()->setConnectionMethod(1);
    // This change went to the model directly, so the button can have moved only by following the
    // model and not by being clicked.
    QVERIFY(child(page, "wifiButton")->property("checked").toBool());
}

void SettingsPagesTest::typedEntriesAreStoredOnlyWhenWellFormed()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_SETTINGS);
    QQuickItem *addressField = child(page, "ipAddressField");
    QQuickItem *addressError = child(page, "ipAddressError");
    QQuickItem *portField = child(page, "ipPortField");
    QQuickItem *portError = child(page, "ipPortError");
    QStringList stored;
    // Runs inside the change signal and notes what the store holds at that moment, one entry for
    // each keystroke. A missing key gives an empty text.
    connect(app.settings(), &SettingsModel::ipAddressChanged, this,
            [&] { stored.append(QSettings().value(KEY_IP).toString()); });

    app.scene.click(addressField);
    // Keys sent before the field has the focus would not reach it.
    QTRY_VERIFY(addressField->hasActiveFocus());
    // Selects the text already in the field, so the first typed character replaces it.
    QTest::keyClick(app.scene.view(), Qt::Key_A, Qt::ControlModifier);
    typeText(app.scene.view(), QStringLiteral("192.168."));
    QCOMPARE(addressField->property("text").toString(), QStringLiteral("192.168."));
    // Every keystroke so far gave a refused text ("1" and "19" included), so the store held no address.
    QCOMPARE(stored, QStringList(8, QString()));
    // The eight entries are the eight typed characters. The error is already shown while the user
    // is still typing, not only when the field is left.
    QVERIFY(addressError->isVisible());
    QCOMPARE(addressError->property("text").toString(),
             QStringLiteral("An IP address is four numbers from 0 to 255 separated by dots, without leading zeros"));

    // Drops the first eight entries, so the next comparison covers just the four keys that follow.
    stored.clear();
    typeText(app.scene.view(), QStringLiteral("0.10"));
    // The first two keys still leave fewer than four numbers, so nothing is stored. The third
    // completes an address and the fourth makes its last number 10; both are stored as they come.
    QCOMPARE(stored, (QStringList { "", "", "192.168.0.1", "192.168.0.10" }));
    QVERIFY(!addressError->isVisible());

    // The port field takes digits only; the settings judge the range.
    app.scene.click(portField);
    QTRY_VERIFY(portField->hasActiveFocus());
    QTest::keyClick(app.scene.view(), Qt::Key_A, Qt::ControlModifier);
    // Seven keys, but the x and the dash are not taken, which leaves 70000. On the way 7, 70, 700
    // and 7000 are good ports; the last zero takes the text out of range.
    typeText(app.scene.view(), QStringLiteral("7x0-000"));
    QCOMPARE(portField->property("text").toString(), QStringLiteral("70000"));
    QVERIFY(portError->isVisible());
    QCOMPARE(portError->property("text").toString(), QStringLiteral("The port must lie between 1 and 65535"));
    // Not the 7000 typed on the way: what the field shows is refused, so no port is stored.
    QVERIFY(!QSettings().contains(KEY_PORT));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("settings-refused-port")).isEmpty());
    // Selects Wi-Fi so that validity depends on the address and the port. The address is good by
    // now, so the refused port is what makes the settings invalid.
    app.settings()->setConnectionMethod(1);
    QVERIFY(!app.settings()->isValid());

    // Reopened, the page shows the refused entry and why, not an earlier value.
    QPointer<QQuickItem> closed = page;
    app.scene.click(app.scene.findItem(QStringLiteral("backIcon")));
    // The QPointer turns null once the page is destroyed. Waiting for that makes sure the page
    // opened next is a new one and not the old one still closing.
    QTRY_VERIFY(closed.isNull());
    page = app.open(NavigationModel::VIEW_SETTINGS);
    // Guards against reading from the main page if opening the settings did not change pages.
    QVERIFY(page != app.scene.findItem(QStringLiteral("mainView")));
    QCOMPARE(child(page, "ipAddressField")->property("text").toString(), QStringLiteral("192.168.0.10"));
    // The earlier item pointers went with the closed page, so the items have to be looked up
    // again.
    portField = child(page, "ipPortField");
    portError = child(page, "ipPortError");
    // The store holds no port at this point, so the text must come from the model, which keeps
    // refused entries for as long as the program runs.
    QCOMPARE(portField->property("text").toString(), QStringLiteral("70000"));
    QVERIFY(portError->isVisible());
    QCOMPARE(portError->property("text").toString(), QStringLiteral("The port must lie between 1 and 65535"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("settings-reopened-refused-port")).isEmpty());

    app.scene.click(portField);
    QTRY_VERIFY(portField->hasActiveFocus());
    // Puts the cursor behind the last digit, so that Backspace turns 70000 into 7000, which is in
    // range and therefore stored.
    QTest::keyClick(app.scene.view(), Qt::Key_End);
    QTest::keyClick(app.scene.view(), Qt::Key_Backspace);
    QVERIFY(!portError->isVisible());
    QCOMPARE(QSettings().value(KEY_PORT).toString(), QStringLiteral("7000"));
    QVERIFY(app.settings()->isValid());
}

void SettingsPagesTest::unwritableStoreIsReportedOnThePage()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_SETTINGS);
    QQuickItem *storeError = child(page, "storeError");
    QVERIFY(!storeError->isVisible());
    // Done after the page is open, so the program starts with a working store and the click below
    // causes the first failed write.
    QVERIFY(IsolatedSettings::makeUnwritable());

    app.scene.click(child(page, "wifiButton"));

    QVERIFY(storeError->isVisible());
    QCOMPARE(storeError->property("text").toString(), QString::fromLatin1(SettingsViewModel::STORE_FAILED));
    // The choice stays in effect for the running program although it could not be saved.
    QVERIFY(child(page, "wifiButton")->property("checked").toBool());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("settings-store-unwritable")).isEmpty());

    QVERIFY(IsolatedSettings::makeWritable());
    app.scene.click(child(page, "bluetoothButton"));
    // The next write that succeeds takes the message away; the user does not have to dismiss it.
    QVERIFY(!storeError->isVisible());
    QCOMPARE(QSettings().value(KEY_METHOD).toInt(), 0);
}

void SettingsPagesTest::searchPickAndReturn()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *settingsPage = app.open(NavigationModel::VIEW_SETTINGS);

    app.scene.click(child(settingsPage, "searchButton"));
    // The page was opened by a click and not by app.open(), so the test has to wait for the change
    // of pages itself before it asks for the current one.
    QVERIFY(app.scene.waitForPageStack());
    // A QPointer, because picking a device destroys this page and the test has to notice that.
    QPointer<QQuickItem> page = app.currentPage();
    QCOMPARE(page->objectName(), QStringLiteral("bluetoothSearchView"));
    QCOMPARE(page->property("viewTitle").toString(), QStringLiteral("Bluetooth Search"));
    // Opening the page starts the search, and does so once.
    QCOMPARE(app.discovery()->startCalls, 1);
    QCOMPARE(captionOf(page), QStringLiteral("Searching..."));
    QVERIFY(child(page, "busyIndicator")->isVisible());

    // The fake reports devices on demand, so their order is fixed: the second one becomes row 1.
    app.discovery()->discover(QStringLiteral("OBDII"), FIRST);
    app.discovery()->discover(QStringLiteral("Scan Adapter Two"), SECOND);
    app.discovery()->discover(QStringLiteral("Phone"), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    QQuickItem *list = QuickScene::listViewOf(page);
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QVERIFY(!child(page, "emptyState")->isVisible());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("bluetooth-search-searching")).isEmpty());

    app.discovery()->finish();
    QCOMPARE(captionOf(page), QStringLiteral("Search done"));
    QVERIFY(!child(page, "busyIndicator")->isVisible());
    // A search that ended well and found devices offers no retry; the footer is for a failure
    // after devices were found.
    QVERIFY(!child(page, "retryFooter")->isVisible());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("bluetooth-search-done")).isEmpty());

    // The middle one of three rows: an index off by one in either direction would store a
    // different device.
    QQuickItem *row = rowOf(list, 1);
    QVERIFY(row);
    QVERIFY(QuickScene::textShowing(row, QStringLiteral("Scan Adapter Two")));
    QVERIFY(QuickScene::textShowing(row, SECOND));
    app.scene.click(row);

    // Picking a row closes the page by itself, and the settings page opened earlier comes back
    // instead of a new one.
    QTRY_VERIFY(page.isNull());
    QCOMPARE(app.currentPage(), settingsPage);
    QCOMPARE(child(settingsPage, "deviceValue")->property("text").toString(), QStringLiteral("Scan Adapter Two"));
    QCOMPARE(child(settingsPage, "addressValue")->property("text").toString(), SECOND);
    // Name and address have to be stored together, since the address alone, with the name still
    // "None", is not a valid device.
    QCOMPARE(QSettings().value(KEY_ADDRESS).toString(), SECOND);
    QCOMPARE(QSettings().value(KEY_NAME).toString(), QStringLiteral("Scan Adapter Two"));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("settings-device-chosen")).isEmpty());
}

void SettingsPagesTest::emptySearchOffersSearchAgain()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_BLUETOOTH_SEARCH);
    QQuickItem *emptyState = child(page, "emptyState");
    // The list is empty here as well, but the search is still running, so the page must not yet
    // claim that nothing was found.
    QVERIFY(!emptyState->isVisible());

    // Ends the search without any discover() call before it.
    app.discovery()->finish();
    QVERIFY(emptyState->isVisible());
    QVERIFY(QuickScene::textShowing(emptyState, QStringLiteral("No devices found.")));
    QVERIFY(QuickScene::textShowing(emptyState, QStringLiteral("Make sure the scantool is property attached.")));
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("bluetooth-search-empty")).isEmpty());

    app.scene.click(child(page, "searchAgainButton"));
    // The first start came from opening the page, the second from the button.
    QCOMPARE(app.discovery()->startCalls, 2);
    QCOMPARE(captionOf(page), QStringLiteral("Searching..."));
    QVERIFY(!emptyState->isVisible());
}

void SettingsPagesTest::searchWithoutAdapterSaysSo()
{
    Application app(IBluetoothDiscovery::AS_MISSING);
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_BLUETOOTH_SEARCH);

    // Needs no call on the fake: without an adapter the search fails as soon as the page opens.
    QCOMPARE(captionOf(page), QStringLiteral("Search failed"));
    QQuickItem *emptyState = child(page, "emptyState");
    QVERIFY(emptyState->isVisible());
    QCOMPARE(child(page, "emptyHint")->property("text").toString(), QStringLiteral("No Bluetooth adapter found."));
    QVERIFY(child(page, "searchAgainButton")->isVisible());
    // With no adapter there is nothing to switch on or to search with, so neither call may be
    // made.
    QCOMPARE(app.discovery()->powerOnCalls, 0);
    QCOMPARE(app.discovery()->startCalls, 0);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("bluetooth-search-no-adapter")).isEmpty());

    // Plugged in meanwhile, but off.
    app.discovery()->setAdapterState(IBluetoothDiscovery::AS_POWERED_OFF);
    // The adapter state is looked at anew on this click. A switched-off adapter is asked to power
    // on first, and the caption already says that a search is under way.
    app.scene.click(child(page, "searchAgainButton"));
    QCOMPARE(app.discovery()->powerOnCalls, 1);
    QCOMPARE(captionOf(page), QStringLiteral("Searching..."));
    // Plays the adapter coming on. By then exactly one search has been started, and the user is
    // told that Bluetooth was switched on for them.
    app.discovery()->turnOn();
    QCOMPARE(app.discovery()->startCalls, 1);
    // Looked up from the scene and not from the page, and read as a plain QObject through its
    // properties.
    QObject *banner = app.scene.find(QStringLiteral("infoBanner"));
    QVERIFY(banner->property("visible").toBool());
    QCOMPARE(banner->property("text").toString(), QStringLiteral("Turned Bluetooth on"));
}

void SettingsPagesTest::failureAfterDevicesKeepsThemAndOffersSearchAgain()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *page = app.open(NavigationModel::VIEW_BLUETOOTH_SEARCH);
    app.discovery()->discover(QStringLiteral("OBDII"), FIRST);

    // Fails with one device already listed. The banner carries the adapter's own message, while
    // the caption only says that the search failed.
    app.discovery()->fail(QStringLiteral("Input/output error"));

    QCOMPARE(captionOf(page), QStringLiteral("Search failed"));
    QObject *banner = app.scene.find(QStringLiteral("infoBanner"));
    QVERIFY(banner->property("visible").toBool());
    QCOMPARE(banner->property("text").toString(), QStringLiteral("Input/output error"));
    // The empty state would hide the device that was found, so the way to search again is the
    // footer instead.
    QVERIFY(!child(page, "emptyState")->isVisible());
    QQuickItem *footer = child(page, "retryFooter");
    QVERIFY(footer->isVisible());
    QCOMPARE(QuickScene::listViewOf(page)->property("count").toInt(), 1);
    // The last row stays clear of the footer.
    QQuickItem *list = child(page, "deviceList");
    // Both points are turned into scene coordinates so they can be compared whatever the items'
    // parents are: the list's lower edge must meet the footer's upper edge.
    QCOMPARE(list->mapToScene(QPointF(0, list->height())).y(), footer->mapToScene(QPointF(0, 0)).y());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("bluetooth-search-failed")).isEmpty());

    app.scene.click(child(page, "footerSearchAgainButton"));
    QCOMPARE(app.discovery()->startCalls, 2);
    QVERIFY(!footer->isVisible());
    // A new search starts with an empty list; devices from the failed one are not carried over.
    QCOMPARE(QuickScene::listViewOf(page)->property("count").toInt(), 0);
}

void SettingsPagesTest::deviceNamesAreShownAsPlainText()
{
    Application app;
    QVERIFY(app.loaded);
    QQuickItem *settingsPage = app.open(NavigationModel::VIEW_SETTINGS);
    const QString plain = QStringLiteral("OBDII");
    const QString bold = QStringLiteral("<b>OBDII</b>");
    // Read as markup, this would make the page load a file.
    const QString image = QStringLiteral("<img src=\"file:///nonexistent/picture.png\">OBDII");

    app.scene.click(child(settingsPage, "searchButton"));
    QVERIFY(app.scene.waitForPageStack());
    QPointer<QQuickItem> page = app.currentPage();
    app.discovery()->discover(plain, FIRST);
    app.discovery()->discover(bold, SECOND);
    app.discovery()->discover(image, QStringLiteral("AA:BB:CC:DD:EE:FF"));
    app.discovery()->finish();
    QQuickItem *list = QuickScene::listViewOf(page);
    QTRY_COMPARE(list->property("count").toInt(), 3);
    // Collected before any comparison, since the widths of the other two rows are measured against
    // the first.
    QQuickItem *rows[3] = {};
    for (int i = 0; i < 3; ++i) {
        rows[i] = rowOf(list, i);
        QVERIFY(rows[i]);
    }
    // The text property returns the same string whether it is drawn as markup or not, so the drawn
    // width has to serve as proof. Shown plainly, the bold name has 12 characters against 5, and
    // the image name 48.
    const qreal plainWidth = QuickScene::textShowing(rows[0], plain)->implicitWidth();
    QVERIFY(QuickScene::textShowing(rows[1], bold)->implicitWidth() > plainWidth * 1.5);
    QVERIFY(QuickScene::textShowing(rows[2], image)->implicitWidth() > plainWidth * 3);

    app.scene.click(rows[1]);
    QTRY_VERIFY(page.isNull());
    QQuickItem *deviceValue = child(settingsPage, "deviceValue");
    QCOMPARE(deviceValue->property("text").toString(), bold);
    // Measured before the name is changed, because the same item shows both texts. Using one item
    // keeps the font equal, so the difference in width comes from the text alone.
    const qreal boldWidth = deviceValue->implicitWidth();
    app.settings()->setBluetoothDeviceName(plain);
    QVERIFY(boldWidth > deviceValue->implicitWidth() * 1.5);
}

// Unlike the guiless variant, this creates a GUI application, which the Qt Quick window needs.
QTEST_MAIN(SettingsPagesTest)
#include "SettingsPagesTest.moc"
