/*
 * Rasterises the SVG on demand and keeps the result, cropped to its visible pixels. draw()
 * compares the rounded target size with m_size and calls render() only on a mismatch, then paints
 * the crop shifted by m_offset. load() forces the next raster by emptying m_size.
 */
#include "harmattan/SvgPixmapCache.h"

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <cmath>

namespace Harmattan {

namespace {

// The smallest rectangle holding every pixel of the image whose alpha is not zero; empty for a fully
// transparent image.
QRect opaqueBounds(const QImage &image)
{
    // The bounds start inside out, so the first visible pixel sets all four; right staying at -1
    // means none was found.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading pixels as QRgb needs a 32-bit ARGB format, which render() provides.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return QRect();
    // Both corners are inclusive: left 3 and right 7 give a width of 5.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

SvgPixmapCache::SvgPixmapCache(QObject *parent)
    : QObject(parent)
{ }

SvgPixmapCache::SvgPixmapCache(const QString &file, QObject *parent)
    : QObject(parent)
{
    load(file);
}

void SvgPixmapCache::load(const QString &file)
{
    m_renderer.load(file);
    m_image = QImage();
    m_offset = QPoint();
    // An empty size never equals a wanted one, because draw() returns early on empty targets.
    m_size = QSize();
}

QSize SvgPixmapCache::defaultSize() const
{
    return m_renderer.defaultSize();
}

bool SvgPixmapCache::isValid() const
{
    return m_renderer.isValid();
}

void SvgPixmapCache::draw(QPainter *painter, const QRectF &target)
{
    if (!m_renderer.isValid())
        return;
    const QSize wanted(qRound(target.width()), qRound(target.height()));
    if (wanted.isEmpty())
        return;
    if (m_size != wanted)
        render(wanted);
    if (!m_image.isNull())
        painter->drawImage(target.topLeft() + QPointF(m_offset), m_image);
}

void SvgPixmapCache::render(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    ++m_renderCount;

    const QRect bounds = opaqueBounds(image);
    m_size = size;
    m_offset = bounds.topLeft();
    // A fully transparent raster leaves a null image but a set m_size, so later draws at that size
    // neither paint nor rasterise again.
    m_image = bounds.isEmpty() ? QImage() : image.copy(bounds);
}

} // namespace Harmattan
