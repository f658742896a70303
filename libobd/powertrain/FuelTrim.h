#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PIDs 0x06 to 0x09, the short and long term fuel trims of banks 1 and 2: -100 to 99.2 % in both unit systems.
// The four PIDs differ only in number and name.
class FuelTrim : public NumericParameter<float>
{
public:
    ~FuelTrim() override;

    // The last trim decoded for the ECU; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;

protected:
    FuelTrim(unsigned char mode, const PidRow<float> &row);
};

class ShortTermFuelTrimBank1 : public FuelTrim
{
public:
    explicit ShortTermFuelTrimBank1(unsigned char mode);
    ~ShortTermFuelTrimBank1() override;
};

class LongTermFuelTrimBank1 : public FuelTrim
{
public:
    explicit LongTermFuelTrimBank1(unsigned char mode);
    ~LongTermFuelTrimBank1() override;
};

class ShortTermFuelTrimBank2 : public FuelTrim
{
public:
    explicit ShortTermFuelTrimBank2(unsigned char mode);
    ~ShortTermFuelTrimBank2() override;
};

class LongTermFuelTrimBank2 : public FuelTrim
{
public:
    explicit LongTermFuelTrimBank2(unsigned char mode);
    ~LongTermFuelTrimBank2() override;
};

} // namespace Obd
