/*
 * Checks that VelInfo keeps its text, icon and timeout to itself until show(), and then writes
 * them to the banner given to setView() before calling the banner's own show(). init() builds a
 * fresh QML banner for each test and registers it, and cleanup() unregisters and destroys it. The
 * threading test registers a C++ banner instead, which notes the thread of each write, and lets
 * the event loop deliver what another thread asked for.
 */
#include "harmattan/VelInfo.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <memory>
#include <thread>

using Obd::VelInfo;

namespace {

// The shell's banner as far as the wrapper sees it: the three properties and "show", which records what the
// properties held when it ran.
const char BANNER_QML[] = R"(
import QtQml
QtObject {
    property string text
    property url iconSource
    property int timeout: -1
    property int shows: 0
    property string shownText
    property url shownIcon
    property int shownTimeout: -1
    function show() {
        shows++
        shownText = text
        shownIcon = iconSource
        shownTimeout = timeout
    }
}
)";

// A banner that also notes the thread that touched it.
class ThreadNotingBanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString iconSource READ iconSource WRITE setIconSource)
    Q_PROPERTY(int timeout READ timeout WRITE setTimeout)

public:
    // The getters note nothing, so the test can compare values without changing the number of
    // touches.
    QString text() const { return m_text; }
    QString iconSource() const { return m_iconSource; }
    int timeout() const { return m_timeout; }
    void setText(const QString &text)
    {
        note();
        m_text = text;
    }
    void setIconSource(const QString &url)
    {
        note();
        m_iconSource = url;
    }
    void setTimeout(int timeout)
    {
        note();
        m_timeout = timeout;
    }

    // Q_INVOKABLE enters show() in the meta-object, so it can be called by name like the QML
    // banner's function.
    Q_INVOKABLE void show()
    {
        note();
        ++shows;
    }

    // Plain members are enough, because the test reads them only after the other thread has ended.
    int touches = 0;
    int shows = 0;
    bool onlyOwnThread = true;

private:
    void note()
    {
        ++touches;
        // Once false it stays false: a single touch from a foreign thread is remembered whatever
        // follows.
        onlyOwnThread = onlyOwnThread && QThread::currentThread() == thread();
    }

    QString m_text;
    QString m_iconSource;
    int m_timeout = 0;
};

} // namespace

class VelInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void passesItsValuesBeforeShowing_data();
    void passesItsValuesBeforeShowing();
    void bannerKeepsTheValuesOfADestroyedInfo();
    void aNewShowReplacesTheValues();
    void showFromAnotherThreadReachesTheBannerOnItsThread_data();
    void showFromAnotherThreadReachesTheBannerOnItsThread();

private:
    // Declared before the banner and so destroyed after it, as an engine has to outlive the
    // objects made with it.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_banner;
};

void VelInfoTest::init()
{
    // Turns any warning, such as one from QML about a bad assignment, into a failure. The setting
    // lasts for one test function, so it is made anew here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QQmlComponent component(&m_engine);
    component.setData(BANNER_QML, QUrl());
    m_banner.reset(component.create());
    QVERIFY2(m_banner, qPrintable(component.errorString()));
    VelInfo::setView(m_banner.get());
}

void VelInfoTest::cleanup()
{
    // Unregistered first, so that the wrapper does not keep a banner that is about to be
    // destroyed.
    VelInfo::setView(nullptr);
    m_banner.reset();
}

void VelInfoTest::passesItsValuesBeforeShowing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("shownTimeout");

    // A timeout of -1 means that the test does not call setTimeout(), and the banner must then get
    // the default of 3000 ms. A timeout that is set, such as 4000, arrives unchanged.
    QTest::newRow("text only") << "Check connection settings!" << QString() << -1 << 3000;
    QTest::newRow("text and time") << "Connectivity suddenly lost" << QString() << 4000 << 4000;
    QTest::newRow("text, icon and time") << "Failed to identify interface"
                                         << "qrc:///information.png" << 5000 << 5000;
}

