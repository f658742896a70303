/*
 * Describes PID 0x0B as one byte of kPa with a conversion to inHg, and lets NumericParameter store
 * the metric value and convert it when it is read.
 */
#include "libobd/powertrain/ManifoldPressure.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 0B A: kPa.
std::array<float, 1> decodeManifoldPressure(const unsigned char *data)
{
    // The byte is already in kPa, so no scaling is needed: 100 is kept as 100.0 and reads as about
    // 29.53 inHg.
    return { static_cast<float>(data[0]) };
}

// The imperial maximum is 255 × 0.295300586467 in single precision.
// clang-format off
const ValueRow<float> manifoldPressure[1] = {
    { nullptr, { UNIT_KPA, 0.0, 255.0 }, { UNIT_INHG, 0.0, 75.30165100097656 }, kpaToInHg, ValueFormater::VT_FLOAT,
      1, 1 },
};
// clang-format on

const PidRow<float> manifoldPressurePid
        = { 0x0B, "Intake Manifold Absolute Pressure", 1, 1, decodeManifoldPressure, manifoldPressure };

} // namespace

ManifoldPressure::ManifoldPressure(unsigned char mode)
    : NumericParameter(mode, manifoldPressurePid)
{ }

ManifoldPressure::~ManifoldPressure() = default;

float ManifoldPressure::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return valueIn(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
