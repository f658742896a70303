/*
 * Turns a mode and a PID number into a new parameter object. Two PIDs belong to a single mode and
 * are tested for directly in create; the others are found through a table that pairs a PID with a
 * function making its class. The table is a constant array that is copied once into a map, and
 * create searches the map. A new PID in the table needs its header, a row and a greater array
 * length.
 */
#include "libobd/powertrain/SensorFactory.h"

#include "libobd/powertrain/AirFlowRate.h"
#include "libobd/powertrain/AuxiliaryInputStatus.h"
#include "libobd/powertrain/BarometricPressure.h"
#include "libobd/powertrain/CalculatedEngineLoad.h"
#include "libobd/powertrain/CatalystTemperature.h"
#include "libobd/powertrain/CommandedEgr.h"
#include "libobd/powertrain/DistanceTraveled.h"
#include "libobd/powertrain/EgrError.h"
#include "libobd/powertrain/EngineCoolantTemperature.h"
#include "libobd/powertrain/EngineRpm.h"
#include "libobd/powertrain/EngineRuntime.h"
#include "libobd/powertrain/EvaporativePurge.h"
#include "libobd/powertrain/FreezeFrameTroubleCode.h"
#include "libobd/powertrain/FuelLevelInput.h"
#include "libobd/powertrain/FuelPressure.h"
#include "libobd/powertrain/FuelRailPressure.h"
#include "libobd/powertrain/FuelSystem.h"
#include "libobd/powertrain/FuelTrim.h"
#include "libobd/powertrain/IntakeAirTemperature.h"
#include "libobd/powertrain/ManifoldPressure.h"
#include "libobd/powertrain/MilDistance.h"
#include "libobd/powertrain/MonitorStatus.h"
#include "libobd/powertrain/OxygenSensor.h"
#include "libobd/powertrain/OxygenSensorErc.h"
#include "libobd/powertrain/OxygenSensorErv.h"
#include "libobd/powertrain/OxygenSensorsPresent.h"
#include "libobd/powertrain/RelativeFuelRailPressure.h"
#include "libobd/powertrain/SaeStandard.h"
#include "libobd/powertrain/SecondaryAirStatus.h"
#include "libobd/powertrain/ThrottlePosition.h"
#include "libobd/powertrain/TimingAdvance.h"
#include "libobd/powertrain/VaporPressure.h"
#include "libobd/powertrain/VehicleSpeed.h"
#include "libobd/powertrain/WarmUps.h"

#include <map>

