#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QSvgRenderer>

class QPainter;
class QRectF;
class QSizeF;

namespace Harmattan {

// One SVG image and a raster copy of it at the size it was last drawn at, so that a repaint at an unchanged
// size only copies pixels. The copy is a QImage, not a QPixmap: a Qt Quick item paints on the scene graph's
// render thread. Owned by the GUI thread; draw() runs either there or on the render thread while the GUI
// thread is blocked in the scene graph's sync step, so load() and draw() never overlap and no lock is taken.
class SvgPixmapCache : public QObject
{
    Q_OBJECT

public:
    explicit SvgPixmapCache(QObject *parent = nullptr);
    explicit SvgPixmapCache(const QString &file, QObject *parent = nullptr);

    // A file that does not load leaves the image invalid; it then draws nothing.
    void load(const QString &file);

    QSize defaultSize() const;
    bool isValid() const;

    // Draws the image stretched to the target's size (rounded to whole pixels) with its top-left corner on the
    // target's, rasterising it first only when nothing is cached at that size.
    void draw(QPainter *painter, const QRectF &target);

    // How often the SVG was rasterised since construction.
    int renderCount() const { return m_renderCount; }

private:
    void render(const QSize &size);

    QSvgRenderer m_renderer;
    // Only the part of the rasterisation that has any opaque pixel is kept, at m_offset within m_size: a
    // needle shadow is a thin shape on a large canvas and is drawn rotated, which costs per covered pixel.
    QImage m_image;
    QPoint m_offset;
    QSize m_size;
    int m_renderCount = 0;
};

} // namespace Harmattan
