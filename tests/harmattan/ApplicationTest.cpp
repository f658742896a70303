/*
 * Drives the whole application from its main page against a simulated adapter and checks what a
 * user would see: lamp, command text, banners and pages. A test builds its own Application, with
 * its adapter script and settings chosen beforehand, makes sure that it loaded, and only then
 * clicks. The lamp reads 0 without a connection, 1 during an attempt and 2 once connected. Work on
 * the worker thread is timed by waiting until the simulator has received a command. The two quit
 * tests destroy the controller while the scene and simulator live on, so that both can still be
 * examined.
 */
#include "common/ObdParameterUpdater.h"
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/Velomir.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"
#include "libobd/powertrain/EngineRpm.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/ClosedPort.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/UiTestCase.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

using Harmattan::NavigationModel;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::ClosedPort;
using VelomirTest::ElmScript;
using VelomirTest::storeWifi;
using VelomirTest::vehicleScript;
using VelomirTest::VehicleScripts;

namespace {

using Application = VelomirTest::RunningApplication;

// The threads of the process, from the kernel's count.
int processThreads()
{
    // Gives -1 when the file cannot be opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A file under /proc reports size 0, so it is read to its end instead of by its size.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "Threads:" is 8 characters long: of "Threads:\t12" the rest is "\t12", which trimmed
        // gives 12.
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

// The sockets the process has open: the links to the adapter and the simulator's ends of them among them.
int openSockets()
{
    int sockets = 0;
    // To QDir a socket is neither a file nor a directory, so the filter asks for system entries.
    const QStringList descriptors
            = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString &descriptor : descriptors) {
        // readlink writes no terminator. The zeroed array and the byte held back from its size
        // keep the text terminated for strncmp.
        char target[64] = {};
        const QByteArray path = QFile::encodeName(QStringLiteral("/proc/self/fd/") + descriptor);
        // The link of a socket reads like "socket:[12345]", so its first 7 characters decide. A
        // descriptor closed since the listing makes readlink give -1 and is not counted.
        if (::readlink(path.constData(), target, sizeof(target) - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++sockets;
    }
    return sockets;
}

// An owner of one parameter updater, as the trouble-code data model and the dashboard are: the parameter first,
// the updater after it, so that the updater goes first.
class RpmOwner : public QObject
{
public:
    // The updater takes the address of rpm, so rpm has to be built first; the order of the member
    // declarations sees to that, not the order of this list.
    explicit RpmOwner(Obd::IObdProxy *proxy)
        : rpm(1)
        , updater(new Obd::ObdParameterUpdater(&rpm))
    {
        // From here on a queued update() runs on the worker thread. The proxy is set by a direct
        // call on the caller's thread, before any request can be queued.
        updater->moveToThread(Obd::WorkerThread::instance());
        updater->setProxy(proxy);
    }

    Obd::EngineRpm rpm;
    // Releasing it on another thread is expected to delete the updater on the worker, which
    // quitDuringARequest checks.
    Obd::ObdParameterUpdater::Pointer updater;
};

// Notes from any thread, in the order they happen.
class Journal
{
public:
    // Runs on whichever thread the event happens on, hence the lock.
    void note(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
    }
    // Gives a copy made under the lock, so the caller can compare it while other threads go on
    // noting.
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    // Mutable, because events() is const and still has to lock.
    mutable QMutex m_mutex;
    QStringList m_events;
};

} // namespace

class ApplicationTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

private slots:
    void startsDisconnectedWithTheFourSections();
    void everyBuiltPageOpensWithoutWarnings_data();
    void everyBuiltPageOpensWithoutWarnings();
    void incompleteSettingsOpenTheSettingsPage();
    void connectsAndCloses();
    void failedAttemptShowsItsReason_data();
    void failedAttemptShowsItsReason();
    void lostLinkShowsItsBanner();
    void closeDuringARunningRequest();
    void quitDuringAnAttempt();
    void quitDuringARequest();
    void connectCloseCyclesLeaveNothingBehind();
};

void ApplicationTest::startsDisconnectedWithTheFourSections()
{
    Application app(Application::STORE_UNTOUCHED);
    QVERIFY(app.loaded);

    QCOMPARE(app.lamp(), 0);
    QCOMPARE(app.commandText(), QStringLiteral("Open connection"));
    QVERIFY(app.commandEnabled());
    // A property that is missing or holds another type ends as a null pointer here, which the next
    // check reports.
    auto *rows = qobject_cast<QAbstractItemModel *>(qvariant_cast<QObject *>(
            app.scene.engine()->rootContext()->contextProperty(QStringLiteral("mainViewDataModel"))));
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 4);
    QVERIFY(app.scene.engine()->rootContext()->contextProperty(QStringLiteral("mainViewModel")).isValid());
    // Starting reads the settings store and writes nothing.
    QVERIFY(QSettings().allKeys().isEmpty());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("main-page-disconnected")).isEmpty());
}

