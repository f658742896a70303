/*
 * Compares the painted gauge faces with the needle angles that MeterGauge computes, and checks the
 * gauges when created from QML. For the faces, FACES describes the expected ticks, the data
 * function turns them into sample points, and the test reads one pixel for each point from an
 * image rendered once per file. The dashboard test lets two gauges run to their values and looks
 * for the needles in a grab of the window.
 */
#include "harmattan/MeterGauge.h"
#include "harmattan/NumericGauge.h"
#include "harmattan/SvgPixmapCache.h"
#include "tests/harmattan/support/GaugePainting.h"

#include <QDir>
#include <QPainter>
#include <QPropertyAnimation>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

using Harmattan::MeterGauge;
using Harmattan::SvgPixmapCache;
using namespace VelomirTest;

namespace {

// Faces are sampled at twice their canvas size so that even the finest tick covers whole pixels.
constexpr int FACE_SCALE = 2;

// The 300 unit canvas becomes 600 pixels wide and high. The image starts transparent, so places
// the face does not paint read as 0 and never count as a mark.
QImage renderFace(const QString &file)
{
    SvgPixmapCache face(file);
    QImage image(300 * FACE_SCALE, 300 * FACE_SCALE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    face.draw(&painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    return image;
}

// All three channels must be bright, so white and light grey count as marks while a pure red or a
// dark background does not.
bool isMark(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) > 150 && qBlue(pixel) > 150;
}

// The order of the tick classes matters: the data function takes the last one as its stride and
// walks from there to the longer ones.
struct Face
{
    const char *name;
    const char *file;
    int maximum;
    // Tick classes from the longest to the shortest: every 'step' units a tick reaching in to 'inner' (of the
    // 150 radius of the canvas). All ticks reach out to the same ring.
    struct Ticks
    {
        int step;
        int inner;
    } ticks[3];
};

// The Dashboard's ranges; both faces span -180 (down) clockwise to 90 (right).
const Face FACES[] = {
    { "rpm", ":/rpm_meter.svg", 6000, { { 1000, 112 }, { 500, 121 }, { 250, 127 } } },
    { "speed", ":/speed_meter.svg", 180, { { 20, 116 }, { 10, 120 }, { 5, 128 } } },
};

// Asks a real gauge for the angle instead of repeating its formula, so face and needle are checked
// against each other. With a minimum of 0, 3000 of 6000 is half of the 270 degree span: -180 + 135
// = -45.
qreal dashboardAngle(int maximum, qreal value)
{
    MeterGauge gauge;
    gauge.setStartAngle(-180);
    gauge.setEndAngle(90);
    gauge.setMaximum(maximum);
    gauge.setValue(value);
    return gauge.needleAngle();
}

// Empty when the variable is not set or the directory cannot be created; the caller then skips
// saving the picture.
QString artefactPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("VELOMIR_ARTIFACTS");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return QString();
    return QDir(dir).filePath(name);
}

} // namespace

class GaugeFacesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; the QML snippets below need both types to be registered.
    void initTestCase();
    void imagesShareOneCanvas_data();
    void imagesShareOneCanvas();
    void faceMarksSitWhereTheNeedlePoints_data();
    void faceMarksSitWhereTheNeedlePoints();
    void dashboardScreenshot();
    void numericGaugeFromQml();
};

void GaugeFacesTest::initTestCase()
{
    MeterGauge::registerQmlType();
    Obd::NumericGauge::registerQmlType();
}

void GaugeFacesTest::imagesShareOneCanvas_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file :
         { ":/needle.svg", ":/needle_shadow.svg", ":/overlay.svg", ":/rpm_meter.svg", ":/speed_meter.svg" })
        QTest::newRow(file) << QString::fromLatin1(file);
}

void GaugeFacesTest::imagesShareOneCanvas()
{
    QFETCH(QString, file);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    SvgPixmapCache image(file);
    QVERIFY(image.isValid());
    // Face, needle, shadow and overlay can only be laid over each other with a common centre if
    // their canvases have the same size.
    QCOMPARE(image.defaultSize(), QSize(300, 300));
}

void GaugeFacesTest::faceMarksSitWhereTheNeedlePoints_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("mark");

    for (const Face &face : FACES) {
        const auto &ticks = face.ticks;
        const int finest = ticks[2].step;
        // A value gives up to three samples. The gap sample lies at radius 133, outside the inner
        // end of even the shortest tick, so a misplaced tick of whatever length would be noticed;
        // after the maximum there is no gap to test.
        for (int v = 0; v <= face.maximum; v += finest) {
            // Finds the longest tick class for this value. For 1500 rpm, 500 divides it but 1000
            // does not, so the class is 1: a mark is expected at radius 124 and none at 118, where
            // a 1000 tick would still be painted. This works because each longer step is a
            // multiple of the next shorter one.
            int cls = 2;
            while (cls > 0 && v % ticks[cls - 1].step == 0)
                --cls;
            const qreal angle = dashboardAngle(face.maximum, v);
            // On the tick; just short of where a shorter tick starts (nothing, the longest meets the labels).
            QTest::addRow("%s %d tick", face.name, v)
                    << QString::fromLatin1(face.file) << angle << ticks[cls].inner + 3 << true;
            if (cls > 0)
                QTest::addRow("%s %d tick starts", face.name, v)
                        << QString::fromLatin1(face.file) << angle << ticks[cls].inner - 3 << false;
            // Halfway to the next finest tick, nothing.
            if (v < face.maximum)
                QTest::addRow("%s %d gap", face.name, v)
                        << QString::fromLatin1(face.file) << dashboardAngle(face.maximum, v + finest / 2.0) << 133
                        << false;
        }
    }
}

