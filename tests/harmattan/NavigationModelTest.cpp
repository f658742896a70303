/*
 * Drives a navigation model against a small QML root and checks which page file a view asks for
 * and which view model is handed the resulting page. Before each test init() builds the root, the
 * navigation model and twelve recording view models. A call of activateView() then goes through
 * the root's loadView(), which counts its calls and keeps the last file name in properties, and
 * the page it returns lands in the list of a recorder. What goes wrong on the way is read back
 * from the captured trace, whose error lines are compared as a whole list.
 */
#include "harmattan/NavigationModel.h"
#include "harmattan/IViewModel.h"
#include "libobd/LogLevel.h"
#include "tests/support/TraceCapture.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <map>
#include <memory>

using Harmattan::IViewModel;
using Harmattan::NavigationModel;
using VelomirTest::TraceCapture;

// Declares the enum to Qt's meta-type system, through which the data table's view column and
// QFETCH pass their values.
Q_DECLARE_METATYPE(NavigationModel::View)

namespace {

// The shell's root as far as the navigation model sees it: loadView(file) makes a page (an item, as the shell's
// page stack returns) named after the file and returns it, or returns 0 for a file listed in "failing", as the
// shell does when a page does not load.
const char ROOT_QML[] = R"(
import QtQuick
Item {
    id: root
    property int loads: 0
    property string lastFile
    property string failing
    property Component page: Component { Item {} }
    function loadView(file) {
        loads++
        lastFile = file
        if (failing.split(",").indexOf(file) >= 0)
            return 0
        return page.createObject(root, { objectName: file })
    }
}
)";

// Stands in for a real view model by keeping the pages it is handed, in order, so a test can tell
// how often a page was attached and which one it was.
class RecordingViewModel : public QObject, public IViewModel
{
public:
    void init(QQmlContext *) override { }
    void setView(QObject *page) override { pages.append(page); }

    // A QPointer turns null when its page is destroyed but stays in the list. The size therefore
    // counts attachments, while an entry tells whether its page still lives.
    QList<QPointer<QObject>> pages;
};

} // namespace

class NavigationModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensEachViewAndAttachesItsViewModel_data();
    void opensEachViewAndAttachesItsViewModel();
    void aPageThatFailsToLoadIsLoggedAndAttachesNothing();
    void aRootWithoutLoadViewIsLogged_data();
    void aRootWithoutLoadViewIsLogged();
    void aDoubleTapPushesOnePage();
    void anotherViewOpensOverAnOpenPage();
    void eachNavigationModelUsesItsOwnViewModels();
    void aViewModelRegisteredLateIsUsed();
    void aNumberOutsideTheTableLoadsNothing_data();
    void aNumberOutsideTheTableLoadsNothing();

private:
    std::unique_ptr<QObject> makeRoot();
    void registerAll(NavigationModel &navigation);
    void destroyPage(QObject *page);

    // Shared by the tests of this class. It is declared first so that it is destroyed last, after
    // objects created with it.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<NavigationModel> m_navigation;
    // Owns the recorders, as the setters are given bare pointers. There is no entry for
    // VIEW_ABOUT, and operator[] would insert a null one, so a lookup for a view that may lack a
    // recorder has to use count().
    std::map<NavigationModel::View, std::unique_ptr<RecordingViewModel>> m_viewModels;
};

void NavigationModelTest::initTestCase()
{
    // Makes sure the capture exists before the first navigation model can log.
    TraceCapture::instance();
}

void NavigationModelTest::init()
{
    // A Qt warning fails the test, so a QML error cannot pass unnoticed; a test that expects one
    // must announce it with ignoreMessage(). The pattern lasts for one test function, which is why
    // it is set here and not in initTestCase().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The tests compare the whole list of errors, so a line left over from the previous test would
    // make them fail.
    TraceCapture::instance().clear();
    m_root = makeRoot();
    QVERIFY(m_root);
    m_navigation = std::make_unique<NavigationModel>();
    m_navigation->setRoot(m_root.get());
    registerAll(*m_navigation);
}