void ApplicationTest::everyBuiltPageOpensWithoutWarnings_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("file");
    // The page's way back, and what to tap first on a page that hides the tool bar.
    QTest::addColumn<QString>("backIcon");
    QTest::addColumn<QString>("revealToolBar");
    const QString back = QStringLiteral("backIcon");
    // The only page here with a back icon of its own name; the others share "backIcon".
    QTest::newRow("trouble codes") << int(NavigationModel::VIEW_DTC) << "DtcView.qml"
                                   << "dtcBackIcon" << QString();
    QTest::newRow("stored codes") << int(NavigationModel::VIEW_STORED_DTC) << "StoredDtcView.qml" << back << QString();
    QTest::newRow("pending codes") << int(NavigationModel::VIEW_PENDING_DTC) << "PendingDtcView.qml" << back
                                   << QString();
    QTest::newRow("DTC database") << int(NavigationModel::VIEW_DTC_DATABASE) << "DtcDatabaseView.qml" << back
                                  << QString();
    QTest::newRow("DTC search") << int(NavigationModel::VIEW_DTC_SEARCH) << "DtcSearchView.qml" << back << QString();
    QTest::newRow("DTC browse") << int(NavigationModel::VIEW_DTC_BROWSE) << "DtcBrowseView.qml" << back << QString();
    QTest::newRow("information") << int(NavigationModel::VIEW_INFORMATION) << "InformationView.qml" << back
                                 << QString();
    QTest::newRow("adapter information") << int(NavigationModel::VIEW_SCANTOOL_INFORMATION)
                                         << "ScantoolInformationView.qml" << back << QString();
    QTest::newRow("ECU information") << int(NavigationModel::VIEW_ECU_INFORMATION) << "EcuInformationView.qml" << back
                                     << QString();
    QTest::newRow("dashboard") << int(NavigationModel::VIEW_DASHBOARD) << "DashboardView.qml" << back
                               << "dashboardArea";
    QTest::newRow("settings") << int(NavigationModel::VIEW_SETTINGS) << "SettingsView.qml" << back << QString();
    QTest::newRow("Bluetooth search") << int(NavigationModel::VIEW_BLUETOOTH_SEARCH) << "BluetoothSearchView.qml"
                                      << back << QString();
}

void ApplicationTest::everyBuiltPageOpensWithoutWarnings()
{
    QFETCH(int, view);
    QFETCH(QString, file);
    QFETCH(QString, backIcon);
    QFETCH(QString, revealToolBar);
    Application app(Application::STORE_UNTOUCHED);
    QVERIFY(app.loaded);

    // Going back destroys the page. The QPointer turns null then, which is what the last check
    // waits for; a plain pointer would dangle.
    QPointer<QQuickItem> page = app.open(static_cast<NavigationModel::View>(view));

    QVERIFY(page);
    QVERIFY(page != app.mainView());
    // The engine names the class of a page after its file, with a suffix such as "_QMLTYPE_12".
    // Without ".qml", "DtcView.qml" gives "DtcView", and as the name must start with it,
    // "StoredDtcView" does not pass for it.
    const QString type = QString::fromLatin1(page->metaObject()->className());
    QVERIFY2(type.startsWith(file.chopped(4)), qPrintable(type));
    if (!revealToolBar.isEmpty())
        app.scene.click(app.item(revealToolBar));
    QVERIFY(app.tapBack(backIcon));
    QTRY_VERIFY(page.isNull());
}

