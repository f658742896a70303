#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PIDs 0x14 to 0x1B, the narrow-band oxygen sensors at positions 0 to 7: each reports the sensor's voltage
// (0 to 1.275 V) and the short-term fuel trim derived from it (-100 to 99.2 %), in that order, the same in both
// unit systems. A trim byte of 0xFF (sensor not used for the trim) is kept as 0.0, and a trim of 0.0 is shown
// as "-". The name of a PID is its position's label in the ECU's sensor layout ("Bank 2 - Sensor 1" for PID
// 0x18 of two banks, "Bank 3 - Sensor 1" of four banks), empty without a layout.
class OxygenSensor : public NumericParameter<float, 2>
{
public:
    ~OxygenSensor() override;

    std::string name(const Ecu &ecu) const override;

    // The ECU's last voltage (V) and trim (%); 0.0 and an "invalid ECU id" record when it has none.
    float voltage(const Ecu &ecu) const;
    float shortTermFuelTrim(const Ecu &ecu) const;

protected:
    OxygenSensor(unsigned char mode, const PidRow<float, 2> &row);
};

class OxygenSensor1Bank1 : public OxygenSensor
{
public:
    explicit OxygenSensor1Bank1(unsigned char mode);
    ~OxygenSensor1Bank1() override;
};

class OxygenSensor2Bank1 : public OxygenSensor
{
public:
    explicit OxygenSensor2Bank1(unsigned char mode);
    ~OxygenSensor2Bank1() override;
};

class OxygenSensor3Bank1 : public OxygenSensor
{
public:
    explicit OxygenSensor3Bank1(unsigned char mode);
    ~OxygenSensor3Bank1() override;
};

class OxygenSensor4Bank1 : public OxygenSensor
{
public:
    explicit OxygenSensor4Bank1(unsigned char mode);
    ~OxygenSensor4Bank1() override;
};

class OxygenSensor1Bank2 : public OxygenSensor
{
public:
    explicit OxygenSensor1Bank2(unsigned char mode);
    ~OxygenSensor1Bank2() override;
};

class OxygenSensor2Bank2 : public OxygenSensor
{
public:
    explicit OxygenSensor2Bank2(unsigned char mode);
    ~OxygenSensor2Bank2() override;
};

class OxygenSensor3Bank2 : public OxygenSensor
{
public:
    explicit OxygenSensor3Bank2(unsigned char mode);
    ~OxygenSensor3Bank2() override;
};

class OxygenSensor4Bank2 : public OxygenSensor
{
public:
    explicit OxygenSensor4Bank2(unsigned char mode);
    ~OxygenSensor4Bank2() override;
};

} // namespace Obd