void NavigationModelTest::cleanup()
{
    // The navigation model goes first because it was given bare pointers to the recorders and the
    // root. The pages go last, as children of the root.
    m_navigation.reset();
    m_viewModels.clear();
    m_root.reset();
}

// Builds a fresh root that the caller owns. The QML is inline text, so create() can follow
// setData() at once. On a QML error the result is null and the error text goes out as a warning,
// so callers check the pointer before they use it.
std::unique_ptr<QObject> NavigationModelTest::makeRoot()
{
    QQmlComponent component(&m_engine);
    component.setData(ROOT_QML, QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qWarning("%s", qPrintable(component.errorString()));
    return root;
}

// Each setter against the view it must serve; a setter wired to the wrong view shows as a row whose view model
// is not attached.
void NavigationModelTest::registerAll(NavigationModel &navigation)
{
    using N = NavigationModel;
    // VIEW_ABOUT has no setter here, so it gets no recorder and its data row expects no view
    // model.
    const std::pair<N::View, void (N::*)(IViewModel *)> setters[] = {
        { N::VIEW_DTC, &N::setDtcViewModel },
        { N::VIEW_DTC_DATABASE, &N::setDtcDatabaseViewModel },
        { N::VIEW_DASHBOARD, &N::setDashboardViewModel },
        { N::VIEW_INFORMATION, &N::setInformationViewModel },
        { N::VIEW_STORED_DTC, &N::setStoredDtcViewModel },
        { N::VIEW_PENDING_DTC, &N::setPendingDtcViewModel },
        { N::VIEW_SCANTOOL_INFORMATION, &N::setScantoolInformationViewModel },
        { N::VIEW_ECU_INFORMATION, &N::setEcuInformationViewModel },
        { N::VIEW_SETTINGS, &N::setSettingsViewModel },
        { N::VIEW_BLUETOOTH_SEARCH, &N::setBluetoothSearchViewModel },
        { N::VIEW_DTC_SEARCH, &N::setDtcSearchViewModel },
        { N::VIEW_DTC_BROWSE, &N::setDtcBrowseViewModel },
    };
    for (const auto &[view, setter] : setters) {
        // A reference to the map's slot, so that the map already owns the recorder when its
        // address is registered.
        auto &viewModel = m_viewModels[view];
        viewModel = std::make_unique<RecordingViewModel>();
        (navigation.*setter)(viewModel.get());
    }
}

// Plays the user going back from a page, which must not be null. The deletion asked for by
// deleteLater() happens in the event loop, which wait() runs for up to ten seconds, so the page is
// gone when this returns.
void NavigationModelTest::destroyPage(QObject *page)
{
    QSignalSpy destroyed(page, &QObject::destroyed);
    page->deleteLater();
    QVERIFY(destroyed.wait(10000));
}

// A new view needs a row here and, if it has a view model, an entry in registerAll() too.
void NavigationModelTest::opensEachViewAndAttachesItsViewModel_data()
{
    using N = NavigationModel;
    QTest::addColumn<N::View>("view");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("hasViewModel");

    QTest::newRow("trouble codes") << N::VIEW_DTC << "DtcView.qml" << true;
    QTest::newRow("dtc database") << N::VIEW_DTC_DATABASE << "DtcDatabaseView.qml" << true;
    QTest::newRow("dashboard") << N::VIEW_DASHBOARD << "DashboardView.qml" << true;
    QTest::newRow("information") << N::VIEW_INFORMATION << "InformationView.qml" << true;
    QTest::newRow("stored codes") << N::VIEW_STORED_DTC << "StoredDtcView.qml" << true;
    QTest::newRow("pending codes") << N::VIEW_PENDING_DTC << "PendingDtcView.qml" << true;
    QTest::newRow("scantool information") << N::VIEW_SCANTOOL_INFORMATION << "ScantoolInformationView.qml" << true;
    QTest::newRow("ecu information") << N::VIEW_ECU_INFORMATION << "EcuInformationView.qml" << true;
    QTest::newRow("about, no view model") << N::VIEW_ABOUT << "AboutView.qml" << false;
    QTest::newRow("settings") << N::VIEW_SETTINGS << "SettingsView.qml" << true;
    QTest::newRow("bluetooth search") << N::VIEW_BLUETOOTH_SEARCH << "BluetoothSearchView.qml" << true;
    QTest::newRow("dtc search") << N::VIEW_DTC_SEARCH << "DtcSearchView.qml" << true;
    QTest::newRow("dtc browse") << N::VIEW_DTC_BROWSE << "DtcBrowseView.qml" << true;
}

void NavigationModelTest::opensEachViewAndAttachesItsViewModel()
{
    QFETCH(NavigationModel::View, view);
    QFETCH(QString, file);
    QFETCH(bool, hasViewModel);

    m_navigation->activateView(view);
    QCOMPARE(m_root->property("loads").toInt(), 1);
    QCOMPARE(m_root->property("lastFile").toString(), file);

    // The other recorders are checked as well, so a page handed to a wrong or a second view model
    // shows up.
    for (const auto &[registered, viewModel] : m_viewModels) {
        if (registered == view) {
            QCOMPARE(viewModel->pages.size(), 1);
            QVERIFY(viewModel->pages.front());
            QCOMPARE(viewModel->pages.front()->objectName(), file);
        } else {
            QCOMPARE(viewModel->pages.size(), 0);
        }
    }
    // Catches a view missing from registerAll(), which the loop above would pass over in silence.
    // For VIEW_ABOUT count() is 0 and hasViewModel is false, so both sides are false and agree.
    QCOMPARE(m_viewModels.count(view) == 1, hasViewModel);
    QVERIFY(TraceCapture::instance().messages(Obd::LL_ERROR).empty());
}

void NavigationModelTest::aPageThatFailsToLoadIsLoggedAndAttachesNothing()
{
    // The root splits this text at commas, so a single name is a list of one.
    m_root->setProperty("failing", QStringLiteral("BluetoothSearchView.qml"));
    m_navigation->activateView(NavigationModel::VIEW_BLUETOOTH_SEARCH);

    // loadView() counts before it looks at the failing names, so a failed load counts too.
    QCOMPARE(m_root->property("loads").toInt(), 1);
    QCOMPARE(TraceCapture::instance().messages(Obd::LL_ERROR),
             std::vector<std::string> { "Failed to create a view: 11" });
    QVERIFY(m_viewModels[NavigationModel::VIEW_BLUETOOTH_SEARCH]->pages.isEmpty());

    // Nothing is held for the failed view: once the file loads, it opens.
    m_root->setProperty("failing", QString());
    m_navigation->activateView(NavigationModel::VIEW_BLUETOOTH_SEARCH);
    QCOMPARE(m_viewModels[NavigationModel::VIEW_BLUETOOTH_SEARCH]->pages.size(), 1);
}

void NavigationModelTest::aRootWithoutLoadViewIsLogged_data()
{
    QTest::addColumn<bool>("withRoot");
    QTest::newRow("no root") << false;
    QTest::newRow("root without loadView") << true;
}

void NavigationModelTest::aRootWithoutLoadViewIsLogged()
{
    QFETCH(bool, withRoot);
    QObject plain;
    // Calling a method that an object lacks makes Qt warn, which init() turned into a failure. The
    // message is expected only with a root, because an announced message that never comes fails
    // the test as well.
    if (withRoot)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method.*loadView")));
    m_navigation->setRoot(withRoot ? &plain : nullptr);

    m_navigation->activateView(NavigationModel::VIEW_SETTINGS);
    QCOMPARE(TraceCapture::instance().messages(Obd::LL_ERROR),
             std::vector<std::string> { "Failed to create a view: 10" });
    QVERIFY(m_viewModels[NavigationModel::VIEW_SETTINGS]->pages.isEmpty());
}

void NavigationModelTest::aDoubleTapPushesOnePage()
{
    RecordingViewModel &dtc = *m_viewModels[NavigationModel::VIEW_DTC];
    m_navigation->activateView(NavigationModel::VIEW_DTC);
    m_navigation->activateView(NavigationModel::VIEW_DTC);
    // The second call is dropped before it reaches loadView(), because the view's page is still
    // open.
    QCOMPARE(m_root->property("loads").toInt(), 1);
    QCOMPARE(dtc.pages.size(), 1);

    // Gone back: the view opens again, on a new page.
    destroyPage(dtc.pages.front());
    m_navigation->activateView(NavigationModel::VIEW_DTC);
    QCOMPARE(m_root->property("loads").toInt(), 2);
    QCOMPARE(dtc.pages.size(), 2);
    // The first entry is null by now; the last one is the new page.
    QVERIFY(dtc.pages.back());
}

void NavigationModelTest::anotherViewOpensOverAnOpenPage()
{
    m_navigation->activateView(NavigationModel::VIEW_DTC);
    m_navigation->activateView(NavigationModel::VIEW_STORED_DTC);
    QCOMPARE(m_root->property("loads").toInt(), 2);
    QCOMPARE(m_viewModels[NavigationModel::VIEW_STORED_DTC]->pages.size(), 1);

    // Back to the trouble-code page, then into the stored codes once more.
    destroyPage(m_viewModels[NavigationModel::VIEW_STORED_DTC]->pages.front());
    m_navigation->activateView(NavigationModel::VIEW_STORED_DTC);
    QCOMPARE(m_viewModels[NavigationModel::VIEW_STORED_DTC]->pages.size(), 2);
    // The page underneath stayed open all along and was not handed over a second time.
    QCOMPARE(m_viewModels[NavigationModel::VIEW_DTC]->pages.size(), 1);
}

// Two navigation models live side by side here. If they shared a table of view models or a root, a
// page would turn up in the wrong recorder or under the wrong parent.
void NavigationModelTest::eachNavigationModelUsesItsOwnViewModels()
{
    m_navigation->activateView(NavigationModel::VIEW_SETTINGS);

    std::unique_ptr<QObject> otherRoot = makeRoot();
    QVERIFY(otherRoot);
    RecordingViewModel otherSettings;
    // Declared after its root and its recorder, so it is destroyed before them.
    NavigationModel other;
    other.setRoot(otherRoot.get());
    other.setSettingsViewModel(&otherSettings);
    other.activateView(NavigationModel::VIEW_SETTINGS);

    QCOMPARE(otherRoot->property("loads").toInt(), 1);
    QCOMPARE(otherSettings.pages.size(), 1);
    // loadView() creates a page as a child of its own root, so the parent tells which root made
    // it.
    QCOMPARE(otherSettings.pages.front()->parent(), otherRoot.get());
    QCOMPARE(m_root->property("loads").toInt(), 1);
    QCOMPARE(m_viewModels[NavigationModel::VIEW_SETTINGS]->pages.size(), 1);
    QCOMPARE(m_viewModels[NavigationModel::VIEW_SETTINGS]->pages.front()->parent(), m_root.get());
}

void NavigationModelTest::aViewModelRegisteredLateIsUsed()
{
    // One view is opened before the registration, so a set of view models fixed at first use would
    // miss the replacement. It also takes the place of the recorder that init() registered.
    m_navigation->activateView(NavigationModel::VIEW_ABOUT);
    RecordingViewModel replacement;
    m_navigation->setDashboardViewModel(&replacement);

    m_navigation->activateView(NavigationModel::VIEW_DASHBOARD);
    QCOMPARE(replacement.pages.size(), 1);
    QVERIFY(m_viewModels[NavigationModel::VIEW_DASHBOARD]->pages.isEmpty());
}

void NavigationModelTest::aNumberOutsideTheTableLoadsNothing_data()
{
    QTest::addColumn<int>("number");
    // A view added at the end of the enum moves this limit, and the number must move with it.
    QTest::newRow("one past the last") << 14;
    QTest::newRow("negative") << -1;
}

void NavigationModelTest::aNumberOutsideTheTableLoadsNothing()
{
    QFETCH(int, number);
    // The number is turned down before the root is called: the load count stays 0 and the log line
    // is the only trace.
    m_navigation->activateView(static_cast<NavigationModel::View>(number));
    QCOMPARE(m_root->property("loads").toInt(), 0);
    QCOMPARE(TraceCapture::instance().messages(Obd::LL_ERROR),
             std::vector<std::string> { "Not a view: " + std::to_string(number) });
}

QTEST_MAIN(NavigationModelTest)
#include "NavigationModelTest.moc"