// The untouched store names no adapter, so the command must lead to the settings page with the
// missing entry in the banner, and the lamp must stay off.
void ApplicationTest::incompleteSettingsOpenTheSettingsPage()
{
    Application app(Application::STORE_UNTOUCHED);
    QVERIFY(app.loaded);

    QVERIFY(app.clickConnectionCommand());

    QVERIFY(app.bannerShows(QStringLiteral("Check connection settings! Device: Search for the adapter and choose it"),
                            3000));
    // The current page is read only once the page stack has settled.
    QVERIFY(app.scene.waitForPageStack());
    QVERIFY(QString::fromLatin1(app.currentPage()->metaObject()->className()).startsWith("SettingsView"));
    QCOMPARE(app.lamp(), 0);
}

void ApplicationTest::connectsAndCloses()
{
    Application app;
    QVERIFY(app.loaded);

    QVERIFY(app.clickConnectionCommand());
    // Checked without a retry: the attempt must show, and the command be disabled, by the time the
    // click returns. A second click therefore cannot start another attempt.
    QCOMPARE(app.lamp(), 1);
    QVERIFY(!app.commandEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(app.lamp(), 2, ATTEMPT_MS);
    QCOMPARE(app.commandText(), QStringLiteral("Close connection"));
    QVERIFY(app.commandEnabled());
    QVERIFY(app.manager()->isConnected());
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("main-page-connected")).isEmpty());

    // Drops the set-up's commands from the log, so that what follows belongs to closing alone.
    app.simulator.clearLog();
    QVERIFY(app.clickConnectionCommand());
    QCOMPARE(app.lamp(), 0);
    QCOMPARE(app.commandText(), QStringLiteral("Open connection"));
    // The page shows the closed state at once, while the adapter's reset may still be on its way.
    QVERIFY(app.simulator.waitForCommands(1));
    QCOMPARE(app.simulator.commands(), std::vector<std::string> { "ATZ" });
}

void ApplicationTest::failedAttemptShowsItsReason_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");

    // In this row nothing listens, so command and answer stay empty. Each later row spoils one
    // step further into the set-up: identification, adapter settings, then the first request to
    // the vehicle.
    QTest::newRow("link does not open")
            << false << QString() << QString()
            << "Failed to connect. Check hardware attachment, and turn the ignition to ON position.";
    QTest::newRow("adapter does not identify") << true << "ATI"
                                               << "?"
                                               << "Failed to identify interface";
    QTest::newRow("adapter refuses its set-up") << true << "ATL0"
                                                << "?"
                                                << "Failed to initialize scantool";
    QTest::newRow("no ECU answers") << true << "0100"
                                    << "NO DATA"
                                    << "Failed to initialize communication";
}