void GaugeFacesTest::faceMarksSitWhereTheNeedlePoints()
{
    QFETCH(QString, file);
    QFETCH(qreal, angle);
    QFETCH(int, radius);
    QFETCH(bool, mark);

    // The function runs once per data row; keeping the images between calls avoids rendering the
    // same face again for each point.
    static QHash<QString, QImage> faces;
    if (!faces.contains(file))
        faces.insert(file, renderFace(file));
    const QImage &face = faces[file];

    const QPointF centre(150 * FACE_SCALE, 150 * FACE_SCALE);
    // Radii are in canvas units and must be scaled like the image: radius 133 lies 266 pixels from
    // the centre at (300, 300).
    const QPoint p = alongNeedle(centre, angle, radius * FACE_SCALE).toPoint();
    QCOMPARE(isMark(face.pixel(p)), mark);
}

void GaugeFacesTest::dashboardScreenshot()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import vantrel 1.0

        Window {
            width: 854
            height: 480
            visible: true
            color: "black"

            MeterGauge {
                objectName: "rpmGauge"
                width: 390
                height: 390
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                startAngle: -180
                endAngle: 90
                minimum: 0
                maximum: 6000
                background: ":/rpm_meter.svg"
            }
            MeterGauge {
                objectName: "speedGauge"
                width: 390
                height: 390
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                minimum: 0
                maximum: 180
                startAngle: -180
                endAngle: 90
                background: ":/speed_meter.svg"
            }
        }
    )");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    auto *rpm = window->findChild<MeterGauge *>(QStringLiteral("rpmGauge"));
    auto *speed = window->findChild<MeterGauge *>(QStringLiteral("speedGauge"));
    QVERIFY(rpm && speed);
    QCOMPARE(rpm->background(), QStringLiteral(":/rpm_meter.svg"));
    QVERIFY(QTest::qWaitForWindowExposed(window));

    rpm->setValueAnimated(3000);
    // Called by name to show that QML can call it too, while the other gauge is set directly.
    QVERIFY(QMetaObject::invokeMethod(speed, "setValueAnimated", Q_ARG(qreal, 65)));
    QTRY_VERIFY(rpm->value() == 3000 && speed->value() == 65);
    // The value can reach its target just before the animation ends, so both are awaited; the grab
    // must show needles at rest.
    QTRY_VERIFY(rpm->findChild<QPropertyAnimation *>()->state() == QAbstractAnimation::Stopped);
    QTRY_VERIFY(speed->findChild<QPropertyAnimation *>()->state() == QAbstractAnimation::Stopped);

    const QImage shot = window->grabWindow();
    // The pivots below are in window units, so the grab must have one pixel per unit; a scaled
    // screen would give a larger picture.
    QCOMPARE(shot.size(), QSize(854, 480));
    const QString path = artefactPath(QStringLiteral("dashboard-gauges.png"));
    if (!path.isEmpty())
        QVERIFY(shot.save(path));

    // 3000 rpm points at the face's "3", up and to the left; 65 km/h a little above the left.
    const QPointF rpmPivot(195, 240);
    const QPointF speedPivot(854 - 195, 240);
    QCOMPARE(needleHits(shot, rpmPivot, -45, 40, 150), 23);
    QCOMPARE(needleHits(shot, rpmPivot, 135, 60, 150), 0);
    // 65 of 180 is 97.5 of the 270 degrees, so the needle stands at -180 + 97.5 = -82.5. The check
    // after it looks 180 degrees further round, at 97.5, where no needle may be found.
    QCOMPARE(needleHits(shot, speedPivot, -82.5, 40, 150), 23);
    QCOMPARE(needleHits(shot, speedPivot, 97.5, 60, 150), 0);
}

void GaugeFacesTest::numericGaugeFromQml()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import vantrel 1.0

        NumericGauge {
            width: 100
            height: 40
            value: 12.5
        }
    )");
    QCOMPARE(engine.rootObjects().size(), 1);
    // The cast gives null unless the QML name creates this very C++ class.
    auto *gauge = qobject_cast<Obd::NumericGauge *>(engine.rootObjects().first());
    QVERIFY(gauge);
    QCOMPARE(gauge->value(), 12.5);
}

QTEST_MAIN(GaugeFacesTest)
#include "GaugeFacesTest.moc"
