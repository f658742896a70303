/*
 * Draws theme images from code instead of loading files. requestImage() finds the name in the
 * images table, works out the pixel size with targetSize(), scales a painter from the 48-unit grid
 * to that size and calls the entry's paint function with its ink. The paint functions therefore
 * work in grid units and know nothing of the final size. The table is constant, and each request
 * paints into its own image, so requests share no mutable state.
 */
#include "harmattan/ThemeImageProvider.h"

#include <QLinearGradient>
#include <QPainter>

namespace Harmattan {

namespace {

// Dark ink for light backgrounds, light ink for the dark theme.
const QColor darkInk(0x19, 0x19, 0x19);
const QColor lightInk(0xff, 0xff, 0xff);

// The icons are drawn on a 48 x 48 grid and scaled to the size asked for.
constexpr qreal grid = 48.0;

// The width is in grid units and scales with the icon: 4.5 becomes 3 pixels in a 32-pixel image.
QPen strokePen(const QColor &ink, qreal width)
{
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintDrilldownArrow(QPainter &painter, const QColor &ink)
{
    painter.setPen(strokePen(ink, 4.5));
    const QPointF chevron[] = { { 19, 12 }, { 31, 24 }, { 19, 36 } };
    painter.drawPolyline(chevron, 3);
}

void paintBack(QPainter &painter, const QColor &ink)
{
    painter.setPen(strokePen(ink, 4.0));
    // The shaft starts at (11, 24), the tip of the head drawn next, so the two strokes join there.
    painter.drawLine(QPointF(11, 24), QPointF(38, 24));
    const QPointF head[] = { { 22, 13 }, { 11, 24 }, { 22, 35 } };
    painter.drawPolyline(head, 3);
}

void paintViewMenu(QPainter &painter, const QColor &ink)
{
    painter.setPen(strokePen(ink, 4.0));
    for (qreal y : { 14.0, 24.0, 34.0 }) {
        painter.drawLine(QPointF(10, y), QPointF(38, y));
    }
}

// The ink is ignored: the white cross has its own grey disc behind it and does not depend on the
// page's background.
void paintInputClear(QPainter &painter, const QColor &)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8c, 0x8c, 0x8c));
    painter.drawEllipse(QPointF(24, 24), 18, 18);
    painter.setPen(strokePen(Qt::white, 4.0));
    painter.drawLine(QPointF(17, 17), QPointF(31, 31));
    painter.drawLine(QPointF(31, 17), QPointF(17, 31));
}

void paintSearch(QPainter &painter, const QColor &)
{
    const QColor ink(0x5a, 0x5a, 0x5a);
    painter.setPen(strokePen(ink, 4.0));
    // Keeps the lens hollow, so the field shows through the ring.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(20, 20), 11, 11);
    painter.setPen(strokePen(ink, 6.5));
    // The ring's outer edge on the diagonal is at about 20 + 13 * 0.707 = 29.2, so the handle
    // starts on it and its round cap closes the joint.
    painter.drawLine(QPointF(29, 29), QPointF(39, 39));
}

// Light enough under the black texts of a pressed list row.
void paintPressedBackground(QPainter &painter, const QColor &)
{
    QLinearGradient fill(0, 0, 0, grid);
    fill.setColorAt(0.0, QColor(0xdc, 0xe8, 0xf5));
    fill.setColorAt(1.0, QColor(0xb8, 0xcf, 0xea));
    painter.fillRect(QRectF(0, 0, grid, grid), fill);
}

// One served image: its name, its natural size in pixels, the function that draws it and the ink
// passed to that function, which some of them ignore.
struct ThemeImage
{
    const char *name;
    QSize size;
    void (*paint)(QPainter &, const QColor &);
    QColor ink;
};

// The entries copy darkInk and lightInk during static initialisation, so both have to be defined
// above this table. Names are expected to be unique, as findImage() returns the first match.
const ThemeImage images[] = {
    { "icon-m-common-drilldown-arrow", { 32, 32 }, paintDrilldownArrow, darkInk },
    { "icon-m-common-drilldown-arrow-inverse", { 32, 32 }, paintDrilldownArrow, lightInk },
    { "icon-m-toolbar-back", { 48, 48 }, paintBack, darkInk },
    { "icon-m-toolbar-back-white", { 48, 48 }, paintBack, lightInk },
    { "icon-m-toolbar-view-menu", { 48, 48 }, paintViewMenu, darkInk },
    { "icon-m-toolbar-view-menu-white", { 48, 48 }, paintViewMenu, lightInk },
    { "icon-m-input-clear", { 32, 32 }, paintInputClear, darkInk },
    { "icon-m-common-search", { 32, 32 }, paintSearch, darkInk },
    { "meegotouch-list-background-pressed-center", { 48, 48 }, paintPressedBackground, darkInk },
};

const ThemeImage *findImage(const QString &name)
{
    for (const ThemeImage &image : images) {
        if (name == QLatin1String(image.name)) {
            return &image;
        }
    }
    return nullptr;
}

// A requested size of 0 in one dimension keeps the aspect ratio of the natural size.
QSize targetSize(const QSize &natural, const QSize &requested)
{
    // An unset QSize is -1 x -1; negative values are treated like 0, meaning "not asked for".
    const int width = requested.width() > 0 ? requested.width() : 0;
    const int height = requested.height() > 0 ? requested.height() : 0;
    if (width > 0 && height > 0) {
        return { width, height };
    }
    if (width > 0) {
        // Integer division rounds down, and qMax keeps a very flat image at least one pixel high.
        // For a natural size of 32 x 32, a width of 20 gives 20 x 20.
        return { width, qMax(1, width * natural.height() / natural.width()) };
    }
    if (height > 0) {
        return { qMax(1, height * natural.width() / natural.height()), height };
    }
    return natural;
}

} // namespace

ThemeImageProvider::ThemeImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{ }

QImage ThemeImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const ThemeImage *entry = findImage(id);
    if (!entry) {
        return {};
    }
    // Reports the natural size, not the scaled one; an unknown name has returned above without
    // writing it.
    if (size) {
        *size = entry->size;
    }
    const QSize target = targetSize(entry->size, requestedSize);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the icons leave much of the canvas unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The axes scale separately, so a request for 96 x 48 stretches the drawing to twice its
    // width.
    painter.scale(target.width() / grid, target.height() / grid);
    entry->paint(painter, entry->ink);
    return image;
}

QStringList ThemeImageProvider::names()
{
    QStringList result;
    for (const ThemeImage &image : images) {
        // The names come out in table order, so a new table entry appears here without further
        // change.
        result << QLatin1String(image.name);
    }
    return result;
}

} // namespace Harmattan
