/*
 * Checks how the main page's view model turns page signals, settings and connection manager
 * signals into page properties, opened views and banners. A test builds a fixture, emits a signal
 * of the fake page or the manager, then reads the page's fields, the files the fake root recorded
 * and the banners shown. The manager is real, but no adapter answers it: one test lets an attempt
 * fail on a closed port, another emits the manager's signals itself. The settings store and the
 * banner are shared by the tests, so both are emptied before each test function and data row. The
 * fixture has to be built after that.
 */
#include "harmattan/viewmodel/MainViewModel.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "harmattan/viewmodel/MainViewDataModel.h"
#include "tests/harmattan/support/ClosedPort.h"
#include "tests/harmattan/support/FakeBanner.h"
#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/FakeRoot.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/TimeLimits.h"

#include <QAbstractItemModelTester>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Harmattan::ConnectionManager;
using Harmattan::MainViewDataModel;
using Harmattan::MainViewModel;
using Harmattan::NavigationModel;
using Obd::SettingsModel;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::ClosedPort;
using VelomirTest::FakeBanner;
using VelomirTest::FakeBluetoothDiscovery;
using VelomirTest::FakeRoot;
using VelomirTest::IsolatedSettings;
using VelomirTest::useWifi;

namespace {

// The main page as its view model sees it: the declared properties it writes and the signals it listens to.
class FakeMainPage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString buttonText MEMBER buttonText)
    Q_PROPERTY(bool buttonStatus MEMBER buttonStatus)
    Q_PROPERTY(int connectionStatus MEMBER connectionStatus)

public:
    // The page's QML defaults.
    QString buttonText = QStringLiteral("Open connection");
    // Whether the connection command can be given; false while an attempt runs.
    bool buttonStatus = true;
    // The lamp: 0 red without a connection, 1 blinking during an attempt, 2 green once connected.
    int connectionStatus = 0;

signals:
    // The tests emit these in place of the user. The receivers run before emit returns, so the
    // effect can be checked on the next line.
    void connectionButtonClicked();
    void settingsButtonClicked();
    void aboutButtonClicked();
    // Carries the row of the section list, counted from 0.
    void clicked(int index);
};

// A view model over a fake page and root, with a real connection manager.
struct Fixture
{
    // The initialisers pass pointers to members declared further up, which are therefore already
    // constructed.
    Fixture()
        : manager(&settings, new FakeBluetoothDiscovery())
        , viewModel(&navigation, &manager, &settings)
    {
        navigation.setRoot(&root);
        // Attached last, so emitting a page signal reaches a view model whose navigation already
        // has its root.
        viewModel.setView(&page);
    }

    // The order of the members matters: they are destroyed from the bottom up. The page goes while
    // its view model still lives, the view model before the manager, and the manager before the
    // settings it was given. A member that points to another belongs below it.
    FakeRoot root;
    NavigationModel navigation;
    SettingsModel settings;
    ConnectionManager manager;
    MainViewModel viewModel;
    FakeMainPage page;
};

} // namespace

class MainViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Run once, before the first test function.
    void initTestCase();
    // Run before each test function, and again before each row of a data-driven one.
    void init();

    void rowsAreTheFourSections();
    void rolesOutsideTheThreeAreInvalid_data();
    void rolesOutsideTheThreeAreInvalid();
    void initPublishesTheRows();
    void attachingSetsTheCommandText();
    void rowOpensItsSection_data();
    void rowOpensItsSection();
    void rowOutsideTheListOpensNothing();
    void menuOpensSettingsAndAbout();
    void incompleteSettingsOpenTheSettingsPage();
    void refusalNamesTheFieldAtFault_data();
    void refusalNamesTheFieldAtFault();
    void bluetoothRefusalNamesTheDevice_data();
    void bluetoothRefusalNamesTheDevice();
    void attemptShowsTheBlinkingLampUntilItFails();
    void managerSignalsSetThePage();

private:
    IsolatedSettings m_store;
    // A member of the test case, not of the fixture, because it is registered once and has to
    // outlive each fixture.
    FakeBanner m_banner;
};

void MainViewModelTest::initTestCase()
{
    // Comes before any settings object is made, so that clearing the store in init() empties the
    // isolated one and not the user's.
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    Obd::VelInfo::setView(&m_banner);
}

