#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PIDs 0x3C to 0x3F, the catalyst temperatures of banks 1 and 2, sensors 1 and 2, in whole degrees: -40 to
// 6513 °C, shown in whole °F in the imperial system. The four PIDs differ only in number and name.
class CatalystTemperature : public NumericParameter<int>
{
public:
    ~CatalystTemperature() override;

    // The last temperature decoded for the ECU, in °F for US_IMPERIAL and °C otherwise; 0 (in either unit) and
    // an "invalid ECU id" record when there is none.
    int value(const Ecu &ecu, UnitSystem unitSystem) const;

protected:
    CatalystTemperature(unsigned char mode, const PidRow<int> &row);
};

class CatalystTemperatureBank1Sensor1 : public CatalystTemperature
{
public:
    explicit CatalystTemperatureBank1Sensor1(unsigned char mode);
    ~CatalystTemperatureBank1Sensor1() override;
};

class CatalystTemperatureBank2Sensor1 : public CatalystTemperature
{
public:
    explicit CatalystTemperatureBank2Sensor1(unsigned char mode);
    ~CatalystTemperatureBank2Sensor1() override;
};

class CatalystTemperatureBank1Sensor2 : public CatalystTemperature
{
public:
    explicit CatalystTemperatureBank1Sensor2(unsigned char mode);
    ~CatalystTemperatureBank1Sensor2() override;
};

class CatalystTemperatureBank2Sensor2 : public CatalystTemperature
{
public:
    explicit CatalystTemperatureBank2Sensor2(unsigned char mode);
    ~CatalystTemperatureBank2Sensor2() override;
};

} // namespace Obd
