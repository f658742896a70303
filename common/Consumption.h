#pragma once

#include "libobd/Ecu.h"
#include "libobd/UnitSystem.h"
#include "libobd/powertrain/AirFlowRate.h"
#include "libobd/powertrain/VehicleSpeed.h"

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace Obd {

// An estimate of the instantaneous fuel consumption from the mass air flow (PID 0x10) and the vehicle speed
// (PID 0x0D) of one ECU. The two are sampled at different moments, so the speed is extrapolated from its last
// two samples to the moment of each air-flow sample:
//
//     speed  60 km/h at 0 ms, 66 km/h at 500 ms      air flow at 750 ms
//     estimate = 66 + 250 x (66 - 60) / 500 = 69 km/h
//
// and the two give miles per US gallon and from it litres per 100 km (see Consumption.cpp for the constants).
//
// A figure exists only while there is something to divide: an air-flow sample above 0 g/s and a speed estimate
// above 0 km/h. Before both have been read, with the engine off (0 g/s), standing or with an estimate that
// extrapolates below 0, every figure is NO_FIGURE, never an infinite, a not-a-number or a negative one. With one
// speed sample only, or two taken at the same millisecond, the estimate is the latest speed.
//
// The object does not run its parameters: its user has them executed (by parameter updaters, say) and then calls
// onSpeedUpdated() or onAirFlowUpdated(), which read the values just decoded for the ECU. Times come from a clock
// that never goes back (milliseconds; the steady clock unless one is given), so a sample pair across midnight
// keeps its order.
//
// Threads: belongs to the thread that built it. The slots read the parameters, so they are called once the
// request that wrote them has ended and while no other runs, on this object's thread.
class Consumption : public QObject
{
    Q_OBJECT

public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    // consumption() and its siblings without a figure. A real figure is always above it.
    static constexpr qreal NO_FIGURE = 0.0;

    // ecu: the ECU whose values are read (the first ECU, as the pages use).
    explicit Consumption(const Ecu &ecu, Clock clock = Clock());
    ~Consumption() override;

    // The ECU whose values the next updates read.
    void setEcu(const Ecu &ecu);

    // The two parameters, mode 1, for the user to have executed.
    AirFlowRate &airFlow() { return m_airFlow; }
    VehicleSpeed &speed() { return m_speed; }

    // Litres per 100 km of the latest calculation, or NO_FIGURE; the unit system does not change the number.
    qreal consumption(UnitSystem system) const;
    // Never calculated: NO_FIGURE.
    qreal averageConsumption(UnitSystem system) const;
    qreal peakConsumption(UnitSystem system) const;

    // The speed extrapolated to the latest air-flow sample, km/h; none before a speed and an air flow were read.
    std::optional<float> estimatedSpeed() const { return m_estimatedSpeed; }

public slots:
    // Calculates once more from the air flow and the speed estimate held.
    void start();
    // The speed just decoded for the ECU becomes the latest speed sample; nothing is calculated.
    void onSpeedUpdated();
    // The air flow just decoded for the ECU becomes the latest air-flow sample; the speed is estimated for its
    // moment and the consumption calculated.
    void onAirFlowUpdated();

private:
    struct Sample
    {
        qint64 timeMs;
        float value;
    };

    void estimateSpeed(qint64 nowMs);
    void calculate();

    Clock m_clock;
    Ecu m_ecu;
    float m_consumption = static_cast<float>(NO_FIGURE);
    std::optional<Sample> m_latestAirFlow;
    std::optional<Sample> m_previousSpeed;
    std::optional<Sample> m_latestSpeed;
    AirFlowRate m_airFlow;
    VehicleSpeed m_speed;
    std::optional<float> m_airFlowRate;
    std::optional<float> m_estimatedSpeed;
};

} // namespace Obd
