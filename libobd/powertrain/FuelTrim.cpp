#include "libobd/powertrain/FuelTrim.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

// 41 06 A [B]: A is the trim of the PID's bank, 0x80 none; computed in double precision. A second byte is the
// trim of bank 3 (PIDs 0x06, 0x07) or 4 (0x08, 0x09), accepted and not kept.
std::array<float, 1> decodeTrim(const unsigned char *data)
{
    return { signedPercentOfByte<double>(data[0]) };
}

// The maximum is the single-precision 99.22, just above the largest value 99.21875.
// clang-format off
const ValueRow<float> trim[1] = {
    { nullptr, { UNIT_PERCENT, -100.0, 99.22f }, { UNIT_PERCENT, -100.0, 99.22f }, nullptr, ValueFormater::VT_FLOAT,
      1, 1 },
};

const PidRow<float> trimPids[4] = {
    { 0x06, "Short Term Fuel Trim - Bank 1", 1, 2, decodeTrim, trim },
    { 0x07, "Long Term Fuel Trim - Bank 1", 1, 2, decodeTrim, trim },
    { 0x08, "Short Term Fuel Trim - Bank 2", 1, 2, decodeTrim, trim },
    { 0x09, "Long Term Fuel Trim - Bank 2", 1, 2, decodeTrim, trim },
};
// clang-format on

} // namespace

FuelTrim::FuelTrim(unsigned char mode, const PidRow<float> &row)
    : NumericParameter(mode, row)
{ }

FuelTrim::~FuelTrim() = default;

float FuelTrim::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

ShortTermFuelTrimBank1::ShortTermFuelTrimBank1(unsigned char mode)
    : FuelTrim(mode, trimPids[0])
{ }

ShortTermFuelTrimBank1::~ShortTermFuelTrimBank1() = default;

LongTermFuelTrimBank1::LongTermFuelTrimBank1(unsigned char mode)
    : FuelTrim(mode, trimPids[1])
{ }

LongTermFuelTrimBank1::~LongTermFuelTrimBank1() = default;

ShortTermFuelTrimBank2::ShortTermFuelTrimBank2(unsigned char mode)
    : FuelTrim(mode, trimPids[2])
{ }

ShortTermFuelTrimBank2::~ShortTermFuelTrimBank2() = default;

LongTermFuelTrimBank2::LongTermFuelTrimBank2(unsigned char mode)
    : FuelTrim(mode, trimPids[3])
{ }

LongTermFuelTrimBank2::~LongTermFuelTrimBank2() = default;

} // namespace Obd
