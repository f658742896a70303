/*
 * Checks a gauge's needle rule, painting, glides and calibration sweep by driving a real gauge and
 * looking at its value, its images and its animation. Arithmetic is tested on gauges without a
 * window, pictures on images painted from such gauges, and the saving of paints on a gauge the
 * scene graph draws. The animation and the SVG caches are reached as QObject children of the
 * gauge, so the tests depend on that ownership. A new gauge starts a calibration sweep by itself
 * after a delay, so a test that lets the event loop run must expect the sweep or cancel it with a
 * live value.
 */
#include "harmattan/MeterGauge.h"
#include "harmattan/SvgPixmapCache.h"
#include "tests/harmattan/support/GaugePainting.h"
#include "tests/harmattan/support/QuickScene.h"

#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

using Harmattan::MeterGauge;
using Harmattan::SvgPixmapCache;
using namespace VelomirTest;

namespace {

// The Dashboard's gauges: 390 x 390, straight down at the minimum, clockwise to straight right at the maximum.
void setUpAsTheDashboard(MeterGauge &gauge, int maximum, const QString &face = QString())
{
    // Half of 390 puts the pivot at (195, 195), the centre the pixel probes use. The sweep from
    // -180 to 90 is 270 degrees: 1.5 degrees per km/h for a maximum of 180, 0.045 per rpm for
    // 6000.
    gauge.setSize(QSizeF(390, 390));
    gauge.setStartAngle(-180);
    gauge.setEndAngle(90);
    gauge.setMinimum(0);
    gauge.setMaximum(maximum);
    if (!face.isEmpty())
        gauge.setBackground(face);
}

// The gauge has no window and no parent item; the caller owns it. Without a face the painted image
// holds no dial, which keeps needle probes free of other pixels.
std::unique_ptr<MeterGauge> dashboardGauge(int maximum, const QString &face = QString())
{
    auto gauge = std::make_unique<MeterGauge>();
    setUpAsTheDashboard(*gauge, maximum, face);
    return gauge;
}

// A gauge that counts the paints the scene graph asks of it.
class CountingGauge : public MeterGauge
{
public:
    void paint(QPainter *painter) override
    {
        ++paints;
        MeterGauge::paint(painter);
    }

    // Counts from construction on, so a test notes the number first and compares against it later.
    int paints = 0;
};

// The Dashboard's engine-speed gauge alone in a window, painted by the scene graph as on the page.
struct ShownGauge
{
    // The window does not own the gauge: the parent item set here only places it in the scene. The
    // destructor's body runs before the members are destroyed, so the gauge leaves the scene while
    // the window still exists.
    ShownGauge()
        : gauge(new CountingGauge())
    {
        setUpAsTheDashboard(*gauge, 6000, QStringLiteral(":/rpm_meter.svg"));
        gauge->setParentItem(window.contentItem());
        window.resize(390, 390);
        window.show();
    }

    // An item is deleted with its QObject parent, not with its parent item: the window would leave it behind.
    ~ShownGauge() { delete gauge; }

    // A copy would hold the same gauge pointer and delete it a second time.
    ShownGauge(const ShownGauge &) = delete;
    ShownGauge &operator=(const ShownGauge &) = delete;

    // Has the window render one more frame, in which a gauge that asked for a repaint is painted; false when
    // no frame came.
    bool renderFrame()
    {
        // The spy is connected before the update is asked for, so the frame cannot slip by unseen.
        // The wait runs the event loop, in which timers and animations advance too.
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        return frames.wait(5000);
    }

