/*
 * Drives the settings view model between a real settings model, backed by QSettings, and a plain
 * object that stands for the page. An edit travels from a page signal through the view model into
 * the model and on to the store, while shown values and error texts come back as the page's
 * properties. Each test builds its model after the store is prepared, attaches a page with
 * setView() and then compares page, model and store. The store is isolated once before the first
 * test and cleared before each test and data row, so no row sees what another one left.
 */
#include "harmattan/viewmodel/SettingsViewModel.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/SettingsModel.h"
#include "tests/harmattan/support/FakeRoot.h"
#include "tests/harmattan/support/IsolatedSettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Harmattan::NavigationModel;
using Harmattan::SettingsViewModel;
using Obd::SettingsModel;
using VelomirTest::FakeRoot;
using VelomirTest::fillStore;
using VelomirTest::IsolatedSettings;
using VelomirTest::storeContents;
using namespace VelomirTest::StoreKeys;

namespace {

// Differs from the page's starting address of zeros, so a check for it shows that the value was
// really pushed.
const QString DEVICE = QStringLiteral("00:1D:A5:68:98:8B");

// The Settings page as its view model sees it. Like the QML text fields, a change of the address or port text
// emits the page's edit signal, whoever made it, so a push that reaches a connected view model would write.
class SettingsPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString connectionMethodText MEMBER connectionMethodText)
    Q_PROPERTY(QString bluetoothDevice MEMBER bluetoothDevice)
    Q_PROPERTY(QString bluetoothAddress MEMBER bluetoothAddress)
    Q_PROPERTY(QString ipAddress READ ipAddress WRITE setIpAddress)
    Q_PROPERTY(QString ipPort READ ipPort WRITE setIpPort)
    Q_PROPERTY(QString ipAddressError MEMBER ipAddressError)
    Q_PROPERTY(QString ipPortError MEMBER ipPortError)
    Q_PROPERTY(QString storeError MEMBER storeError)

public:
    // The two texts have explicit accessors because writing them must emit a signal. The other
    // properties are bare members that change silently.
    QString ipAddress() const { return m_ipAddress; }
    QString ipPort() const { return m_ipPort; }
    void setIpAddress(const QString &text)
    {
        if (text == m_ipAddress)
            return;
        // Assigned before the signal goes out, so a slot that reads the field back finds the new
        // text.
        m_ipAddress = text;
        emit ipAddressEdited(text);
    }
    void setIpPort(const QString &text)
    {
        if (text == m_ipPort)
            return;
        m_ipPort = text;
        emit ipPortEdited(text);
    }
    // One keystroke after the other, each giving the field's whole new text.
    void type(const QString &text)
    {
        // Starts at one character, so "192" gives "1", "19", "192". The first prefix replaces
        // whatever the field held instead of being appended to it. An empty text emits nothing,
        // and neither does a prefix equal to the current text.
        for (int i = 1; i <= text.size(); ++i)
            setIpAddress(text.left(i));
    }
    void typePort(const QString &text)
    {
        for (int i = 1; i <= text.size(); ++i)
            setIpPort(text.left(i));
    }

    // Starts empty, unlike the other shown values, so a method text found here was written by the
    // view model or by the test.
    QString connectionMethodText;
    // These starting texts are the ones the "empty store" row expects after attaching.
    QString bluetoothDevice = QStringLiteral("None");
    QString bluetoothAddress = QStringLiteral("00:00:00:00:00:00");
    QString ipAddressError;
    QString ipPortError;
    QString storeError;

signals:
    // The page reports through these signals only and never calls the view model. Tests emit the
    // search and method signals directly, while the two edit signals come from the setters.
    void searchBluetoothDevices();
    void connectionMethodChanged(const QString &method);
    void ipAddressEdited(const QString &address);
    void ipPortEdited(const QString &port);

private:
    QString m_ipAddress = QStringLiteral("0.0.0.0");
    QString m_ipPort = QStringLiteral("0");
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, while initTestCase() and init() are called by the framework around them.
class SettingsViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void attachingShowsTheStoreAndWritesNothing_data();
    void attachingShowsTheStoreAndWritesNothing();
    void methodTextsStoreTheirMethod_data();
    void methodTextsStoreTheirMethod();
    void typingStoresOnlyWellFormedAddresses();
    void portEntries_data();
    void portEntries();
    void everyKeystrokeStoresExactlyTheFieldOrNothing_data();
    void everyKeystrokeStoresExactlyTheFieldOrNothing();
    void fieldErrorReadsAsTheRefusal_data();
    void fieldErrorReadsAsTheRefusal();
    void reopenedPageShowsTheRefusedEntryWithItsError();
    void unwritableStoreIsShownOnThePage();
    void deviceNameShowsControlCharactersAsSigns();
    void editsRoundTripThroughTheStore_data();
    void editsRoundTripThroughTheStore();
    void modelChangesReachTheAttachedPageOnly();
    void searchOpensTheBluetoothSearch();

