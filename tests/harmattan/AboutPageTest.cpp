/*
 * Drives the running application to its About page and checks what a user meets there: the texts
 * and logo, the margins in both window shapes, the links and the text formats. Each test starts
 * its own application and reaches the page through openAbout(), whose null result for a failed
 * step has to be checked before the page is used. LINKS feeds both the tapping test and the format
 * test, so a link added to the page belongs in that table too. Tapped URLs pass through
 * QDesktopServices to one recorder that all the tests share and that is emptied after each of
 * them.
 */
#include "tests/harmattan/support/QuickScene.h"
#include "tests/harmattan/support/RunningApplication.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/UiTestCase.h"

#include <QColor>
#include <QDesktopServices>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QtQuickTest/quicktest.h>

#include <optional>

using VelomirTest::QuickScene;
using VelomirTest::RunningApplication;

namespace {

// Text.PlainText and Text.StyledText of Qt Quick, and Text.AutoText, which renders rich text only when the text
// looks like it.
constexpr int plainText = 0;
constexpr int autoText = 2;
constexpr int styledText = 4;

// The texts with a link and where each leads.
struct Link
{
    const char *objectName;
    const char *url;
};
// The url must be written exactly as in the page's text, because pointOnLink() compares it as a
// string: a slash added at the end would match no point.
constexpr Link LINKS[] = {
    { "aboutMail", "mailto:support@velomir.example" },
    { "aboutWeb", "https://velomir.example" },
    { "aboutLibraryCredit", "https://www.qt.io" },
};

// Stands in for the platform's mail and web applications: keeps every URL handed to it.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler(), so it has to stay a slot
    // taking a single QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// The menu icon, then "About", as the user taps them; the About page once it has slid in.
QQuickItem *openAbout(RunningApplication &app)
{
    app.scene.click(app.item(QStringLiteral("menuIcon")));
    QQuickItem *about = app.item(QStringLiteral("aboutMenuItem"));
    // Finding the item is not enough for a tap: it must also be visible. If that takes longer than
    // PAGE_MS, the result is null.
    if (!about || !QTest::qWaitFor([about] { return about->isVisible(); }, VelomirTest::PAGE_MS))
        return nullptr;
    QQuickItem *page = app.openBy(about);
    // Landing on some other page counts as a failure, just as no page does.
    return page && page->objectName() == QStringLiteral("aboutView") ? page : nullptr;
}

QQuickItem *child(QQuickItem *page, const char *objectName)
{
    return qobject_cast<QQuickItem *>(QuickScene::find(page, QString::fromLatin1(objectName)));
}

// Every text item below the item, its own included.
void collectTexts(QQuickItem *from, QList<QQuickItem *> &texts)
{
    // inherits() goes by class name along the whole chain of base classes, so a QML component
    // built on Text counts too, and no private Qt header is needed.
    if (from->inherits("QQuickText"))
        texts.append(from);
    // childItems() follows the visual tree, which leads into the contentItem of a scrolling area.
    // Hidden items are walked as well.
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *item : children)
        collectTexts(item, texts);
}