    QQuickWindow window;
    // An item of the window's content item, owned here.
    CountingGauge *gauge;
};

// Gives null if the gauge has no such child; the callers use the result unchecked. They also keep
// the pointer over several glides and both halves of a sweep, so the gauge has to reuse one
// animation object.
QPropertyAnimation *glideOf(MeterGauge &gauge)
{
    return gauge.findChild<QPropertyAnimation *>();
}

QList<SvgPixmapCache *> cachesOf(MeterGauge &gauge)
{
    return gauge.findChildren<SvgPixmapCache *>();
}

// Adds up the renders of the gauge's caches since they were made. Three caches rendered once each
// give 3; a test compares totals before and after a step to see whether an SVG was drawn again.
int rasterisations(MeterGauge &gauge)
{
    int n = 0;
    for (const SvgPixmapCache *cache : cachesOf(gauge))
        n += cache->renderCount();
    return n;
}

// Waits as long as a gauge's calibration delay and one glide together, as a gauge made now measures them: until
// its calibration sweep has started and its first half has ended. A timer or a glide of another gauge that
// started before this call and was not cancelled has run out by then.
bool waitPastTheCalibrationDelayAndAGlide()
{
    // The reference is made after the gauge under test, so its delay starts later and ends later.
    // It is measured instead of assumed, which stretches the wait along with a slow machine.
    // Returning destroys the reference, and its return half does not run to its end.
    auto reference = dashboardGauge(6000);
    QSignalSpy halfDone(glideOf(*reference), &QAbstractAnimation::finished);
    return halfDone.wait(5000);
}

// Runs the action once, from the event loop, as soon as a running glide has passed the value: soon after, not
// whenever a poll happens to look, so that a loaded machine cannot let the glide end first.
template<typename Action>
void whenGlidePasses(MeterGauge &gauge, qreal value, Action action)
{
    QPropertyAnimation *glide = glideOf(gauge);
    // Serves as the context of the connection and as the receiver of the queued call. As a child
    // of the glide it dies with the gauge, and a call still queued is then dropped instead of
    // reaching a destroyed gauge.
    auto *once = new QObject(glide);
    // The comparison is strict: with a limit of 0 the first step off zero triggers the action,
    // while a step that still shows 0 does not.
    QObject::connect(glide, &QVariantAnimation::valueChanged, once, [&gauge, glide, once, value, action] {
        if (glide->state() != QAbstractAnimation::Running || gauge.value() <= value)
            return;
        // Disconnecting before queueing keeps later steps from queueing the action again. The
        // queue lets the current step finish first, so an action that stops or restarts the glide
        // does not do so inside its valueChanged signal.
        QObject::disconnect(glide, nullptr, once, nullptr);
        QMetaObject::invokeMethod(
                once,
                [once, action] {
                    action();
                    once->deleteLater();
                },
                Qt::QueuedConnection);
    });
}

// One pixel with any alpha is enough to fail, even a faint antialiased edge. The column must lie
// inside the image.
bool isTransparentColumn(const QImage &image, int x)
{
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) != 0)
            return false;
    }
    return true;
}

} // namespace

class MeterGaugeTest : public QObject
{
    Q_OBJECT

private slots:
    void angleRule_data();
    void angleRule();
    void valueIsClampedIntoTheRange();
    void rangeChangesPullTheValueIn();
    void notANumberIsIgnored();
    void pivotIsLimitedToTheImage();
    void needleTurnsClockwiseFromItsImage_data();
    void needleTurnsClockwiseFromItsImage();
    void emptyRangeRestsAtTheStartAngle_data();
    void emptyRangeRestsAtTheStartAngle();
    void faceIsCentredInAWideItem();
    void imagesAreRasterisedOncePerSize();
    void glideRendersNoSvg();
    void glideTakesAQuarterSecondAndClamps();
    void newGlideStartsWhereTheOldOneGot();
    void calibrationSweepsToTheMaximumAndBack();
    void calibrationReturnIsClampedIntoTheRange();
    void liveValueCancelsARunningSweep();
    void liveValueBeforeTheSweepSkipsIt_data();
    void liveValueBeforeTheSweepSkipsIt();
    void aGlideToTheValueShownPaintsNothing_data();
    void aGlideToTheValueShownPaintsNothing();
    void aValueDuringAGlide_data();
    void aValueDuringAGlide();
};