private:
    IsolatedSettings m_store;
    // The view models take this as a raw pointer. They are locals of the test functions, so they
    // are gone before the next init() or assignment destroys the model.
    std::unique_ptr<SettingsModel> m_settings;
    // Has no root set. The test that really navigates uses a navigation model of its own.
    NavigationModel m_navigation;
};

// Runs once, before everything else. If the isolation fails, Qt Test executes no test function, so
// init() never gets to clear a store that is not isolated. The message names the store file
// concerned.
void SettingsViewModelTest::initTestCase()
{
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
}

// Runs before each test function and each data row. It leaves m_settings null on purpose: a test
// can then fill the store first and create the model afterwards.
void SettingsViewModelTest::init()
{
    QSettings().clear();
    m_settings.reset();
}

void SettingsViewModelTest::attachingShowsTheStoreAndWritesNothing_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("methodText");
    // Expected texts by position: device name, device address, IP address, port. The test reads
    // them with at(0) to at(3), so a row needs all four in this order.
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("empty store") << QVariantMap() << "bluetooth"
                                 << QStringList { "None", "00:00:00:00:00:00", "0.0.0.0", "0" };
    // The method is stored as a number, 1 for wifi and 0 for bluetooth, while the page shows it as
    // text.
    QTest::newRow("wifi") << QVariantMap { { KEY_METHOD, 1 }, { KEY_IP, "192.168.0.10" }, { KEY_PORT, "35000" } }
                          << "wifi" << QStringList { "None", "00:00:00:00:00:00", "192.168.0.10", "35000" };
    QTest::newRow("bluetooth device") << QVariantMap {
        { KEY_METHOD, 0 }, { KEY_NAME, "OBDII" }, { KEY_ADDRESS, DEVICE }
    } << "bluetooth" << QStringList { "OBDII", DEVICE, "0.0.0.0", "0" };
}

void SettingsViewModelTest::attachingShowsTheStoreAndWritesNothing()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, methodText);
    QFETCH(QStringList, texts);
    fillStore(stored);
    // Taken before the model exists, so a write made while constructing the model would be noticed
    // as well as one made while attaching.
    const QVariantMap before = storeContents();
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    viewModel.init(nullptr);

    SettingsPage page;
    // Must be in place before setView(), otherwise the signal fired by the push itself would go
    // uncounted.
    QSignalSpy addressEdits(&page, &SettingsPage::ipAddressEdited);
    viewModel.setView(&page);

    QCOMPARE(page.connectionMethodText, methodText);
    QCOMPARE(page.bluetoothDevice, texts.at(0));
    QCOMPARE(page.bluetoothAddress, texts.at(1));
    QCOMPARE(page.ipAddress(), texts.at(2));
    QCOMPARE(page.ipPort(), texts.at(3));
    QCOMPARE(page.ipAddressError, QString());
    // Compares the whole store rather than single keys, so an added default value would fail too.
    QCOMPARE(storeContents(), before);
    // The push fired the field's edit signal before the view model listened to it.
    QCOMPARE(addressEdits.count(), texts.at(2) == QStringLiteral("0.0.0.0") ? 0 : 1);
}

void SettingsViewModelTest::methodTextsStoreTheirMethod_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // "stored" empty: the key is not written.
    QTest::newRow("wifi") << "wifi"
                          << "1"
                          << "wifi";
    QTest::newRow("bluetooth") << "bluetooth"
                               << "0"
                               << "bluetooth";
    QTest::newRow("other case ignored") << "WiFi"
                                        << ""
                                        << "";
    QTest::newRow("empty ignored") << ""
                                   << ""
                                   << "";
}

