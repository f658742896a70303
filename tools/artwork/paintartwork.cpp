// Draws the program's PNG artwork into the folder given as the only argument. The build runs it and compiles
// the files into the resources, so the pictures are ours and no binary lies in the tree.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <cstdio>

namespace {

const QColor paleYellow(0xf4, 0xe9, 0xa6);
const QColor orange(0xff, 0x8a, 0x00);
const QColor grey(0xa8, 0xa8, 0xa8);

QPen strokePen(const QColor &ink, qreal width)
{
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The engine in side view on a 200 x 120 grid: valve cover with filler cap on top, the block, the intake on
// the left and the exhaust on the right, as the check-engine lamp shows it.
QPainterPath engineOutline()
{
    const QPointF points[] = {
        { 60, 40 },  { 60, 24 },  { 88, 24 },  { 88, 13 },   { 112, 13 }, { 112, 24 }, { 140, 24 },
        { 140, 40 }, { 160, 40 }, { 160, 55 }, { 175, 55 },  { 175, 42 }, { 188, 42 }, { 188, 98 },
        { 175, 98 }, { 175, 85 }, { 160, 85 }, { 160, 106 }, { 40, 106 }, { 40, 79 },  { 25, 79 },
        { 25, 96 },  { 12, 96 },  { 12, 44 },  { 25, 44 },   { 25, 61 },  { 40, 61 },  { 40, 40 },
    };
    QPainterPath path;
    path.addPolygon(QPolygonF(std::begin(points), std::end(points)));
    path.closeSubpath();
    return path;
}

QPainterPath lightningBolt()
{
    const QPointF points[] = {
        { 111, 46 }, { 86, 78 }, { 101, 78 }, { 91, 101 }, { 121, 67 }, { 105, 67 }, { 117, 46 },
    };
    QPainterPath path;
    path.addPolygon(QPolygonF(std::begin(points), std::end(points)));
    path.closeSubpath();
    return path;
}

// A question mark in the bolt's place, on the same grid.
QPainterPath questionMark()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(60);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    const QRectF bounds = mark.boundingRect();
    return mark.translated(QPointF(102, 73) - bounds.center());
}

// Draws the engine into `target`, keeping the grid's aspect ratio, with `inside` (the bolt) in its block.
void paintEngine(QPainter &painter, const QRectF &target, const QColor &outline, const QColor &fill,
                 const QPainterPath &inside = lightningBolt())
{
    const qreal scale = qMin(target.width() / 200.0, target.height() / 120.0);
    painter.save();
    painter.translate(target.center().x() - 100 * scale, target.center().y() - 60 * scale);
    painter.scale(scale, scale);
    painter.setPen(strokePen(outline, 9));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(engineOutline());
    painter.setPen(strokePen(fill, 2));
    painter.setBrush(fill);
    painter.drawPath(inside);
    painter.restore();
}

// 200 x 179: the engine above the word CHECK.
void paintCheckLamp(QPainter &painter, const QColor &ink, const QPainterPath &inside = lightningBolt())
{
    paintEngine(painter, QRectF(4, 2, 192, 118), ink, ink, inside);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(44);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("CHECK"));
    const QRectF bounds = text.boundingRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(text.translated(100 - bounds.center().x(), 150 - bounds.center().y()));
}

void paintMilOff(QPainter &painter)
{
    paintCheckLamp(painter, paleYellow);
}

void paintMilOn(QPainter &painter)
{
    paintCheckLamp(painter, orange);
}

// Neither lit nor unlit: the codes could not be read.
void paintMilUnknown(QPainter &painter)
{
    paintCheckLamp(painter, grey, questionMark());
}

// 201 x 129: the white engine with the orange bolt.
void paintLogo(QPainter &painter)
{
    paintEngine(painter, QRectF(4, 4, 193, 121), Qt::white, orange);
}

// 128 x 128, the application's icon in desktop menus: the logo on a dark rounded tile, which stands out on light
// and dark panels alike.
void paintApplicationIcon(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    paintEngine(painter, QRectF(14, 14, 100, 100), Qt::white, orange);
}