// The expected angle is start + (value - minimum) / (maximum - minimum) * (end - start), with the
// value clamped first. Speed 65 gives -180 + 65 / 180 * 270 = -82.5; the counter-clockwise row
// gives 90 + 0.25 * -180 = 45.
void MeterGaugeTest::angleRule_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("startAngle");
    QTest::addColumn<int>("endAngle");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("angle");

    QTest::newRow("speed 0 points down") << 0 << 180 << -180 << 90 << 0.0 << -180.0;
    QTest::newRow("speed 65") << 0 << 180 << -180 << 90 << 65.0 << -82.5;
    QTest::newRow("speed 90") << 0 << 180 << -180 << 90 << 90.0 << -45.0;
    QTest::newRow("speed 180 points right") << 0 << 180 << -180 << 90 << 180.0 << 90.0;
    QTest::newRow("rpm 3000") << 0 << 6000 << -180 << 90 << 3000.0 << -45.0;
    QTest::newRow("rpm 4000 points up") << 0 << 6000 << -180 << 90 << 4000.0 << 0.0;
    QTest::newRow("rpm 6910 rests at the end") << 0 << 6000 << -180 << 90 << 6910.0 << 90.0;
    QTest::newRow("below the range rests at the start") << 0 << 6000 << -180 << 90 << -5.0 << -180.0;
    QTest::newRow("defaults, fraction of a unit") << 0 << 100 << 0 << 100 << 12.25 << 12.25;
    QTest::newRow("counter-clockwise sweep") << 0 << 100 << 90 << -90 << 25.0 << 45.0;
    QTest::newRow("range not starting at 0") << 50 << 150 << 0 << 100 << 100.0 << 50.0;
    QTest::newRow("negative range") << -40 << 40 << -120 << 120 << 0.0 << 0.0;
    // The width of this range is 4294967295, which does not fit an int, so the subtraction has to
    // be done in a wider type.
    QTest::newRow("widest int range") << INT_MIN << INT_MAX << -180 << 90 << 0.0
                                      << -180.0 + (2147483648.0 / 4294967295.0) * 270.0;
    // With no width the formula would divide by zero, and with a reversed range it would turn the
    // needle the wrong way; both rest at the start angle, whichever side of the limits the value
    // is on.
    QTest::newRow("maximum equal to minimum") << 100 << 100 << -180 << 90 << 100.0 << -180.0;
    QTest::newRow("maximum below minimum") << 100 << 50 << -180 << 90 << 70.0 << -180.0;
    QTest::newRow("maximum below minimum, value above both") << 100 << 50 << -180 << 90 << 200.0 << -180.0;
}

void MeterGaugeTest::angleRule()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, startAngle);
    QFETCH(int, endAngle);
    QFETCH(qreal, value);
    QFETCH(qreal, angle);

    MeterGauge gauge;
    gauge.setStartAngle(startAngle);
    gauge.setEndAngle(endAngle);
    gauge.setMinimum(minimum);
    gauge.setMaximum(maximum);
    // The value comes last because it is clamped against the range in force when it is set; set
    // earlier, 3000 could be cut down before the maximum of 6000 arrived.
    gauge.setValue(value);

    QVERIFY2(std::abs(gauge.needleAngle() - angle) < 1e-9,
             qPrintable(QStringLiteral("angle %1, expected %2").arg(gauge.needleAngle()).arg(angle)));
}

void MeterGaugeTest::valueIsClampedIntoTheRange()
{
    auto gauge = dashboardGauge(6000);
    gauge->setValue(7000);
    QCOMPARE(gauge->value(), 6000.0);
    gauge->setValue(-5);
    QCOMPARE(gauge->value(), 0.0);
    // Infinity has an order, so it clamps to the maximum like any large number, unlike NaN, which
    // is ignored.
    gauge->setValue(std::numeric_limits<qreal>::infinity());
    QCOMPARE(gauge->value(), 6000.0);
    gauge->setValue(2999.5);
    QCOMPARE(gauge->value(), 2999.5);
}