// Emits the method signal with a given text and checks both directions: what reaches the store and
// what comes back to the page.
void SettingsViewModelTest::methodTextsStoreTheirMethod()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);
    // Attaching has already shown the current method. Clearing it means that a text found later
    // was pushed in answer to the signal, and that an ignored text leaves the field empty.
    page.connectionMethodText.clear();

    emit page.connectionMethodChanged(text);

    // A missing key and an empty value both read as "" below, so presence is checked separately.
    QCOMPARE(QSettings().contains(KEY_METHOD), !stored.isEmpty());
    QCOMPARE(QSettings().value(KEY_METHOD).toString(), stored);
    QCOMPARE(page.connectionMethodText, shown);
}

void SettingsViewModelTest::typingStoresOnlyWellFormedAddresses()
{
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);
    QStringList stored;
    // Reads the store at the moment the model announces the change, so the write or removal has to
    // be finished by then. A missing key is recorded as an empty text.
    connect(m_settings.get(), &SettingsModel::ipAddressChanged, this,
            [&] { stored.append(QSettings().value(KEY_IP).toString()); });

    page.setIpAddress(QString());
    QCOMPARE(page.ipAddressError, QStringLiteral("Enter the adapter's IP address or host name"));
    page.type(QStringLiteral("192.168."));
    QCOMPARE(page.ipAddressError,
             QStringLiteral("An IP address is four numbers from 0 to 255 separated by dots, without leading zeros"));
    // The joined text is empty only if every recorded entry is, so none of "1", "19" up to
    // "192.168." was stored, not even for one keystroke.
    QVERIFY(stored.join(QString()).isEmpty());
    // The model keeps the refused text although the store does not, and the page goes on showing
    // what was typed.
    QCOMPARE(m_settings->ipAddress(), QStringLiteral("192.168."));
    QCOMPARE(page.ipAddress(), QStringLiteral("192.168."));

    stored.clear();
    page.type(QStringLiteral("192.168.0.10"));
    QCOMPARE(stored.mid(stored.size() - 2), (QStringList { "192.168.0.1", "192.168.0.10" }));
    QCOMPARE(page.ipAddressError, QString());
    QCOMPARE(page.ipAddress(), QStringLiteral("192.168.0.10"));

    page.setIpAddress(QStringLiteral("obd lan"));
    QCOMPARE(page.ipAddressError,
             QStringLiteral("A host name is made of letters, digits and hyphens in parts separated by dots"));
    page.setIpAddress(QStringLiteral("obd.lan"));
    // The refusal just before does not stick: the next well-formed text is stored and clears the
    // error.
    QCOMPARE(stored.last(), QStringLiteral("obd.lan"));
    QCOMPARE(page.ipAddressError, QString());
}

void SettingsViewModelTest::portEntries_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");

    QTest::newRow("lowest") << "1"
                            << "1"
                            << "";
    QTest::newRow("highest") << "65535"
                             << "65535"
                             << "";
    // The default typed back in reads as not entered, as "Open connection" reports it.
    QTest::newRow("zero") << "0"
                          << ""
                          << "Enter the adapter's port";
    // More than one zero counts as an entry, and its value 0 is out of range, so the message
    // differs from that of the single zero above.
    QTest::newRow("zeros") << "00"
                           << ""
                           << "The port must lie between 1 and 65535";
    QTest::newRow("above range") << "65536"
                                 << ""
                                 << "The port must lie between 1 and 65535";
    QTest::newRow("empty") << ""
                           << ""
                           << "Enter the adapter's port";
    // Here the form is wrong, which is reported instead of the range.
    QTest::newRow("negative") << "-23"
                              << ""
                              << "The port is a whole number from 1 to 65535, without leading zeros";
}

void SettingsViewModelTest::portEntries()
{
    QFETCH(QString, port);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);
    // Also moves the field away from its starting "0". Without this step the "zero" row would set
    // the text already shown and emit no edit at all.
    page.setIpPort(QStringLiteral("23"));
    QCOMPARE(page.ipPortError, QString());

    page.setIpPort(port);

    // A refused entry leaves no port in the store, not the 23 before it.
    QCOMPARE(QSettings().contains(KEY_PORT), !stored.isEmpty());
    QCOMPARE(QSettings().value(KEY_PORT).toString(), stored);
    QCOMPARE(page.ipPortError, error);
    QCOMPARE(page.ipPort(), port);
    // Holds for refused entries as well: "65536" stays in the model as typed while the store has
    // no port.
    QCOMPARE(m_settings->ipPort(), port);
}