// 200 x 200: a magnifying glass.
void paintSearch(QPainter &painter)
{
    const QPointF centre(82, 82);
    QRadialGradient glass(centre, 56, QPointF(64, 60));
    glass.setColorAt(0.0, QColor(0xf2, 0xf8, 0xff, 0xe0));
    glass.setColorAt(1.0, QColor(0x9c, 0xc4, 0xe8, 0xc0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawEllipse(centre, 56, 56);

    painter.setPen(strokePen(QColor(0xff, 0xff, 0xff, 0xc0), 7));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(44, 44, 76, 76), 100 * 16, 70 * 16);

    QLinearGradient handle(QPointF(120, 120), QPointF(190, 190));
    handle.setColorAt(0.0, QColor(0x55, 0x55, 0x55));
    handle.setColorAt(1.0, QColor(0x1e, 0x1e, 0x1e));
    painter.setPen(QPen(QBrush(handle), 28, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(136, 136), QPointF(184, 184));

    QLinearGradient rim(QPointF(26, 26), QPointF(138, 138));
    rim.setColorAt(0.0, QColor(0xb8, 0xb8, 0xb8));
    rim.setColorAt(1.0, QColor(0x48, 0x48, 0x48));
    painter.setPen(QPen(QBrush(rim), 16));
    painter.drawEllipse(centre, 56, 56);
}

// 128 x 128: a dark clock face.
void paintMonitoring(QPainter &painter)
{
    const QPointF centre(64, 64);
    QRadialGradient face(centre, 60, QPointF(52, 48));
    face.setColorAt(0.0, QColor(0x4a, 0x4a, 0x4a));
    face.setColorAt(1.0, QColor(0x14, 0x14, 0x14));
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 5));
    painter.setBrush(face);
    painter.drawEllipse(centre, 58, 58);

    for (int tick = 0; tick < 12; ++tick) {
        const qreal angle = tick * M_PI / 6;
        const qreal inner = tick % 3 == 0 ? 38 : 44;
        painter.setPen(strokePen(Qt::white, tick % 3 == 0 ? 5 : 3));
        painter.drawLine(centre + QPointF(std::sin(angle), -std::cos(angle)) * inner,
                         centre + QPointF(std::sin(angle), -std::cos(angle)) * 50);
    }
    // Ten past ten, the hands apart and clear of the ticks.
    painter.setPen(strokePen(Qt::white, 6));
    painter.drawLine(centre, centre + QPointF(std::sin(-M_PI / 3), -std::cos(-M_PI / 3)) * 26);
    painter.setPen(strokePen(Qt::white, 4));
    painter.drawLine(centre, centre + QPointF(std::sin(M_PI / 3), -std::cos(M_PI / 3)) * 40);
    painter.setPen(strokePen(QColor(0xe8, 0x30, 0x20), 2));
    painter.drawLine(centre, centre + QPointF(0, 44));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe8, 0x30, 0x20));
    painter.drawEllipse(centre, 5, 5);
}

// 200 x 200: a blue globe with meridians and parallels.
void paintInformation(QPainter &painter)
{
    const QPointF centre(100, 100);
    const qreal radius = 90;
    QRadialGradient sea(centre, radius, QPointF(72, 66));
    sea.setColorAt(0.0, QColor(0x8c, 0xc8, 0xff));
    sea.setColorAt(0.6, QColor(0x1f, 0x78, 0xd8));
    sea.setColorAt(1.0, QColor(0x0a, 0x3d, 0x8f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sea);
    painter.drawEllipse(centre, radius, radius);

    QPainterPath clip;
    clip.addEllipse(centre, radius - 1, radius - 1);
    painter.setClipPath(clip);
    painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 0xb0), 3));
    painter.setBrush(Qt::NoBrush);
    for (qreal half : { 0.0, 0.38, 0.72 }) {
        painter.drawEllipse(centre, radius * half, radius);
    }
    for (qreal latitude : { -0.62, -0.3, 0.0, 0.3, 0.62 }) {
        const qreal y = centre.y() + latitude * radius;
        const qreal half = radius * std::sqrt(1 - latitude * latitude);
        painter.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0x06, 0x2c, 0x6b), 3));
    painter.drawEllipse(centre, radius, radius);
}

struct Artwork
{
    const char *file;
    QSize size;
    void (*paint)(QPainter &);
};

const Artwork artwork[] = {
    { "mil_off.png", { 200, 179 }, paintMilOff },          // main menu and Trouble Codes page, no code present
    { "mil_on.png", { 200, 179 }, paintMilOn },            // Trouble Codes page, a code present
    { "mil_unknown.png", { 200, 179 }, paintMilUnknown },  // Trouble Codes page, the codes not known
    { "search.png", { 200, 200 }, paintSearch },           // DTC Database
    { "monitoring.png", { 128, 128 }, paintMonitoring },   // Dashboard
    { "information.png", { 200, 200 }, paintInformation }, // Information
    { "plainlogo.png", { 201, 129 }, paintLogo },          // About page
    { "velomir.png", { 128, 128 }, paintApplicationIcon }, // installed for the desktop entry, not compiled in
};

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a platform; the build machine has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Artwork &picture : artwork) {
        QImage image(picture.size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            picture.paint(painter);
        }
        const QString path = folder.filePath(QLatin1String(picture.file));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