void MeterGaugeTest::rangeChangesPullTheValueIn()
{
    MeterGauge gauge;
    gauge.setValue(20);
    // Raising the minimum to 50 lifts the 20 at once, with no new value set. Further down,
    // lowering the maximum from 80 to 60 pulls 75 to 60 in the same way.
    gauge.setMinimum(50);
    QCOMPARE(gauge.value(), 50.0);

    gauge.setMaximum(80);
    gauge.setValue(75);
    gauge.setMaximum(60);
    QCOMPARE(gauge.value(), 60.0);
}

void MeterGaugeTest::notANumberIsIgnored()
{
    auto gauge = dashboardGauge(6000);
    gauge->setValue(1200);
    // Every ordered comparison with NaN is false, so a plain clamp may let it through, and the
    // angle would then be NaN as well. It has to be turned away by both setters, and must not
    // start a glide.
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();

    gauge->setValue(nan);
    QCOMPARE(gauge->value(), 1200.0);
    gauge->setValueAnimated(nan);
    QCOMPARE(glideOf(*gauge)->state(), QAbstractAnimation::Stopped);
    QCOMPARE(gauge->value(), 1200.0);
    QVERIFY(std::isfinite(gauge->needleAngle()));
}

void MeterGaugeTest::pivotIsLimitedToTheImage()
{
    MeterGauge gauge;
    QCOMPARE(gauge.pivotX(), 0.5);
    QCOMPARE(gauge.pivotY(), 0.5);
    // The pivot is given in fractions of the image, 0.5 being the middle. The coordinates are
    // treated apart: below, a NaN leaves x at the 0.0 reached here while y still takes 0.75.
    gauge.setPivot(-0.25, 1.5);
    QCOMPARE(gauge.pivotX(), 0.0);
    QCOMPARE(gauge.pivotY(), 1.0);
    gauge.setPivot(std::numeric_limits<qreal>::quiet_NaN(), 0.75);
    QCOMPARE(gauge.pivotX(), 0.0);
    QCOMPARE(gauge.pivotY(), 0.75);
}

// Steps of 30 km/h are 45 degrees each, so the rows fall on the directions probed. A needle angle
// of -180 + 30 * 1.5 = -135 is the direction 225.
void MeterGaugeTest::needleTurnsClockwiseFromItsImage_data()
{
    QTest::addColumn<qreal>("speed");
    QTest::addColumn<int>("direction");

    // Directions on screen in degrees clockwise from straight up.
    QTest::newRow("0 km/h points down") << 0.0 << 180;
    QTest::newRow("30 km/h points down-left") << 30.0 << 225;
    QTest::newRow("60 km/h points left") << 60.0 << 270;
    QTest::newRow("90 km/h points up-left") << 90.0 << 315;
    QTest::newRow("120 km/h points up") << 120.0 << 0;
    QTest::newRow("150 km/h points up-right") << 150.0 << 45;
    QTest::newRow("180 km/h points right") << 180.0 << 90;
}

void MeterGaugeTest::needleTurnsClockwiseFromItsImage()
{
    QFETCH(qreal, speed);
    QFETCH(int, direction);

    auto gauge = dashboardGauge(180);
    gauge->setValue(speed);
    const QImage image = paintItem(*gauge);
    const QPointF centre(195, 195);

    // From beyond the hub cap out to just short of the tip; elsewhere from beyond the counterweight.
    for (int d = 0; d < 360; d += 45) {
        // The full count of 23 belongs to the stretch from 40 to 150; the other directions must
        // have none. Checking all eight catches a needle that is mirrored or turned the wrong way
        // as well as a missing one.
        const int hits = needleHits(image, centre, d, d == direction ? 40 : 60, 150);
        if (d == direction)
            QVERIFY2(hits == 23, qPrintable(QStringLiteral("%1 of 23 needle pixels at %2 degrees").arg(hits).arg(d)));
        else
            QVERIFY2(hits == 0, qPrintable(QStringLiteral("%1 needle pixels at %2 degrees").arg(hits).arg(d)));
    }
}

