#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PIDs 0x34 to 0x3B, the wide-range oxygen sensors 1 to 8 read by current: each reports the equivalence ratio
// (lambda, shown without a unit, two decimals) and the sensor current (-128 to 128 mA, three decimals), in that
// order, the same in both unit systems. The name of a PID is its position's label in the ECU's sensor layout
// followed by " (wide range O2S)", empty without a layout. Unlike the other numeric PIDs, textValues writes an
// "invalid ECU id" record for an ECU without values.
class OxygenSensorErc : public NumericParameter<float, 2>
{
public:
    ~OxygenSensorErc() override;

    std::string name(const Ecu &ecu) const override;
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;

    // The ECU's last ratio and current (mA); 0.0 and an "invalid ECU id" record when it has none.
    float equivalenceRatio(const Ecu &ecu) const;
    float current(const Ecu &ecu) const;

protected:
    OxygenSensorErc(unsigned char mode, const PidRow<float, 2> &row);
};

class OxygenSensor1Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor1Erc(unsigned char mode);
    ~OxygenSensor1Erc() override;
};

class OxygenSensor2Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor2Erc(unsigned char mode);
    ~OxygenSensor2Erc() override;
};

class OxygenSensor3Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor3Erc(unsigned char mode);
    ~OxygenSensor3Erc() override;
};

class OxygenSensor4Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor4Erc(unsigned char mode);
    ~OxygenSensor4Erc() override;
};

class OxygenSensor5Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor5Erc(unsigned char mode);
    ~OxygenSensor5Erc() override;
};

class OxygenSensor6Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor6Erc(unsigned char mode);
    ~OxygenSensor6Erc() override;
};

class OxygenSensor7Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor7Erc(unsigned char mode);
    ~OxygenSensor7Erc() override;
};

class OxygenSensor8Erc : public OxygenSensorErc
{
public:
    explicit OxygenSensor8Erc(unsigned char mode);
    ~OxygenSensor8Erc() override;
};

} // namespace Obd