void SettingsViewModelTest::everyKeystrokeStoresExactlyTheFieldOrNothing_data()
{
    QTest::addColumn<bool>("portField");
    QTest::addColumn<QString>("typed");
    // The error expected after the last keystroke. Earlier prefixes may be accepted: with "65536",
    // the texts "6" to "6553" are stored and the fifth character removes the port again.
    QTest::addColumn<QString>("error");

    const QString range = QStringLiteral("The port must lie between 1 and 65535");
    const QString host
            = QStringLiteral("A host name is made of letters, digits and hyphens in parts separated by dots");
    QTest::newRow("port one past the highest") << true << "65536" << range;
    QTest::newRow("port 99999") << true << "99999" << range;
    QTest::newRow("port with leading zero")
            << true << "023" << QStringLiteral("The port is a whole number from 1 to 65535, without leading zeros");
    QTest::newRow("address with trailing space")
            << false << "192.168.0.10 " << QStringLiteral("The address must not begin or end with a blank");
    // A single part of 300 letters breaks the limit of 63 per part as well. The message about the
    // total length is the one expected.
    QTest::newRow("host name of 300 letters")
            << false << QString(300, QLatin1Char('a')) << QStringLiteral("A host name has at most 253 characters");
    QTest::newRow("host name label of 64 letters")
            << false << QString(64, QLatin1Char('a')) + ".lan"
            << QStringLiteral("Each part of a host name between dots has at most 63 characters");
    QTest::newRow("host name with space") << false << "obd lan" << host;
    // Consists of letters and digits only, yet it is to be refused as a malformed IP address and
    // not accepted as a host name.
    QTest::newRow("hexadecimal address")
            << false << "0x7f000001"
            << QStringLiteral("An IP address is four numbers from 0 to 255 separated by dots, without leading zeros");
    QTest::newRow("well-formed address") << false << "192.168.0.10" << QString();
}

void SettingsViewModelTest::everyKeystrokeStoresExactlyTheFieldOrNothing()
{
    QFETCH(bool, portField);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    const QString key = portField ? KEY_PORT : KEY_IP;
    // The settings' own check serves as the measure for each prefix, so the rows need to spell out
    // only the final error.
    const auto check = portField ? &Obd::ConnectionSettings::checkIpPort : &Obd::ConnectionSettings::checkIpAddress;
    // Everything starts out valid, so the field being typed alone decides isValid() at the end.
    fillStore({ { KEY_METHOD, 1 }, { KEY_IP, "10.0.0.1" }, { KEY_PORT, "35000" } });
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);
    // What the store holds after each keystroke; empty where it holds no such key.
    QStringList held;
    QStringList expected;
    // Connected after setView() on purpose. Slots run in the order of connection, so this one
    // reads the store when the view model has already handled the keystroke, and the initial push
    // is not recorded.
    connect(&page, portField ? &SettingsPage::ipPortEdited : &SettingsPage::ipAddressEdited, this,
            [&](const QString &text) {
                held.append(QSettings().value(key).toString());
                expected.append(check(text) == Obd::ConnectionSettings::SC_OK ? text : QString());
            });

    if (portField)
        page.typePort(typed);
    else
        page.type(typed);

    QCOMPARE(held.size(), typed.size());
    // Compares keystroke by keystroke, so an old value left standing after a refused prefix fails
    // even if the final state is right.
    QCOMPARE(held, expected);
    QCOMPARE(QSettings().contains(key), error.isEmpty());
    QCOMPARE(portField ? page.ipPortError : page.ipAddressError, error);
    QCOMPARE(m_settings->isValid(), error.isEmpty());
}

void SettingsViewModelTest::fieldErrorReadsAsTheRefusal_data()
{
    QTest::addColumn<bool>("portField");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("error");

    const QString enterAddress = QStringLiteral("Enter the adapter's IP address or host name");
    const QString enterPort = QStringLiteral("Enter the adapter's port");
    const QString range = QStringLiteral("The port must lie between 1 and 65535");
    // The page shows the stored 35000 by then, so entering the default is a real change and emits
    // an edit.
    QTest::newRow("port default typed") << true << "0" << enterPort;
    QTest::newRow("port emptied") << true << "" << enterPort;
    QTest::newRow("port zeros") << true << "000" << range;
    QTest::newRow("port above range") << true << "65536" << range;
    QTest::newRow("address default typed") << false << "0.0.0.0" << enterAddress;
    QTest::newRow("address emptied") << false << "" << enterAddress;
    QTest::newRow("address with leading space")
            << false << " 192.168.0.10" << QStringLiteral("The address must not begin or end with a blank");
    QTest::newRow("host name of 300 letters")
            << false << QString(300, QLatin1Char('a')) << QStringLiteral("A host name has at most 253 characters");
}

