/*
 * Checks icon images by size, transparency and average colour instead of comparing them with
 * stored pictures. Theme icons are requested by name from a ThemeImageProvider created in each
 * test that needs one, while the artwork is read straight from compiled-in resources. The content
 * checks go through summarise(), which reduces an image to a count of visible pixels, their mean
 * colour and its lightness; the tests then hold these against broad limits, so small drawing
 * changes pass but a blank or wrongly coloured picture does not.
 */
#include "harmattan/ThemeImageProvider.h"

#include <QColor>
#include <QImage>
#include <QTest>

namespace {

// For an image with no visible pixel the count and lightness stay 0 and the mean stays an invalid
// colour.
struct InkSummary
{
    int opaquePixels = 0;
    double lightness = 0;
    QColor mean;
};

// The pixels a person sees: those at least half opaque, with their mean colour.
InkSummary summarise(const QImage &source)
{
    // This format stores colours without multiplying them by alpha, so a half-transparent white
    // pixel is still read as white. A null image stays null with zero width and height, and the
    // loops below do not run.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    InkSummary summary;
    double red = 0, green = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha runs from 0 to 255: 127 is skipped and 128 counted. Pixels that pass weigh the
            // same in the mean, whatever their alpha.
            if (pixel.alpha() < 128) {
                continue;
            }
            ++summary.opaquePixels;
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
        }
    }
    // Guards the divisions below against a count of zero.
    if (summary.opaquePixels > 0) {
        summary.mean = QColor::fromRgbF(red / summary.opaquePixels, green / summary.opaquePixels,
                                        blue / summary.opaquePixels);
        // This is HSL lightness, halfway between the strongest and weakest channel, from 0 to 1.
        // One black and one white pixel average to mid grey, about 0.5.
        summary.lightness = summary.mean.lightnessF();
    }
    return summary;
}

} // namespace

class ThemeImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void themeImageServedAtNaturalSize_data();
    void themeImageServedAtNaturalSize();
    void lightFormsForTheDarkTheme_data();
    void lightFormsForTheDarkTheme();
    void requestedSizeIsDrawn_data();
    void requestedSizeIsDrawn();
    void unknownThemeNameGivesNullImage();
    void artworkCompiledInAtItsSize_data();
    void artworkCompiledInAtItsSize();
    void checkLampLitIsOrangeAndUnlitIsPale();
};

void ThemeImagesTest::themeImageServedAtNaturalSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Every theme name the pages and the platform components ask for.
    const std::pair<const char *, QSize> names[] = {
        { "icon-m-common-drilldown-arrow", { 32, 32 } },
        { "icon-m-common-drilldown-arrow-inverse", { 32, 32 } },
        { "meegotouch-list-background-pressed-center", { 48, 48 } },
        { "icon-m-input-clear", { 32, 32 } },
        { "icon-m-common-search", { 32, 32 } },
        { "icon-m-toolbar-back", { 48, 48 } },
        { "icon-m-toolbar-back-white", { 48, 48 } },
        { "icon-m-toolbar-view-menu", { 48, 48 } },
        { "icon-m-toolbar-view-menu-white", { 48, 48 } },
    };
    // The theme name doubles as the row's tag, so a failure names the icon directly.
    for (const auto &[name, size] : names) {
        QTest::newRow(name) << QString::fromLatin1(name) << size;
    }
}

void ThemeImagesTest::themeImageServedAtNaturalSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    Harmattan::ThemeImageProvider provider;
    QSize natural;

    // A default QSize is invalid (-1 by -1) and stands for no requested size, so the image must
    // come back at the natural size that is also written to the second argument.
    const QImage image = provider.requestImage(name, &natural, QSize());

    QCOMPARE(natural, size);
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // At least a twentieth must be visible, with integer division: 32 by 32 gives 1024 / 20 = 51,
    // so 52 pixels are needed; 48 by 48 needs 116.
    QVERIFY(summarise(image).opaquePixels > size.width() * size.height() / 20);
}

void ThemeImagesTest::lightFormsForTheDarkTheme_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("drill-down arrow") << QStringLiteral("icon-m-common-drilldown-arrow");
    QTest::newRow("back") << QStringLiteral("icon-m-toolbar-back");
    QTest::newRow("view menu") << QStringLiteral("icon-m-toolbar-view-menu");
}

void ThemeImagesTest::lightFormsForTheDarkTheme()
{
    QFETCH(QString, name);
    Harmattan::ThemeImageProvider provider;
    // The light form's suffix depends on the family: "icon-m-toolbar-back" becomes
    // "icon-m-toolbar-back-white", while the drill-down arrow takes "-inverse". A new row outside
    // these two patterns would need another case here.
    const QString lightName = name + (name.contains(QLatin1String("toolbar")) ? "-white" : "-inverse");

    const InkSummary dark = summarise(provider.requestImage(name, nullptr, QSize()));
    const InkSummary light = summarise(provider.requestImage(lightName, nullptr, QSize()));

    // The wide band between 0.3 and 0.8 belongs to neither form, so a mid-grey icon fails both
    // ways. The mean colour is printed on failure.
    QVERIFY2(dark.lightness < 0.3, qPrintable(dark.mean.name()));
    QVERIFY2(light.lightness > 0.8, qPrintable(light.mean.name()));
}