void MeterGaugeTest::emptyRangeRestsAtTheStartAngle_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("scale");

    QTest::newRow("equal") << 100 << 100 << false;
    QTest::newRow("reversed") << 100 << 50 << false;
    QTest::newRow("equal, scale drawn") << 100 << 100 << true;
    QTest::newRow("reversed, scale drawn") << 100 << 50 << true;
}

void MeterGaugeTest::emptyRangeRestsAtTheStartAngle()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, scale);

    auto gauge = dashboardGauge(maximum);
    // The helper has set the minimum to 0, so raising it afterwards to 100 makes the range equal
    // or reversed. The rows with the scale visible make the painting cope with such a range too.
    gauge->setMinimum(minimum);
    gauge->setScaleVisible(scale);
    gauge->setValueAnimated(75);
    QTRY_COMPARE(glideOf(*gauge)->state(), QAbstractAnimation::Stopped);

    QCOMPARE(gauge->needleAngle(), -180.0);
    const QImage image = paintItem(*gauge);
    QCOMPARE(needleHits(image, QPointF(195, 195), 180, 40, 150), 23);
}

void MeterGaugeTest::faceIsCentredInAWideItem()
{
    MeterGauge gauge;
    gauge.setSize(QSizeF(390, 300));
    gauge.setBackground(QStringLiteral(":/rpm_meter.svg"));
    const QImage image = paintItem(gauge);

    // The square face fits the height of 300 and leaves (390 - 300) / 2 = 45 columns free on each
    // side, so it covers 45 to 344. Columns 44 and 345 are the nearest outside it; 48 and 341,
    // checked below, lie three pixels inside its ends.
    for (int x : { 0, 20, 44, 345, 370, 389 })
        QVERIFY2(isTransparentColumn(image, x), qPrintable(QStringLiteral("column %1 is painted").arg(x)));
    // The bezel's edge, at the face's own left and right ends.
    QVERIFY(qAlpha(image.pixel(48, 150)) == 255);
    QVERIFY(qAlpha(image.pixel(341, 150)) == 255);
}

void MeterGaugeTest::imagesAreRasterisedOncePerSize()
{
    auto gauge = dashboardGauge(6000, QStringLiteral(":/rpm_meter.svg"));
    const QList<SvgPixmapCache *> caches = cachesOf(*gauge);
    QCOMPARE(caches.size(), 3);
    for (const SvgPixmapCache *cache : caches) {
        QVERIFY(cache->isValid());
        QCOMPARE(cache->defaultSize(), QSize(300, 300));
    }

    paintItem(*gauge);
    paintItem(*gauge);
    for (const SvgPixmapCache *cache : caches)
        QCOMPARE(cache->renderCount(), 1);

    // A new size alone renders nothing; the work waits for the next paint, and the second paint at
    // that size reuses it.
    gauge->setSize(QSizeF(300, 300));
    for (const SvgPixmapCache *cache : caches)
        QCOMPARE(cache->renderCount(), 1);
    paintItem(*gauge);
    paintItem(*gauge);
    for (const SvgPixmapCache *cache : caches)
        QCOMPARE(cache->renderCount(), 2);

    gauge->setBackground(QStringLiteral(":/speed_meter.svg"));
    paintItem(*gauge);
    // Three images at two sizes make 6, and the new face adds one. The other two images must not
    // be rendered again for it.
    QCOMPARE(rasterisations(*gauge), 7);
}

void MeterGaugeTest::glideRendersNoSvg()
{
    auto gauge = dashboardGauge(6000, QStringLiteral(":/rpm_meter.svg"));
    paintItem(*gauge);
    const int before = rasterisations(*gauge);
    QCOMPARE(before, 3);

    int frames = 0;
    connect(glideOf(*gauge), &QVariantAnimation::valueChanged, this, [&] {
        paintItem(*gauge);
        ++frames;
    });
    gauge->setValueAnimated(3000);
    QTRY_COMPARE(gauge->value(), 3000.0);

    // Without paints during the glide the comparison of counts below would prove nothing.
    QVERIFY(frames > 1);
    QCOMPARE(rasterisations(*gauge), before);
}