// What the field says under the entry is what "Open connection" gives as the reason, after the field's label.
void SettingsViewModelTest::fieldErrorReadsAsTheRefusal()
{
    QFETCH(bool, portField);
    QFETCH(QString, entered);
    QFETCH(QString, error);
    // The other field is valid, so the problem reported by the snapshot can only come from the one
    // entered.
    fillStore({ { KEY_METHOD, 1 }, { KEY_IP, "10.0.0.1" }, { KEY_PORT, "35000" } });
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);

    if (portField)
        page.setIpPort(entered);
    else
        page.setIpAddress(entered);

    QCOMPARE(portField ? page.ipPortError : page.ipAddressError, error);
    // For the port "000" the page says "The port must lie between 1 and 65535", and the snapshot
    // gives the same sentence after "Port: ".
    QCOMPARE(m_settings->snapshot().fieldProblem(),
             (portField ? QStringLiteral("Port: ") : QStringLiteral("IP address: ")) + error);
}

void SettingsViewModelTest::reopenedPageShowsTheRefusedEntryWithItsError()
{
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    {
        // The page is destroyed at the end of the block while the view model and the model live
        // on, as when the user leaves the page. It is not detached first.
        SettingsPage page;
        viewModel.setView(&page);
        page.type(QStringLiteral("192.168."));
        page.typePort(QStringLiteral("65536"));
    }

    SettingsPage reopened;
    // The refused texts are not in the store, so the new page can get them only from what the
    // model still holds.
    viewModel.setView(&reopened);

    QCOMPARE(reopened.ipAddress(), QStringLiteral("192.168."));
    QCOMPARE(reopened.ipAddressError,
             QStringLiteral("An IP address is four numbers from 0 to 255 separated by dots, without leading zeros"));
    QCOMPARE(reopened.ipPort(), QStringLiteral("65536"));
    QCOMPARE(reopened.ipPortError, QStringLiteral("The port must lie between 1 and 65535"));
    QVERIFY(!QSettings().contains(KEY_IP));
    // The prefix "6553" was stored during typing, so this also shows that the last digit removed
    // it.
    QVERIFY(!QSettings().contains(KEY_PORT));
}

void SettingsViewModelTest::unwritableStoreIsShownOnThePage()
{
    // Done before the model is created, so the model never sees a writable store in the first half
    // of this test.
    QVERIFY(IsolatedSettings::makeUnwritable());
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);
    // Attaching writes nothing, so the unwritable store goes unnoticed until the first edit.
    QCOMPARE(page.storeError, QString());

    emit page.connectionMethodChanged(QStringLiteral("wifi"));
    QCOMPARE(page.storeError, QString::fromLatin1(SettingsViewModel::STORE_FAILED));
    SettingsPage reopened;
    // No new edit is made here. The failure has to be remembered beyond the page on which it
    // occurred.
    viewModel.setView(&reopened);
    QCOMPARE(reopened.storeError, QString::fromLatin1(SettingsViewModel::STORE_FAILED));

    QVERIFY(IsolatedSettings::makeWritable());
    // The next write that succeeds withdraws the message, even though it concerns another setting
    // than the one that failed.
    reopened.setIpPort(QStringLiteral("23"));
    QCOMPARE(reopened.storeError, QString());
    QCOMPARE(QSettings().value(KEY_PORT).toString(), QStringLiteral("23"));
}

void SettingsViewModelTest::deviceNameShowsControlCharactersAsSigns()
{
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);

    // Set on the model directly because the page has no edit signal for the name.
    m_settings->setBluetoothDeviceName(QStringLiteral("OBD\aII"));

    // The bell character has code 7 and is shown as the visible sign U+2407. Only the shown text
    // is changed: the model returns the name with the original character.
    QCOMPARE(page.bluetoothDevice, QStringLiteral("OBD\u2407II"));
    QCOMPARE(m_settings->bluetoothDeviceName(), QStringLiteral("OBD\aII"));
}

void SettingsViewModelTest::editsRoundTripThroughTheStore_data()
{
    // The key names the entry in the store and also selects, in the test's two helpers, the field
    // to edit and to read.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("method") << KEY_METHOD << QVariant(0) << "wifi" << QVariant(1);
    QTest::newRow("ip address") << KEY_IP << QVariant("0.0.0.0") << "10.0.0.7" << QVariant("10.0.0.7");
    QTest::newRow("port") << KEY_PORT << QVariant("0") << "35000" << QVariant("35000");
}