void VelInfoTest::passesItsValuesBeforeShowing()
{
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(int, timeout);
    QFETCH(int, shownTimeout);

    VelInfo info;
    info.setText(text);
    if (!icon.isEmpty())
        info.setIconSource(icon);
    if (timeout >= 0)
        info.setTimeout(timeout);
    // The setters alone must leave the banner untouched.
    QCOMPARE(m_banner->property("shows").toInt(), 0);
    QCOMPARE(m_banner->property("text").toString(), QString());

    info.show();
    QCOMPARE(m_banner->property("shows").toInt(), 1);
    // The shown values were recorded inside the banner's show(), so they prove that the writes
    // came first; the plain properties would not reveal the order.
    QCOMPARE(m_banner->property("shownText").toString(), text);
    QCOMPARE(m_banner->property("shownIcon").toUrl(), QUrl(icon));
    QCOMPARE(m_banner->property("shownTimeout").toInt(), shownTimeout);
}

void VelInfoTest::bannerKeepsTheValuesOfADestroyedInfo()
{
    {
        // The inner block destroys the info before the checks, as happens when a caller shows a
        // local one and returns.
        VelInfo info;
        info.setText(QStringLiteral("Turned Bluetooth on"));
        info.show();
    }
    QCOMPARE(m_banner->property("text").toString(), QStringLiteral("Turned Bluetooth on"));
    QCOMPARE(m_banner->property("timeout").toInt(), 3000);
    QCOMPARE(m_banner->property("shows").toInt(), 1);
}

void VelInfoTest::aNewShowReplacesTheValues()
{
    VelInfo first;
    first.setText(QStringLiteral("first"));
    first.setIconSource(QStringLiteral("qrc:///search.png"));
    first.setTimeout(5000);
    first.show();

    // Sets only a text. If show() passed on just what was set, the first info's icon and its 5000
    // ms would remain; instead the icon becomes empty and the timeout 3000.
    VelInfo second;
    second.setText(QStringLiteral("second"));
    second.show();
    QCOMPARE(m_banner->property("shows").toInt(), 2);
    QCOMPARE(m_banner->property("shownText").toString(), QStringLiteral("second"));
    QCOMPARE(m_banner->property("shownIcon").toUrl(), QUrl());
    QCOMPARE(m_banner->property("shownTimeout").toInt(), 3000);
}

void VelInfoTest::showFromAnotherThreadReachesTheBannerOnItsThread_data()
{
    QTest::addColumn<bool>("qtThread");
    QTest::newRow("QThread") << true;
    // The link's reader thread is the library's own, unknown to Qt.
    QTest::newRow("plain thread") << false;
}

void VelInfoTest::showFromAnotherThreadReachesTheBannerOnItsThread()
{
    QFETCH(bool, qtThread);
    ThreadNotingBanner banner;
    VelInfo::setView(&banner);

    // The info lives and dies on the other thread, so what it asked for must not depend on it
    // still existing when the banner is reached.
    const auto lostLink = [] {
        VelInfo info;
        info.setText(QStringLiteral("Connectivity suddenly lost"));
        info.setTimeout(4000);
        info.show();
    };
    if (qtThread) {
        std::unique_ptr<QThread> reader(QThread::create(lostLink));
        reader->start();
        // wait(), like join() below, blocks without running the event loop, so calls queued for
        // the banner are still pending afterwards.
        QVERIFY(reader->wait(10000));
    } else {
        std::thread reader(lostLink);
        reader.join();
    }
    // Nothing reached the banner from the other thread itself: the GUI thread has not run its queue yet.
    QCOMPARE(banner.touches, 0);

    // The retries run the event loop, which now delivers the queued work.
    QTRY_COMPARE_WITH_TIMEOUT(banner.shows, 1, 10000);
    QVERIFY(banner.onlyOwnThread);
    QCOMPARE(banner.text(), QStringLiteral("Connectivity suddenly lost"));
    QCOMPARE(banner.iconSource(), QString());
    QCOMPARE(banner.timeout(), 4000);
    // Text, icon and timeout are each written once and show() is called once. The icon is written
    // although it was never set.
    QCOMPARE(banner.touches, 4);
}

QTEST_MAIN(VelInfoTest)
#include "VelInfoTest.moc"