void MeterGaugeTest::glideTakesAQuarterSecondAndClamps()
{
    auto gauge = dashboardGauge(6000);
    gauge->setValueAnimated(8000);
    QPropertyAnimation *glide = glideOf(*gauge);
    QCOMPARE(glide->duration(), 250);
    QCOMPARE(glide->state(), QAbstractAnimation::Running);
    // Starting the glide does not move the needle yet; the steps come from the event loop.
    QCOMPARE(gauge->value(), 0.0);

    QTRY_COMPARE(glide->state(), QAbstractAnimation::Stopped);
    QCOMPARE(gauge->value(), 6000.0);

    // A long way or a short one, the glide lasts the same.
    gauge->setValueAnimated(5999);
    QCOMPARE(glide->duration(), 250);
    QTRY_COMPARE(gauge->value(), 5999.0);
}

void MeterGaugeTest::newGlideStartsWhereTheOldOneGot()
{
    auto gauge = dashboardGauge(6000);
    QPropertyAnimation *glide = glideOf(*gauge);
    // Stays -1 until the action has run, so it also tells the wait below when that has happened.
    qreal reached = -1;
    QSignalSpy steps(glide, &QVariantAnimation::valueChanged);
    whenGlidePasses(*gauge, 1500, [&] {
        reached = gauge->value();
        gauge->setValueAnimated(100);
        QCOMPARE(glide->startValue().toReal(), reached);
        QCOMPARE(gauge->value(), reached);
        // Drops the first glide's steps, so the range check below sees the second glide's alone:
        // between 100 and the point reached, with no jump back to 0 or on to 6000.
        steps.clear();
    });
    gauge->setValueAnimated(6000);
    QTRY_VERIFY(reached > 0);
    QVERIFY(reached < 6000);

    QTRY_COMPARE(gauge->value(), 100.0);
    QVERIFY(!steps.isEmpty());
    for (const QList<QVariant> &step : steps) {
        const qreal v = step.at(0).toReal();
        QVERIFY2(v >= 100 && v <= reached, qPrintable(QStringLiteral("step %1 from %2").arg(v).arg(reached)));
    }
}

void MeterGaugeTest::calibrationSweepsToTheMaximumAndBack()
{
    auto gauge = dashboardGauge(6000);
    QPropertyAnimation *glide = glideOf(*gauge);
    QSignalSpy steps(glide, &QVariantAnimation::valueChanged);
    QSignalSpy finished(glide, &QAbstractAnimation::finished);

    // The first finished signal ends the way up, the second the way back. A glide that is stopped
    // early does not send it, so both halves have run to their end.
    QVERIFY(finished.wait(5000));
    QCOMPARE(gauge->value(), 6000.0);
    QVERIFY(finished.wait(5000));
    QCOMPARE(gauge->value(), 0.0);
    QCOMPARE(glide->state(), QAbstractAnimation::Stopped);
    QVERIFY(!steps.isEmpty());
}

void MeterGaugeTest::calibrationReturnIsClampedIntoTheRange()
{
    auto gauge = dashboardGauge(100);
    // The raised minimum moves the needle to 20, so the return has to end there and not at 0.
    gauge->setMinimum(20);
    QSignalSpy finished(glideOf(*gauge), &QAbstractAnimation::finished);
    gauge->calibrate();

    QVERIFY(finished.wait(5000));
    QCOMPARE(gauge->value(), 100.0);
    QVERIFY(finished.wait(5000));
    QCOMPARE(gauge->value(), 20.0);
}

