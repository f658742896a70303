#include "libobd/powertrain/EgrError.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

// 41 2D A: 0x80 is no error; computed in single precision.
std::array<float, 1> decodeEgrError(const unsigned char *data)
{
    return { signedPercentOfByte<float>(data[0]) };
}

// The maximum is the single-precision 99.22, just above the largest value 99.21875.
// clang-format off
const ValueRow<float> egrError[1] = {
    { nullptr, { UNIT_PERCENT, -100.0, 99.22f }, { UNIT_PERCENT, -100.0, 99.22f }, nullptr, ValueFormater::VT_FLOAT,
      1, 1 },
};
// clang-format on

const PidRow<float> egrErrorPid = { 0x2D, "EGR Error", 1, 1, decodeEgrError, egrError };

} // namespace

EgrError::EgrError(unsigned char mode)
    : NumericParameter(mode, egrErrorPid)
{ }

EgrError::~EgrError() = default;

float EgrError::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