void MainViewModelTest::init()
{
    QSettings().clear();
    // Without this, the checks that exactly one banner was shown would also count those of earlier
    // tests and rows.
    m_banner.shown.clear();
}

void MainViewModelTest::rowsAreTheFourSections()
{
    Fixture fixture;
    MainViewDataModel *rows = fixture.viewModel.dataModel();
    // Checks the model's general consistency as soon as it is built and reports a violation as a
    // failure of this test.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(rows->rowCount(), 4);
    const QStringList expected[] = {
        { "Trouble Codes", "Engine Diagnostic Trouble Codes", "qrc:///mil_off.png" },
        { "DTC Database", "Diagnostic Trouble Code Database", "qrc:///search.png" },
        { "Dashboard", "Visual gauges and counters", "qrc:///monitoring.png" },
        { "Information", "Information about scantool, ECU, etc.", "qrc:///information.png" },
    };
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = rows->index(row);
        QCOMPARE(rows->data(index, 33).toString(), expected[row].at(0));
        QCOMPARE(rows->data(index, 34).toString(), expected[row].at(1));
        QCOMPARE(rows->data(index, 35).toString(), expected[row].at(2));
    }
    // Pages refer to the roles by these names. The hash compares without regard to order, but an
    // extra or missing role fails.
    const QHash<int, QByteArray> roles { { 33, "title" }, { 34, "subtitle" }, { 35, "image" } };
    QCOMPARE(rows->roleNames(), roles);
}

void MainViewModelTest::rolesOutsideTheThreeAreInvalid_data()
{
    // 32 and 36 are the neighbours of the valid range 33 to 35, so a bound that is off by one
    // shows up here.
    QTest::addColumn<int>("role");
    QTest::newRow("display") << int(Qt::DisplayRole);
    QTest::newRow("32") << 32;
    QTest::newRow("36") << 36;
}

void MainViewModelTest::rolesOutsideTheThreeAreInvalid()
{
    QFETCH(int, role);
    Fixture fixture;
    MainViewDataModel *rows = fixture.viewModel.dataModel();
    QVERIFY(!rows->data(rows->index(0), role).isValid());
}

void MainViewModelTest::initPublishesTheRows()
{
    Fixture fixture;
    // Declared after the fixture, so the engine and its context go before the data model they
    // refer to.
    QQmlEngine engine;
    fixture.viewModel.init(engine.rootContext());
    // Compares object identity: QML has to get the view model's own data model, not another with
    // equal rows.
    QCOMPARE(qvariant_cast<QObject *>(engine.rootContext()->contextProperty(QStringLiteral("mainViewDataModel"))),
             fixture.viewModel.dataModel());
}

void MainViewModelTest::attachingSetsTheCommandText()
{
    Fixture fixture;
    // The fixture has already attached the page, and the QML default is the same text. Emptying it
    // first makes sure that the second setView() is what writes it.
    fixture.page.buttonText.clear();
    fixture.viewModel.setView(&fixture.page);
    QCOMPARE(fixture.page.buttonText, QStringLiteral("Open connection"));
}

void MainViewModelTest::rowOpensItsSection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file");
    QTest::newRow("Trouble Codes") << 0 << "DtcView.qml";
    QTest::newRow("DTC Database") << 1 << "DtcDatabaseView.qml";
    QTest::newRow("Dashboard") << 2 << "DashboardView.qml";
    QTest::newRow("Information") << 3 << "InformationView.qml";
}

void MainViewModelTest::rowOpensItsSection()
{
    QFETCH(int, row);
    QFETCH(QString, file);
    Fixture fixture;
    // Comparing the whole list also catches a view that is opened twice.
    emit fixture.page.clicked(row);
    QCOMPARE(fixture.root.files, QStringList { file });
}

void MainViewModelTest::rowOutsideTheListOpensNothing()
{
    Fixture fixture;
    // -1 is just before the first row and 4 just after the last one, 3.
    emit fixture.page.clicked(-1);
    emit fixture.page.clicked(4);
    QVERIFY(fixture.root.files.isEmpty());
}

void MainViewModelTest::menuOpensSettingsAndAbout()
{
    Fixture fixture;
    emit fixture.page.settingsButtonClicked();
    emit fixture.page.aboutButtonClicked();
    QCOMPARE(fixture.root.files, (QStringList { "SettingsView.qml", "AboutView.qml" }));
}