void MeterGaugeTest::liveValueCancelsARunningSweep()
{
    auto gauge = dashboardGauge(6000);
    QPropertyAnimation *glide = glideOf(*gauge);
    qreal sweepTarget = 0;
    whenGlidePasses(*gauge, 0, [&] {
        sweepTarget = glide->endValue().toReal();
        gauge->setValueAnimated(3000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(sweepTarget != 0, 5000);
    // Shows that the glide caught was the sweep to the maximum and not another one.
    QCOMPARE(sweepTarget, 6000.0);
    QTRY_COMPARE(glide->state(), QAbstractAnimation::Stopped);
    QCOMPARE(gauge->value(), 3000.0);

    // Past the sweep's return and the pending delay together: nothing may start again by itself.
    QSignalSpy restarted(glide, &QAbstractAnimation::stateChanged);
    QVERIFY(waitPastTheCalibrationDelayAndAGlide());
    QCOMPARE(restarted.count(), 0);
    QCOMPARE(gauge->value(), 3000.0);
}

void MeterGaugeTest::liveValueBeforeTheSweepSkipsIt_data()
{
    QTest::addColumn<qreal>("value");
    // The state changes of the needle's glide: started and stopped, or none.
    QTest::addColumn<int>("glideChanges");

    // A glide that runs gives two changes, to Running and to Stopped. The second row gives none,
    // yet the pending sweep has to be cancelled all the same.
    QTest::newRow("another value glides there") << 3000.0 << 2;
    QTest::newRow("the value shown glides nowhere") << 0.0 << 0;
}

void MeterGaugeTest::liveValueBeforeTheSweepSkipsIt()
{
    QFETCH(qreal, value);
    QFETCH(int, glideChanges);

    auto gauge = dashboardGauge(6000);
    QPropertyAnimation *glide = glideOf(*gauge);
    QSignalSpy changes(glide, &QAbstractAnimation::stateChanged);
    gauge->setValueAnimated(value);
    QTRY_COMPARE(glide->state(), QAbstractAnimation::Stopped);
    QCOMPARE(changes.count(), glideChanges);

    QSignalSpy restarted(glide, &QAbstractAnimation::stateChanged);
    QVERIFY(waitPastTheCalibrationDelayAndAGlide());
    QCOMPARE(restarted.count(), 0);
    QCOMPARE(gauge->value(), value);
}

void MeterGaugeTest::aGlideToTheValueShownPaintsNothing_data()
{
    QTest::addColumn<qreal>("shown");
    QTest::addColumn<qreal>("value");

    QTest::newRow("the value shown") << 3000.0 << 3000.0;
    // 6910 is clamped to 6000 before it is compared with the value shown, so it counts as no
    // movement.
    QTest::newRow("above the maximum, resting there") << 6000.0 << 6910.0;
    QTest::newRow("below the minimum, resting there") << 0.0 << -5.0;
}

// Fed four times a second with the same value, a gauge must not repaint: nothing moves.
void MeterGaugeTest::aGlideToTheValueShownPaintsNothing()
{
    QFETCH(qreal, shown);
    QFETCH(qreal, value);

    ShownGauge shownGauge;
    CountingGauge *gauge = shownGauge.gauge;
    QPropertyAnimation *glide = glideOf(*gauge);
    // A first glide elsewhere takes the calibration sweep out of the way.
    gauge->setValueAnimated(1000);
    QTRY_COMPARE(glide->state(), QAbstractAnimation::Stopped);
    gauge->setValue(shown);
    QVERIFY(shownGauge.renderFrame());
    QVERIFY(gauge->paints > 0);

    // Taken after a frame has drawn the shown value, so that the paint owed to setValue is already
    // counted.
    const int painted = gauge->paints;
    QSignalSpy changes(glide, &QAbstractAnimation::stateChanged);
    gauge->setValueAnimated(value);
    // Longer than a glide: each of its steps would have asked for a paint.
    QVERIFY(VelomirTest::QuickScene::waitForAnimationTicks(20));
    QVERIFY(shownGauge.renderFrame());
    QCOMPARE(gauge->paints, painted);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(gauge->value(), shown);
}

void MeterGaugeTest::aValueDuringAGlide_data()
{
    // The glide watched: the calibration sweep's first half, or one to target.
    QTest::addColumn<bool>("sweep");
    QTest::addColumn<qreal>("target");
    // The value given half way: the one given, or where the needle has got.
    QTest::addColumn<bool>("whereItIs");
    QTest::addColumn<qreal>("value");
    // Whether the glide runs on unchanged to its end, and where that is; otherwise it stops where it is.
    QTest::addColumn<bool>("runsOn");
    QTest::addColumn<qreal>("end");

    // A value of 0.0 beside a true whereItIs, and an end of 0.0 beside a false runsOn, are fillers
    // the test does not use. In the sweep rows the target is not asked for, merely compared with
    // the end of the sweep.
    QTest::newRow("its target: runs on") << false << 3000.0 << false << 3000.0 << true << 3000.0;
    QTest::newRow("the same rest above the maximum: runs on") << false << 8000.0 << false << 7000.0 << true << 6000.0;
    QTest::newRow("where the needle is: stops there") << false << 3000.0 << true << 0.0 << false << 0.0;
    QTest::newRow("the sweep's maximum: runs on, no return") << true << 6000.0 << false << 6000.0 << true << 6000.0;
    QTest::newRow("where the sweeping needle is: stops there, no return")
            << true << 6000.0 << true << 0.0 << false << 0.0;
}

void MeterGaugeTest::aValueDuringAGlide()
{
    QFETCH(bool, sweep);
    QFETCH(qreal, target);
    QFETCH(bool, whereItIs);
    QFETCH(qreal, value);
    QFETCH(bool, runsOn);
    QFETCH(qreal, end);

    auto gauge = dashboardGauge(6000);
    QPropertyAnimation *glide = glideOf(*gauge);
    qreal reached = -1;
    QAbstractAnimation::State after = QAbstractAnimation::Running;
    qreal startAfter = -1;
    QSignalSpy changes(glide, &QAbstractAnimation::stateChanged);
    whenGlidePasses(*gauge, 1500, [&] {
        reached = gauge->value();
        // Clearing here leaves the changes the new value causes. A glide that runs on adds just
        // its final stop, hence the count of 1 below; a restart would add more.
        changes.clear();
        gauge->setValueAnimated(whereItIs ? reached : value);
        after = glide->state();
        startAfter = glide->startValue().toReal();
    });
    if (!sweep)
        gauge->setValueAnimated(target);
    QTRY_VERIFY_WITH_TIMEOUT(reached > 0, 5000);
    // The animation keeps the value asked for, unclamped: in the second row it heads for 8000
    // while the gauge rests at 6000. It also shows that the later 7000 did not replace the target.
    QCOMPARE(glide->endValue().toReal(), target);

    if (runsOn) {
        QCOMPARE(after, QAbstractAnimation::Running);
        // A start value still at 0 means the glide was not begun again from where the needle had
        // got.
        QCOMPARE(startAfter, 0.0);
        QTRY_COMPARE(glide->state(), QAbstractAnimation::Stopped);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(gauge->value(), end);
    } else {
        QCOMPARE(after, QAbstractAnimation::Stopped);
        QCOMPARE(gauge->value(), reached);
    }

    // Past the sweep's return and a glide: the needle stays where it came to rest.
    const qreal rest = gauge->value();
    QSignalSpy restarted(glide, &QAbstractAnimation::stateChanged);
    QVERIFY(waitPastTheCalibrationDelayAndAGlide());
    // In the sweep rows this proves that the live value cancelled the return half too, whether the
    // way up ran on or was stopped.
    QCOMPARE(restarted.count(), 0);
    QCOMPARE(gauge->value(), rest);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code is included
// at the end, after the declaration.
QTEST_MAIN(MeterGaugeTest)
#include "MeterGaugeTest.moc"