// A point of the text item, in its own coordinates, on the link to url; none when the link is not found.
std::optional<QPointF> pointOnLink(QQuickItem *text, const QString &url)
{
    // Probes every third pixel, row by row from the top: for a text 10 wide, x takes the values 1,
    // 4 and 7. The first hit is returned.
    for (qreal y = 1; y < text->height(); y += 3) {
        for (qreal x = 1; x < text->width(); x += 3) {
            QString link;
            // linkAt() gives an empty string where there is no link, so url must not be empty.
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (link == url)
                return QPointF(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

class AboutPageTest : public VelomirTest::UiTestCase
{
    Q_OBJECT

public:
    AboutPageTest();

private slots:
    void cleanup();

    void opensFromTheMainMenu();
    void marginsFollowTheWindowsShape_data();
    void marginsFollowTheWindowsShape();
    void tappingALinkHandsItsUrlOver_data();
    void tappingALinkHandsItsUrlOver();
    void onlyTheLinksAreRichText();

private:
    // Registered once for the whole run, so it has to live as long as the test object.
    UrlRecorder m_opened;
};

AboutPageTest::AboutPageTest()
{
    // No program is launched: every link of the page lands here.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_opened, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_opened, "open");
    // Not a scheme of LINKS: a page link that used it would fail its comparison instead of
    // starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_opened, "open");
}

void AboutPageTest::cleanup()
{
    // Runs after each data row too; otherwise the second link's row would still find the first
    // row's URL in the list and fail its comparison.
    m_opened.urls.clear();
}

void AboutPageTest::opensFromTheMainMenu()
{
    RunningApplication app;
    QVERIFY(app.loaded);
    QQuickItem *page = openAbout(app);
    QVERIFY(page);

    QCOMPARE(page->property("viewTitle").toString(), QStringLiteral("About"));
    QCOMPARE(page->property("showConnectionStatus").toBool(), false);
    QCOMPARE(page->property("versionText").toString(), QStringLiteral("Velomir 1.0.0"));
    QCOMPARE(child(page, "aboutVersion")->property("text").toString(), QStringLiteral("Velomir 1.0.0"));
    QVERIFY(child(page, "aboutRights")->property("text").toString().contains(QStringLiteral("Vantrel")));
    QVERIFY(child(page, "aboutVersion")->isVisible());
    QVERIFY(QuickScene::textShowing(page, QStringLiteral("3rd Party Licenses and Credits")));
    QQuickItem *logo = child(page, "aboutLogo");
    // The image may still be loading when the page has slid in. 1 is Image.Ready; a file that
    // cannot be loaded ends in Image.Error and fails here.
    QTRY_COMPARE(logo->property("status").toInt(), 1);
    QCOMPARE(logo->width(), 201.0);
    QVERIFY(!app.scene.saveScreenshot(QStringLiteral("about")).isEmpty());

    // Back on the main page, the About page goes and opens again.
    QPointer<QQuickItem> gone(page);
    QVERIFY(app.back());
    // The pointer clears itself when the page is destroyed, so this waits for the deletion and not
    // just for the page to be hidden. Until the next assignment, page must not be used.
    QTRY_VERIFY(gone.isNull());
    page = openAbout(app);
    QVERIFY(page);
    QCOMPARE(page->property("versionText").toString(), QStringLiteral("Velomir 1.0.0"));
}

void AboutPageTest::marginsFollowTheWindowsShape_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<qreal>("topMargin");
    QTest::newRow("portrait") << QSize(480, 854) << 72.0;
    QTest::newRow("landscape") << QSize(854, 480) << 46.0;
}

void AboutPageTest::marginsFollowTheWindowsShape()
{
    QFETCH(QSize, window);
    QFETCH(qreal, topMargin);
    RunningApplication app;
    QVERIFY(app.loaded);
    QQuickItem *page = openAbout(app);
    QVERIFY(page);

    app.scene.view()->resize(window);
    // The layout follows the resize through the event loop, so the new shape is awaited before the
    // margins are read.
    QTRY_COMPARE(app.scene.root()->property("inPortrait").toBool(), window.height() > window.width());
    QQuickItem *content = child(page, "aboutContent");
    QTRY_COMPARE(content->y(), topMargin);
    QCOMPARE(content->x(), 16.0);
    // 32 is the left margin of 16 taken twice. Below, top margin and content height add up to the
    // page's height, leaving no gap at the bottom.
    QCOMPARE(content->width(), page->width() - 32);
    QCOMPARE(content->height(), page->height() - topMargin);
    QVERIFY(!app.scene
                     .saveScreenshot(window.height() > window.width() ? QStringLiteral("about-portrait")
                                                                      : QStringLiteral("about-landscape"))
                     .isEmpty());
}

void AboutPageTest::tappingALinkHandsItsUrlOver_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QUrl>("url");
    for (const Link &link : LINKS)
        QTest::newRow(link.objectName) << QString::fromLatin1(link.objectName) << QUrl(QString::fromLatin1(link.url));
}

void AboutPageTest::tappingALinkHandsItsUrlOver()
{
    QFETCH(QString, objectName);
    QFETCH(QUrl, url);
    RunningApplication app;
    QVERIFY(app.loaded);
    QQuickItem *page = openAbout(app);
    QVERIFY(page);
    QQuickItem *text = qobject_cast<QQuickItem *>(QuickScene::find(page, objectName));
    QVERIFY(text);
    // The point is in the text's own coordinates, so it stays valid while the page scrolls.
    const std::optional<QPointF> onLink = pointOnLink(text, url.toString());
    QVERIFY2(onLink, qPrintable(url.toString()));

    // Scrolled as the user would, until the link shows inside the content area.
    auto *content = qobject_cast<QQuickItem *>(QuickScene::find(page, QStringLiteral("aboutContent")));
    // The contentItem moves along when the area scrolls, so a y mapped to it is a position in the
    // whole content, whatever contentY is at the moment.
    auto *contentItem = qvariant_cast<QQuickItem *>(content->property("contentItem"));
    const qreal linkY = text->mapToItem(contentItem, *onLink).y();
    const qreal maximum = qMax(0.0, content->property("contentHeight").toReal() - content->height());
    // Centres the link as far as the content allows. With the link at 900, a view 400 high and
    // content of 1000, the wanted 700 is cut to the maximum of 600, and the link shows at 300.
    content->setProperty("contentY", qBound(0.0, linkY - content->height() / 2, maximum));
    QQuickTest::qWaitForPolish(app.scene.view());
    const QPointF inContent = text->mapToItem(content, *onLink);
    QVERIFY(inContent.y() > 0 && inContent.y() < content->height());

    // Mapped only now, after scrolling, since the scene position has changed with contentY.
    QTest::mouseClick(app.scene.view(), Qt::LeftButton, Qt::NoModifier, text->mapToScene(*onLink).toPoint());

    QTRY_COMPARE(m_opened.urls, QList<QUrl> { url });
}

void AboutPageTest::onlyTheLinksAreRichText()
{
    RunningApplication app;
    QVERIFY(app.loaded);
    QQuickItem *page = openAbout(app);
    QVERIFY(page);
    QList<QQuickItem *> texts;
    collectTexts(page, texts);
    // Guards the loop below, which would pass without checking anything if the walk found no
    // texts.
    QVERIFY(texts.size() >= 9);

    for (QQuickItem *text : std::as_const(texts)) {
        const int format = text->property("textFormat").toInt();
        const QString shown = text->property("text").toString();
        bool isLink = false;
        for (const Link &link : LINKS)
            isLink = isLink || text->objectName() == QLatin1String(link.objectName);
        if (isLink) {
            QCOMPARE(format, styledText);
            QCOMPARE(text->property("linkColor").value<QColor>(), QColor(Qt::white));
        } else {
            // AutoText passes only while its present content does not look like markup: "Velomir
            // 1.0.0" does, "<b>Velomir</b>" would not.
            QVERIFY2(format == plainText || (format == autoText && !Qt::mightBeRichText(shown)), qPrintable(shown));
        }
    }
}

QTEST_MAIN(AboutPageTest)
#include "AboutPageTest.moc"
