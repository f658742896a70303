#include "common/Consumption.h"

#include <QDebug>

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace Obd {

namespace {

// Mode 01: current data.
constexpr unsigned char CURRENT_DATA = 1;

// Miles per US gallon from km/h and the mass air flow in g/s, for petrol burnt at the stoichiometric air/fuel
// ratio of 14.7, a density of 6.17 lb per US gallon and 454 g per lb:
//
//     fuel     = air flow / 14.7                        g/s
//     gallons  = fuel x 3600 / (6.17 x 454)             US gal/h
//     MPG      = speed x 0.621371 / gallons = speed x 7.107 / air flow
//
// The constant is often quoted as 710.7: that one divides by the sensor's raw count of 0.01 g/s, not by g/s,
// and with g/s would make every figure a hundred times too small (0.066 l/100 km at 100 km/h and 20 g/s).
constexpr double MPG_FACTOR = 7.107;
// Litres per 100 km from miles per US gallon: 100 x 3.785411784 / 1.609344, rounded as the figure has always been.
constexpr double LITRES_PER_100_KM_FACTOR = 235.0;

qint64 steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

} // namespace

Consumption::Consumption(const Ecu &ecu, Clock clock)
    : QObject(nullptr)
    , m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds))
    , m_ecu(ecu)
    , m_airFlow(CURRENT_DATA)
    , m_speed(CURRENT_DATA)
{ }

Consumption::~Consumption() = default;

void Consumption::setEcu(const Ecu &ecu)
{
    m_ecu = ecu;
}

qreal Consumption::consumption(UnitSystem) const
{
    return m_consumption;
}

qreal Consumption::averageConsumption(UnitSystem) const
{
    return NO_FIGURE;
}

qreal Consumption::peakConsumption(UnitSystem) const
{
    return NO_FIGURE;
}

void Consumption::start()
{
    calculate();
}

void Consumption::onSpeedUpdated()
{
    // numericValues gives nothing for an ECU that has not answered, where value() would give a 0 km/h.
    std::vector<float> speed;
    m_speed.numericValues(m_ecu, US_METRIC, speed);
    if (speed.empty())
        return;
    m_previousSpeed = m_latestSpeed;
    m_latestSpeed = Sample { m_clock(), speed.front() };
}

void Consumption::onAirFlowUpdated()
{
    const qint64 now = m_clock();
    std::vector<float> airFlow;
    m_airFlow.numericValues(m_ecu, US_METRIC, airFlow);
    if (airFlow.empty())
        return;
    m_latestAirFlow = Sample { now, airFlow.front() };
    m_airFlowRate = airFlow.front();
    estimateSpeed(now);
    calculate();
}

void Consumption::estimateSpeed(qint64 nowMs)
{
    if (!m_latestSpeed) {
        m_estimatedSpeed.reset();
        return;
    }
    const Sample &latest = *m_latestSpeed;
    float estimate = latest.value;
    if (m_previousSpeed && latest.timeMs > m_previousSpeed->timeMs) {
        const float dv = latest.value - m_previousSpeed->value;
        const auto dt = static_cast<float>(latest.timeMs - m_previousSpeed->timeMs);
        const auto age = static_cast<float>(nowMs - latest.timeMs);
        estimate = latest.value + age * (dv / dt);
    }
    m_estimatedSpeed = estimate;
    qDebug() << "estimated speed: " << estimate << "(" << (m_previousSpeed ? m_previousSpeed->value : latest.value)
             << ", " << latest.value << ")";
}

void Consumption::calculate()
{
    m_consumption = static_cast<float>(NO_FIGURE);
    if (!m_estimatedSpeed || !m_airFlowRate)
        return;
    const double speed = *m_estimatedSpeed;
    const double airFlow = *m_airFlowRate;
    // Standing, the engine off, or an estimate run below zero: no distance or no fuel to divide by.
    if (!(speed > 0.0) || !(airFlow > 0.0) || !std::isfinite(speed) || !std::isfinite(airFlow))
        return;
    const double milesPerGallon = speed * MPG_FACTOR / airFlow;
    qDebug() << "comsuption: " << milesPerGallon << " MPG";
    const double litres = LITRES_PER_100_KM_FACTOR / milesPerGallon;
    qDebug() << "comsumption: " << litres << "l/100km";
    m_consumption = static_cast<float>(litres);
}

} // namespace Obd