void MainViewModelTest::incompleteSettingsOpenTheSettingsPage()
{
    // Nothing is set here, so the view model meets the settings as an empty store leaves them.
    Fixture fixture;
    emit fixture.page.connectionButtonClicked();

    QCOMPARE(m_banner.shown.size(), 1);
    QCOMPARE(m_banner.shown.first().text,
             QStringLiteral("Check connection settings! Device: Search for the adapter and choose it"));
    // A refusal stays for 3000 ms, a failed attempt for 5000 ms.
    QCOMPARE(m_banner.shown.first().timeout, 3000);
    QCOMPARE(fixture.root.files, QStringList { "SettingsView.qml" });
    QCOMPARE(fixture.page.connectionStatus, 0);
    QCOMPARE(fixture.page.buttonStatus, true);
}

void MainViewModelTest::refusalNamesTheFieldAtFault_data()
{
    // Each row spoils one field and keeps the other valid, so the banner can only name the spoiled
    // one.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("banner");

    // One above the highest port, 65535.
    QTest::newRow("port above range") << "127.0.0.1"
                                      << "65536"
                                      << "Check connection settings! Port: The port must lie between 1 and 65535";
    QTest::newRow("port not entered") << "127.0.0.1"
                                      << "0"
                                      << "Check connection settings! Port: Enter the adapter's port";
    QTest::newRow("address emptied")
            << ""
            << "35000"
            << "Check connection settings! IP address: Enter the adapter's IP address or host name";
    QTest::newRow("address half typed")
            << "192.168."
            << "35000"
            << "Check connection settings! IP address: An IP address is four numbers from 0 to 255 separated by dots, "
               "without leading zeros";
    QTest::newRow("address not entered")
            << "0.0.0.0"
            << "35000"
            << "Check connection settings! IP address: Enter the adapter's IP address or host name";
    QTest::newRow("address with trailing blank")
            << "192.168.0.10 "
            << "35000"
            << "Check connection settings! IP address: The address must not begin or end with a blank";
    QTest::newRow("host name of 300 letters")
            << QString(300, QLatin1Char('a')) << "35000"
            << "Check connection settings! IP address: A host name has at most 253 characters";
    // 64 letters and ".lan" make 68 characters, well below 253, so only the limit of 63 for a
    // single part is broken.
    QTest::newRow("host name label of 64 letters")
            << QString(64, QLatin1Char('a')) + ".lan"
            << "35000"
            << "Check connection settings! IP address: Each part of a host name between dots has at most 63 characters";
    // The blank is inside the name, so the rule on characters applies and not the one on leading
    // or trailing blanks.
    QTest::newRow("host name with space")
            << "obd lan"
            << "35000"
            << "Check connection settings! IP address: A host name is made of letters, digits and hyphens in parts "
               "separated by dots";
}

void MainViewModelTest::refusalNamesTheFieldAtFault()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, banner);
    Fixture fixture;
    // A well-formed address and port first: the refusal must not fall back on them.
    QVERIFY(useWifi(fixture.settings, 35000));
    fixture.settings.setIpAddress(address);
    fixture.settings.setIpPort(port);

    emit fixture.page.connectionButtonClicked();

    QCOMPARE(m_banner.shown.size(), 1);
    QCOMPARE(m_banner.shown.first().text, banner);
    QCOMPARE(fixture.root.files, QStringList { "SettingsView.qml" });
    // No attempt began: it would have made the lamp blink and disabled the command.
    QCOMPARE(fixture.page.connectionStatus, 0);
    QCOMPARE(fixture.page.buttonStatus, true);
}

void MainViewModelTest::bluetoothRefusalNamesTheDevice_data()
{
    // Name and address are both needed: with either or both missing, the banner is the same.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");

    QTest::newRow("nothing chosen") << "None"
                                    << "00:00:00:00:00:00";
    QTest::newRow("address without a name") << "None"
                                            << "00:1D:A5:68:98:8B";
    QTest::newRow("name without an address") << "OBDII"
                                             << "00:00:00:00:00:00";
}