void SettingsViewModelTest::editsRoundTripThroughTheStore()
{
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(QString, edit);
    QFETCH(QVariant, value);
    // Turns the method text back into its stored number so that one comparison serves all rows.
    // Any text other than "wifi" reads as 0.
    const auto shown = [&key](const SettingsPage &page) -> QVariant {
        if (key == KEY_METHOD)
            return page.connectionMethodText == QStringLiteral("wifi") ? 1 : 0;
        return key == KEY_IP ? page.ipAddress() : page.ipPort();
    };
    // The method has no setter that emits, so its signal is raised by hand. The two text fields
    // emit through their setters.
    const auto enter = [&key](SettingsPage &page, const QString &text) {
        if (key == KEY_METHOD)
            emit page.connectionMethodChanged(text);
        else if (key == KEY_IP)
            page.setIpAddress(text);
        else
            page.setIpPort(text);
    };

    {
        // Model, view model and page all end with this block. The second set below shares no
        // object with them except the navigation model, so the value has to come back through the
        // store.
        SettingsModel settings;
        SettingsViewModel viewModel(&settings, &m_navigation);
        SettingsPage page;
        viewModel.setView(&page);
        QCOMPARE(shown(page), defaultValue);
        QVERIFY(!QSettings().contains(key));
        enter(page, edit);
        // Compared as text, so it does not matter whether the store returns the method as a number
        // or as "1".
        QCOMPARE(QSettings().value(key).toString(), value.toString());
    }

    SettingsModel restarted;
    SettingsViewModel viewModel(&restarted, &m_navigation);
    SettingsPage page;
    viewModel.setView(&page);
    QCOMPARE(shown(page), value);
}

void SettingsViewModelTest::modelChangesReachTheAttachedPageOnly()
{
    m_settings = std::make_unique<SettingsModel>();
    SettingsViewModel viewModel(m_settings.get(), &m_navigation);
    auto page = std::make_unique<SettingsPage>();
    viewModel.setView(page.get());

    // As the device search stores its choice while this page lies beneath it.
    QCOMPARE(m_settings->setBluetoothDeviceAddress(DEVICE), Obd::ConnectionSettings::SC_OK);
    m_settings->setBluetoothDeviceName(QStringLiteral("OBDII"));
    m_settings->setConnectionMethod(1);
    QCOMPARE(page->bluetoothAddress, DEVICE);
    QCOMPARE(page->bluetoothDevice, QStringLiteral("OBDII"));
    QCOMPARE(page->connectionMethodText, QStringLiteral("wifi"));

    // A stored method outside the table shows nothing new.
    m_settings->setConnectionMethod(2);
    // The page keeps "wifi" from the step before instead of being blanked.
    QCOMPARE(page->connectionMethodText, QStringLiteral("wifi"));

    // Destroys the page without telling the view model. The model changes that follow must not
    // reach the dead object.
    page.reset();
    m_settings->setIpAddress(QStringLiteral("10.0.0.1"));
    m_settings->setBluetoothDeviceName(QStringLiteral("Other"));

    // A later page gets the values afresh.
    SettingsPage next;
    // Both values changed while no page was attached, so they arrive through the push on attaching
    // and not through a change signal.
    viewModel.setView(&next);
    QCOMPARE(next.ipAddress(), QStringLiteral("10.0.0.1"));
    QCOMPARE(next.bluetoothDevice, QStringLiteral("Other"));
}

void SettingsViewModelTest::searchOpensTheBluetoothSearch()
{
    m_settings = std::make_unique<SettingsModel>();
    FakeRoot root;
    // A navigation model of its own keeps the local root out of the one shared by the other tests.
    // The root is declared first and so outlives it.
    NavigationModel navigation;
    navigation.setRoot(&root);
    SettingsViewModel viewModel(m_settings.get(), &navigation);
    SettingsPage page;
    viewModel.setView(&page);

    emit page.searchBluetoothDevices();

    // Comparing the whole list also rules out a second page being opened by the same signal.
    QCOMPARE(root.files, QStringList { QStringLiteral("BluetoothSearchView.qml") });
}

// Runs with a core application and no GUI, which is enough because the page is a plain QObject and
// no QML is loaded.
QTEST_GUILESS_MAIN(SettingsViewModelTest)
#include "SettingsViewModelTest.moc"