namespace Obd {

namespace {

using Creator = std::unique_ptr<PowertrainParameter> (*)(unsigned char mode);

// Each instantiation is a plain function with the Creator signature, which lets a table row name a
// class although constructors have no address. Parameter must derive from PowertrainParameter and
// take the mode as its one constructor argument.
template<typename Parameter>
std::unique_ptr<PowertrainParameter> make(unsigned char mode)
{
    return std::unique_ptr<PowertrainParameter>(new Parameter(mode));
}

// One PID and the function that makes its class; the mode is not part of the row, it is passed on
// when the function is called.
struct CreatorRow
{
    unsigned char pid;
    Creator create;
};

// Every mode 01/02 PID from 0x03 to 0x3F but 0x20. The supported-PID bitmaps (0x00, 0x20) are made by their
// users; 0x01 and 0x02 exist in one mode each.
const CreatorRow creatorRows[60] = {
    { 0x03, make<FuelSystem> },
    { 0x04, make<CalculatedEngineLoad> },
    { 0x05, make<EngineCoolantTemperature> },
    { 0x06, make<ShortTermFuelTrimBank1> },
    { 0x07, make<LongTermFuelTrimBank1> },
    { 0x08, make<ShortTermFuelTrimBank2> },
    { 0x09, make<LongTermFuelTrimBank2> },
    { 0x0A, make<FuelPressure> },
    { 0x0B, make<ManifoldPressure> },
    { 0x0C, make<EngineRpm> },
    { 0x0D, make<VehicleSpeed> },
    { 0x0E, make<TimingAdvance> },
    { 0x0F, make<IntakeAirTemperature> },
    { 0x10, make<AirFlowRate> },
    { 0x11, make<ThrottlePosition> },
    { 0x12, make<SecondaryAirStatus> },
    { 0x13, make<OxygenSensorsPresent13> },
    { 0x14, make<OxygenSensor1Bank1> },
    { 0x15, make<OxygenSensor2Bank1> },
    { 0x16, make<OxygenSensor3Bank1> },
    { 0x17, make<OxygenSensor4Bank1> },
    { 0x18, make<OxygenSensor1Bank2> },
    { 0x19, make<OxygenSensor2Bank2> },
    { 0x1A, make<OxygenSensor3Bank2> },
    { 0x1B, make<OxygenSensor4Bank2> },
    { 0x1C, make<SaeStandard> },
    { 0x1D, make<OxygenSensorsPresent1d> },
    { 0x1E, make<AuxiliaryInputStatus> },
    { 0x1F, make<EngineRuntime> },
    { 0x21, make<MilDistance> },
    { 0x22, make<RelativeFuelRailPressure> },
    { 0x23, make<FuelRailPressure> },
    { 0x24, make<OxygenSensorErvSensor1> },
    { 0x25, make<OxygenSensorErvSensor2> },
    { 0x26, make<OxygenSensorErvSensor3> },
    { 0x27, make<OxygenSensorErvSensor4> },
    { 0x28, make<OxygenSensorErvSensor5> },
    { 0x29, make<OxygenSensorErvSensor6> },
    { 0x2A, make<OxygenSensorErvSensor7> },
    { 0x2B, make<OxygenSensorErvSensor8> },
    { 0x2C, make<CommandedEgr> },
    { 0x2D, make<EgrError> },
    { 0x2E, make<EvaporativePurge> },
    { 0x2F, make<FuelLevelInput> },
    { 0x30, make<WarmUps> },
    { 0x31, make<DistanceTraveled> },
    { 0x32, make<VaporPressure> },
    { 0x33, make<BarometricPressure> },
    { 0x34, make<OxygenSensor1Erc> },
    { 0x35, make<OxygenSensor2Erc> },
    { 0x36, make<OxygenSensor3Erc> },
    { 0x37, make<OxygenSensor4Erc> },
    { 0x38, make<OxygenSensor5Erc> },
    { 0x39, make<OxygenSensor6Erc> },
    { 0x3A, make<OxygenSensor7Erc> },
    { 0x3B, make<OxygenSensor8Erc> },
    { 0x3C, make<CatalystTemperatureBank1Sensor1> },
    { 0x3D, make<CatalystTemperatureBank2Sensor1> },
    { 0x3E, make<CatalystTemperatureBank1Sensor2> },
    { 0x3F, make<CatalystTemperatureBank2Sensor2> },
};

// Gives the one map shared by all calls. It is returned as const, so callers can search it at the
// same time without a lock.
const std::map<unsigned char, Creator> &creators()
{
    // Built on first use under the guard of the local static, so any thread may call create first.
    static const std::map<unsigned char, Creator> map = [] {
        // Filled as a local and returned by value, so the static map is initialised in one step
        // and can be const.
        std::map<unsigned char, Creator> rows;
        // The array's length is written out, so it must match the number of rows. With fewer rows
        // than 60 the rest would be zero-filled, and a PID 0x00 with a null function would enter
        // the map for create to call. If two rows had the same PID, emplace would keep the first
        // and drop the second.
        for (const CreatorRow &row : creatorRows)
            rows.emplace(row.pid, row.create);
        return rows;
    }();
    return map;
}

} // namespace

SensorFactory::SensorFactory()
{
    // Called for its effect alone: it builds the map now, so that a later create does not have to.
    creators();
}

SensorFactory::~SensorFactory() = default;

std::unique_ptr<PowertrainParameter> SensorFactory::create(unsigned char mode, unsigned char pid)
{
    // MonitorStatus takes no mode, so it does not fit make and has no row. With mode 2 the same
    // PID falls through to the map, finds nothing there and gives null.
    if (pid == 0x01 && mode == 1)
        return std::unique_ptr<PowertrainParameter>(new MonitorStatus());
    // The mirror case: this class exists for mode 2 only, and mode 1 ends in the failed lookup
    // below.
    if (pid == 0x02 && mode == 2)
        return std::unique_ptr<PowertrainParameter>(new FreezeFrameTroubleCode());
    const std::map<unsigned char, Creator> &map = creators();
    const auto creator = map.find(pid);
    // The mode goes to the constructor unchecked. create(2, 0x0C) gives an EngineRpm made with
    // mode 2, while create(1, 0x20) finds no row and gives null, so callers must test the result.
    return creator != map.end() ? creator->second(mode) : nullptr;
}

} // namespace Obd
