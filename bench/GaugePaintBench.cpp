#include "bench/OffscreenApplication.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/SvgPixmapCache.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using Harmattan::MeterGauge;
using Harmattan::SvgPixmapCache;

namespace {

void ensureApplication()
{
    VelomirBench::ensureOffscreenApplication("bench_gauge_paint");
}

std::unique_ptr<MeterGauge> dashboardRpmGauge()
{
    ensureApplication();
    auto gauge = std::make_unique<MeterGauge>();
    gauge->setSize(QSizeF(390, 390));
    gauge->setStartAngle(-180);
    gauge->setEndAngle(90);
    gauge->setMaximum(6000);
    gauge->setBackground(QStringLiteral(":/rpm_meter.svg"));
    return gauge;
}

int rasterisations(MeterGauge &gauge)
{
    int n = 0;
    for (const SvgPixmapCache *cache : gauge.findChildren<SvgPixmapCache *>())
        n += cache->renderCount();
    return n;
}

// One frame as the scene graph paints an antialiased painted item: clear the texture, then paint.
void paintFrame(MeterGauge &gauge, QImage &frame)
{
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    gauge.paint(&painter);
}

// The frames of glides across the whole range: the needle moves every frame, the images stay cached.
void BM_GaugeFrameFromCache(benchmark::State &state)
{
    auto gauge = dashboardRpmGauge();
    QImage frame(390, 390, QImage::Format_ARGB32_Premultiplied);
    paintFrame(*gauge, frame);
    const int warm = rasterisations(*gauge);

    qreal value = 0;
    for (auto _ : state) {
        value += 97;
        if (value > 6000)
            value -= 6000;
        gauge->setValue(value);
        paintFrame(*gauge, frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["svg_renders"] = rasterisations(*gauge) - warm;
}
BENCHMARK(BM_GaugeFrameFromCache)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What every frame would cost if the images were rasterised each time (the size changes every frame).
void BM_GaugeFrameRasterising(benchmark::State &state)
{
    auto gauge = dashboardRpmGauge();
    QImage frame(391, 391, QImage::Format_ARGB32_Premultiplied);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        gauge->setSize(wide ? QSizeF(391, 391) : QSizeF(390, 390));
        gauge->setValue(3000);
        paintFrame(*gauge, frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["svg_renders_per_frame"]
            = benchmark::Counter(rasterisations(*gauge), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GaugeFrameRasterising)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