void MainViewModelTest::bluetoothRefusalNamesTheDevice()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    Fixture fixture;
    // Wi-Fi complete first: the refusal speaks of the chosen method's field, not of the other's.
    QVERIFY(useWifi(fixture.settings, 35000));
    fixture.settings.setConnectionMethod(Obd::ConnectionSettings::CM_BLUETOOTH);
    // Checked so that a row whose address the settings reject fails here, and not later with a
    // misleading banner.
    QCOMPARE(fixture.settings.setBluetoothDeviceAddress(address), Obd::ConnectionSettings::SC_OK);
    fixture.settings.setBluetoothDeviceName(name);

    emit fixture.page.connectionButtonClicked();

    QCOMPARE(m_banner.shown.size(), 1);
    QCOMPARE(m_banner.shown.first().text,
             QStringLiteral("Check connection settings! Device: Search for the adapter and choose it"));
    QCOMPARE(fixture.root.files, QStringList { "SettingsView.qml" });
    QCOMPARE(fixture.page.connectionStatus, 0);
    QCOMPARE(fixture.page.buttonStatus, true);
}

void MainViewModelTest::attemptShowsTheBlinkingLampUntilItFails()
{
    Fixture fixture;
    const ClosedPort closed;
    QVERIFY(useWifi(fixture.settings, closed.port()));
    // Watches the signal from before the click, so that no failure can go unrecorded.
    QSignalSpy failed(&fixture.manager, &ConnectionManager::failed);

    emit fixture.page.connectionButtonClicked();
    // Read before any event is handled: the click itself starts the blinking and disables the
    // command. The text stays "Open connection" until there is a connection to close.
    QCOMPARE(fixture.page.connectionStatus, 1);
    QCOMPARE(fixture.page.buttonStatus, false);
    QCOMPARE(fixture.page.buttonText, QStringLiteral("Open connection"));

    // Runs the event loop until the attempt fails, at most ATTEMPT_MS. It counts only emissions
    // after this call, so it relies on the failure arriving through the event loop and not during
    // the click.
    QVERIFY(failed.wait(ATTEMPT_MS));
    QCOMPARE(m_banner.shown.size(), 1);
    QCOMPARE(m_banner.shown.first().text, QString::fromLatin1(ConnectionManager::FAILED_TO_CONNECT));
    QCOMPARE(m_banner.shown.first().timeout, 5000);
    QCOMPARE(fixture.page.connectionStatus, 0);
    QCOMPARE(fixture.page.buttonStatus, true);
    QCOMPARE(fixture.page.buttonText, QStringLiteral("Open connection"));
}

void MainViewModelTest::managerSignalsSetThePage()
{
    Fixture fixture;

    // Emitted directly, so the page's reaction is tested without an adapter or a real connection.
    emit fixture.manager.connected();
    QCOMPARE(fixture.page.connectionStatus, 2);
    QCOMPARE(fixture.page.buttonText, QStringLiteral("Close connection"));
    QCOMPARE(fixture.page.buttonStatus, true);

    emit fixture.manager.disconnected();
    QCOMPARE(fixture.page.connectionStatus, 0);
    QCOMPARE(fixture.page.buttonText, QStringLiteral("Open connection"));
    QCOMPARE(fixture.page.buttonStatus, true);
    // Neither connecting nor disconnecting shows a banner; only a failure does.
    QVERIFY(m_banner.shown.isEmpty());

    // Puts the page by hand into the state of a running attempt. After disconnected() it already
    // shows 0 and true, so the last two checks would otherwise pass even if failed() changed
    // nothing.
    fixture.page.connectionStatus = 1;
    fixture.page.buttonStatus = false;
    emit fixture.manager.failed(QStringLiteral("Failed to identify interface"));
    QCOMPARE(m_banner.shown.size(), 1);
    QCOMPARE(m_banner.shown.first().text, QStringLiteral("Failed to identify interface"));
    QCOMPARE(m_banner.shown.first().timeout, 5000);
    QCOMPARE(fixture.page.connectionStatus, 0);
    QCOMPARE(fixture.page.buttonStatus, true);
}

// The fake page is a plain QObject, so no GUI application is needed. The core application still
// provides the event loop that waiting for the failed attempt requires.
QTEST_GUILESS_MAIN(MainViewModelTest)
#include "MainViewModelTest.moc"