void ApplicationTest::failedAttemptShowsItsReason()
{
    QFETCH(bool, listening);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    // These rows go before the vehicle's own and win over them, so "0100" with "NO DATA" replaces
    // the good answer to the same command.
    std::vector<ElmScript::Row> first;
    if (!command.isEmpty())
        first.push_back(ElmScript::Row(command.toStdString()).text(answer.toStdString()).times(0));
    const ClosedPort closed;
    // Has to happen before the application is built, since it reads the store when it starts.
    // STORE_UNTOUCHED then leaves this address in place.
    if (!listening)
        storeWifi(closed.port());
    Application app(vehicleScript(first),
                    listening ? Application::STORE_WIFI_TO_SIMULATOR : Application::STORE_UNTOUCHED);
    QVERIFY(app.loaded);

    QVERIFY(app.clickConnectionCommand());
    // A refused link may have been reported by the time the click returns.
    if (listening)
        QCOMPARE(app.lamp(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(app.bannerShows(reason, 5000), ATTEMPT_MS);
    QCOMPARE(app.lamp(), 0);
    QCOMPARE(app.commandText(), QStringLiteral("Open connection"));
    QVERIFY(app.commandEnabled());
}

void ApplicationTest::lostLinkShowsItsBanner()
{
    // The simulator answers ATRV and then ends the link. The set-up must not send ATRV itself, or
    // the link would be gone before connect() succeeds.
    Application app(vehicleScript({ ElmScript::Row("ATRV").text("12.6V").then(ElmScript::FIN) }));
    QVERIFY(app.loaded);
    QVERIFY(app.connect());

    // The answer may be dropped with the link before it is read; the drop is what counts.
    std::string voltage;
    app.manager()->proxy()->transact(std::string("ATRV"), voltage, 2000);

    QTRY_VERIFY_WITH_TIMEOUT(app.bannerShows(QStringLiteral("Connectivity suddenly lost"), 4000), ATTEMPT_MS);
    QTRY_COMPARE(app.lamp(), 0);
    QCOMPARE(app.commandText(), QStringLiteral("Open connection"));
    QVERIFY(app.commandEnabled());
    QVERIFY(!app.manager()->isConnected());
}

void ApplicationTest::closeDuringARunningRequest()
{
    // The delay of 800 ms keeps the request open while the test clicks. The answer is 0x1AF8 =
    // 6904 quarter revolutions, 1726 rpm; with headers, 04 counts the bytes 41 0C 1A F8 and zeros
    // fill the frame up to 8 bytes.
    Application app(vehicleScript(
            { ElmScript::Row("010C").text("41 0C 1A F8").headers("7E8 04 41 0C 1A F8 00 00 00").delay(800) }));
    QVERIFY(app.loaded);
    QVERIFY(app.connect());

    // Declared before the updater, which works on it through a pointer, and so destroyed after it.
    Obd::EngineRpm rpm(1);
    Obd::ObdParameterUpdater::Pointer updater(new Obd::ObdParameterUpdater(&rpm));
    updater->moveToThread(Obd::WorkerThread::instance());
    updater->setProxy(app.manager()->proxy());
    // Received on this thread: the updater answers on the worker thread.
    QList<bool> done;
    connect(updater.get(), &Obd::ObdParameterUpdater::updateDone, this, [&done](bool ok) { done.append(ok); });
    QVERIFY(QMetaObject::invokeMethod(updater.get(), &Obd::ObdParameterUpdater::update, Qt::QueuedConnection));
    // Without this wait the click could overtake the queued request, and nothing would be running
    // when the connection closes. The count relies on connect() leaving the log empty.
    QVERIFY(app.simulator.waitForCommands(1));

    QVERIFY(app.clickConnectionCommand());

    QCOMPARE(app.lamp(), 0);
    // The request must report its end exactly once although the connection was closed under it;
    // whether it succeeded is left open.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, ATTEMPT_MS);
    QVERIFY(app.simulator.waitForCommands(2));
    // The reset follows the running request instead of taking its place.
    QCOMPARE(app.simulator.commands(), (std::vector<std::string> { "010C", "ATZ" }));
    updater.reset();
}

void ApplicationTest::quitDuringAnAttempt()
{
    // The first request of the vehicle set-up would wait 8000 ms for its answer.
    Application app(vehicleScript({ ElmScript::Row("0100").delay(ElmScript::NEVER) }));
    QVERIFY(app.loaded);
    QVERIFY(app.clickConnectionCommand());
    // Makes sure that the attempt hangs in the vehicle set-up, not in an earlier adapter command.
    QVERIFY(VelomirTest::waitForCommand(app.simulator, "0100"));

    // What the end of the event loop leads to in main().
    QElapsedTimer stopping;
    stopping.start();
    app.controller.reset();

    // The limit lies below the 8000 ms of the request, so a shutdown that sat out the whole wait
    // would fail here.
    QVERIFY2(stopping.elapsed() < 6000, qPrintable(QString::number(stopping.elapsed())));
    // The lamp still shows the attempt: its outcome no longer reaches the page once the controller
    // is gone.
    QCOMPARE(app.lamp(), 1);
}

void ApplicationTest::quitDuringARequest()
{
    Application app(vehicleScript(
            { ElmScript::Row("010C").text("41 0C 1A F8").headers("7E8 04 41 0C 1A F8 00 00 00").delay(800) }));
    QVERIFY(app.loaded);
    QVERIFY(app.connect());

    // Handed to the controller and not deleted here: destroying the controller has to release the
    // owner and its updater.
    auto *owner = new RpmOwner(app.manager()->proxy());
    app.controller->addUpdaterOwner(owner);
    QThread *worker = Obd::WorkerThread::instance();
    Journal journal;
    // The direct connection writes the note on the emitting thread at the moment of the signal. A
    // queued one would record the order of delivery on the test's thread instead.
    connect(
            owner->updater.get(), &Obd::ObdParameterUpdater::updateDone, this,
            [&journal] { journal.note(QStringLiteral("request done")); }, Qt::DirectConnection);
    connect(
            owner->updater.get(), &QObject::destroyed, this,
            [&journal, worker] {
                journal.note(QThread::currentThread() == worker ? QStringLiteral("updater deleted on the worker")
                                                                : QStringLiteral("updater deleted elsewhere"));
            },
            Qt::DirectConnection);
    connect(
            worker, &QThread::finished, this, [&journal] { journal.note(QStringLiteral("worker stopped")); },
            Qt::DirectConnection);
    QVERIFY(QMetaObject::invokeMethod(owner->updater.get(), &Obd::ObdParameterUpdater::update, Qt::QueuedConnection));
    QVERIFY(app.simulator.waitForCommands(1));

    app.controller.reset();

    // Compared without waiting, so all three must have happened before the controller's
    // destruction returned: the request ends first, then the updater goes while its thread still
    // runs, and the thread stops last.
    QCOMPARE(journal.events(), (QStringList { "request done", "updater deleted on the worker", "worker stopped" }));
    QVERIFY(app.simulator.waitForCommands(2));
    QCOMPARE(app.simulator.commands(), (std::vector<std::string> { "010C", "ATZ" }));
}

// Connecting and closing again and again, as a user does it from the main page, leaves nothing of a closed
// connection behind: no thread, socket or object of the application more than before, and of the ECU records only
// the latest connection's may still be held (the dashboard keeps its ECU until the next connection). Under the
// sanitizer the leak check at exit covers what nothing refers to any more.
void ApplicationTest::connectCloseCyclesLeaveNothingBehind()
{
    constexpr int cycles = 5;
    // Idle pool threads end at once, so that a thread left after a close is one that something kept.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    pool->setExpiryTimeout(0);
    // The pool is shared by the whole process, and a failed check returns early, so a guard puts
    // the old expiry back.
    const auto restoreExpiry = qScopeGuard([pool, expiry] { pool->setExpiryTimeout(expiry); });
    Application app(VehicleScripts::repeatable(vehicleScript()));
    QVERIFY(app.loaded);
    // Work begun by loading has to be over before the thread count is taken, or the baseline would
    // be too high and hide a thread left behind.
    QTRY_COMPARE(pool->activeThreadCount(), 0);

    const int threads = processThreads();
    const int sockets = openSockets();
    const qsizetype objects = app.controller->findChildren<QObject *>().size();
    // Weak pointers watch the records without keeping them alive.
    std::vector<std::weak_ptr<Obd::Ecu>> records;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        QVERIFY(app.clickConnectionCommand());
        QTRY_COMPARE_WITH_TIMEOUT(app.lamp(), 2, ATTEMPT_MS);
        records.push_back(app.manager()->proxy()->firstEcu());
        // Shows that there was a record to watch; from an empty one the later checks for expiry
        // would pass without proving anything.
        QVERIFY(!records.back().expired());
        QVERIFY(app.clickConnectionCommand());
        QCOMPARE(app.lamp(), 0);

        // Fewer threads than at the start are fine, as one counted there may have ended since.
        // Threads and sockets may take a moment to go and are retried; the object count must be
        // right at once.
        QTRY_VERIFY2(processThreads() <= threads, qPrintable(QString::number(processThreads())));
        QTRY_COMPARE(openSockets(), sockets);
        QCOMPARE(app.controller->findChildren<QObject *>().size(), objects);
        // Leaves out the latest record: the first cycle checks none, the third checks those of
        // cycles 1 and 2. The message gives the number of the cycle whose record survived.
        for (std::size_t earlier = 0; earlier + 1 < records.size(); ++earlier)
            QVERIFY2(records[earlier].expired(), qPrintable(QString::number(earlier + 1)));
    }
}

// The tests show Qt Quick pages, so they need more than the guiless main. The moc output is
// included below because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
