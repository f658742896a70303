#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PIDs 0x24 to 0x2B, the wide-range oxygen sensors 1 to 8 read by voltage: each reports the equivalence ratio
// (lambda, shown without a unit) and the sensor voltage (V), in that order, the same in both unit systems,
// three decimals each. The name of a PID is its position's label in the ECU's sensor layout followed by
// " (wide range O2S)", empty without a layout.
class OxygenSensorErv : public NumericParameter<float, 2>
{
public:
    ~OxygenSensorErv() override;

    std::string name(const Ecu &ecu) const override;

    // The ECU's last ratio and voltage; 0.0 and an "invalid ECU id" record when it has none.
    float equivalenceRatio(const Ecu &ecu) const;
    float voltage(const Ecu &ecu) const;

protected:
    OxygenSensorErv(unsigned char mode, const PidRow<float, 2> &row);
};

class OxygenSensorErvSensor1 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor1(unsigned char mode);
    ~OxygenSensorErvSensor1() override;
};

class OxygenSensorErvSensor2 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor2(unsigned char mode);
    ~OxygenSensorErvSensor2() override;
};

class OxygenSensorErvSensor3 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor3(unsigned char mode);
    ~OxygenSensorErvSensor3() override;
};

class OxygenSensorErvSensor4 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor4(unsigned char mode);
    ~OxygenSensorErvSensor4() override;
};

class OxygenSensorErvSensor5 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor5(unsigned char mode);
    ~OxygenSensorErvSensor5() override;
};

class OxygenSensorErvSensor6 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor6(unsigned char mode);
    ~OxygenSensorErvSensor6() override;
};

class OxygenSensorErvSensor7 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor7(unsigned char mode);
    ~OxygenSensorErvSensor7() override;
};

class OxygenSensorErvSensor8 : public OxygenSensorErv
{
public:
    explicit OxygenSensorErvSensor8(unsigned char mode);
    ~OxygenSensorErvSensor8() override;
};

} // namespace Obd