void ThemeImagesTest::requestedSizeIsDrawn_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("both sides") << QSize(64, 40) << QSize(64, 40);
    // A side of 0 is left open and follows from the other side and the icon's proportions. The
    // icon is 48 by 48, so a width of 96 gives 96 by 96.
    QTest::newRow("width only") << QSize(96, 0) << QSize(96, 96);
    QTest::newRow("height only") << QSize(0, 24) << QSize(24, 24);
    // An invalid size asks for nothing and gets the natural 48 by 48.
    QTest::newRow("none") << QSize(-1, -1) << QSize(48, 48);
}

void ThemeImagesTest::requestedSizeIsDrawn()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, drawn);
    Harmattan::ThemeImageProvider provider;
    QSize natural;

    const QImage image = provider.requestImage(QStringLiteral("icon-m-toolbar-back-white"), &natural, requested);

    QCOMPARE(image.size(), drawn);
    // The reported size is the icon's own and must not change with the request, even when the
    // image is drawn at 64 by 40.
    QCOMPARE(natural, QSize(48, 48));
    // Drawn to fill the size asked for, not a small icon in a corner.
    const QImage scaledBack = image.scaled(48, 48);
    // Returning to 48 by 48 lets one limit, more than 115 visible pixels, serve every row.
    // scaled() ignores proportions by default, so the 64 by 40 image is stretched over the whole
    // square.
    QVERIFY(summarise(scaledBack).opaquePixels > 48 * 48 / 20);
}

void ThemeImagesTest::unknownThemeNameGivesNullImage()
{
    Harmattan::ThemeImageProvider provider;
    QSize natural(-1, -1);
    // Only the null image is required; the size reported for an unknown name is not checked.
    QVERIFY(provider.requestImage(QStringLiteral("icon-m-no-such-icon"), &natural, QSize()).isNull());
}

void ThemeImagesTest::artworkCompiledInAtItsSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // The three lamp pictures are held to one size, 200 by 179. The ":/" prefix makes QImage read
    // from the Qt resource system and not from disk.
    QTest::newRow("mil_off") << QStringLiteral(":/mil_off.png") << QSize(200, 179);
    QTest::newRow("mil_on") << QStringLiteral(":/mil_on.png") << QSize(200, 179);
    QTest::newRow("mil_unknown") << QStringLiteral(":/mil_unknown.png") << QSize(200, 179);
    QTest::newRow("search") << QStringLiteral(":/search.png") << QSize(200, 200);
    QTest::newRow("monitoring") << QStringLiteral(":/monitoring.png") << QSize(128, 128);
    QTest::newRow("information") << QStringLiteral(":/information.png") << QSize(200, 200);
    QTest::newRow("plainlogo") << QStringLiteral(":/plainlogo.png") << QSize(201, 129);
}

void ThemeImagesTest::artworkCompiledInAtItsSize()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);

    const QImage image(file);

    // Checked before any pixel is read, since a null image has no pixel at 0, 0. The message gives
    // the path that failed to load.
    QVERIFY2(!image.isNull(), qPrintable(file));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // A fully transparent corner shows that the picture has no filled background, which having an
    // alpha channel alone would not prove.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // A tenth is required here, more than for the theme icons: 200 by 179 gives 3580, so at least
    // 3581 pixels must be visible.
    QVERIFY(summarise(image).opaquePixels > size.width() * size.height() / 10);
}

void ThemeImagesTest::checkLampLitIsOrangeAndUnlitIsPale()
{
    const InkSummary lit = summarise(QImage(QStringLiteral(":/mil_on.png")));
    const InkSummary unlit = summarise(QImage(QStringLiteral(":/mil_off.png")));

    // Channels run from 0 to 255. Strong red with little blue places the mean among the warm
    // colours; green is not tested.
    QVERIFY2(lit.mean.red() > 200 && lit.mean.blue() < 60, qPrintable(lit.mean.name()));
    // The unlit lamp is compared with the lit one as well as with a fixed limit, so the two stay
    // distinguishable by lightness and not only by hue.
    QVERIFY2(unlit.mean.blue() > 120 && unlit.lightness > lit.lightness, qPrintable(unlit.mean.name()));
    // Not known: grey, so it reads as neither.
    const InkSummary unknown = summarise(QImage(QStringLiteral(":/mil_unknown.png")));
    // Red and blue must lie within 15 of each other: 120 and 130 pass, 120 and 140 do not.
    QVERIFY2(qAbs(unknown.mean.red() - unknown.mean.blue()) < 16, qPrintable(unknown.mean.name()));
}

QTEST_MAIN(ThemeImagesTest)
#include "ThemeImagesTest.moc"
