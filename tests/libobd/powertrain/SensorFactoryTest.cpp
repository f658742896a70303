/*
 * Checks which parameter object the factory builds for a mode and PID, and which objects the
 * registry keeps. The factory tests call the static create, own the result through a unique_ptr
 * and judge it by its dynamic type, its PID or the request it writes. The registry test reads
 * plain pointers from one shared instance and applies the same checks. The counts link the two: 60
 * PIDs from 0x03 to 0x3F without 0x20, plus the special cases 0x01 and 0x02.
 */
#include "libobd/powertrain/SensorFactory.h"
#include "libobd/powertrain/CatalystTemperature.h"
#include "libobd/powertrain/EngineRpm.h"
#include "libobd/powertrain/FreezeFrameTroubleCode.h"
#include "libobd/powertrain/MonitorStatus.h"
#include "libobd/powertrain/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using Bytes = std::vector<unsigned char>;

namespace {

// No SensorFactory object is constructed before create here (CTest runs every case in a process of its own).
TEST(SensorFactory, CreatesWithoutAFactoryObject)
{
    std::unique_ptr<Obd::PowertrainParameter> rpm = Obd::SensorFactory::create(1, 0x0C);
    ASSERT_NE(rpm, nullptr);
    EXPECT_NE(dynamic_cast<Obd::EngineRpm *>(rpm.get()), nullptr);
}

// The threads compete for the first create call of the process, so a create before they start
// would defeat the test. Each asks for 61 PIDs, and 0x20 yields null, which leaves 60.
TEST(SensorFactory, ConcurrentFirstCallsAllSucceed)
{
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start and read after the joins, so the
    // counting needs no lock.
    std::vector<int> made(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &made] {
            for (unsigned pid = 0x03; pid <= 0x3F; ++pid)
                made[t] += Obd::SensorFactory::create(1, static_cast<unsigned char>(pid)) != nullptr;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int count : made)
        EXPECT_EQ(count, 60);
}

TEST(SensorFactory, SixtyCreatorsAndTwoSpecialCases)
{
    const Obd::SensorFactory first;
    const Obd::SensorFactory second;
    for (unsigned mode : { 1u, 2u }) {
        unsigned made = 0;
        // The counter is wider than a byte because an unsigned char would wrap from 0xFF to 0 and
        // the loop would never end.
        for (unsigned pid = 0; pid <= 0xFF; ++pid) {
            std::unique_ptr<Obd::PowertrainParameter> parameter
                    = Obd::SensorFactory::create(static_cast<unsigned char>(mode), static_cast<unsigned char>(pid));
            if (!parameter)
                continue;
            ++made;
            EXPECT_EQ(parameter->pid(), pid);
            Bytes request;
            parameter->createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
            EXPECT_EQ(request[0], mode) << pid;
        }
        EXPECT_EQ(made, 61u) << "mode " << mode; // 60 creators and 0x01 (mode 1) or 0x02 (mode 2)
    }
}

// PID 0x01 exists in mode 1 but not in mode 2, and 0x02 the other way round, so a caller must be
// ready for null.
TEST(SensorFactory, SpecialCasesDependOnTheMode)
{
    EXPECT_NE(dynamic_cast<Obd::MonitorStatus *>(Obd::SensorFactory::create(1, 0x01).get()), nullptr);
    EXPECT_EQ(Obd::SensorFactory::create(2, 0x01), nullptr);
    EXPECT_EQ(Obd::SensorFactory::create(1, 0x02), nullptr);
    EXPECT_NE(dynamic_cast<Obd::FreezeFrameTroubleCode *>(Obd::SensorFactory::create(2, 0x02).get()), nullptr);
    for (unsigned char pid : { 0x00, 0x20, 0x40, 0xFF })
        EXPECT_EQ(Obd::SensorFactory::create(1, pid), nullptr);
}

TEST(SensorFactory, ModeIsHandedOn)
{
    std::unique_ptr<Obd::PowertrainParameter> frozen = Obd::SensorFactory::create(2, 0x0C);
    ASSERT_NE(dynamic_cast<Obd::EngineRpm *>(frozen.get()), nullptr);
    Bytes request;
    frozen->createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x02, 0x0C, 0x00 }));
    // Mode 9 reaches the object as given, and its request lacks the third byte of mode 2. The
    // exact match also shows that createRequest replaces the old content of the vector.
    std::unique_ptr<Obd::PowertrainParameter> other = Obd::SensorFactory::create(9, 0x0C);
    other->createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x09, 0x0C }));
}

TEST(ParameterRegistry, OneObjectPerPidUpTo0x3F)
{
    Obd::ParameterRegistry &registry = Obd::ParameterRegistry::instance();
    EXPECT_EQ(&registry, &Obd::ParameterRegistry::instance());
    unsigned registered = 0;
    for (unsigned pid = 0; pid <= 0xFF; ++pid) {
        if (Obd::PowertrainParameter *parameter = registry.parameter(static_cast<unsigned char>(pid))) {
            ++registered;
            EXPECT_EQ(parameter->pid(), pid);
        }
    }
    // The 60 common PIDs and both special cases, because the registry holds 0x01 for mode 1 and
    // 0x02 for mode 2.
    EXPECT_EQ(registered, 62u);
    for (unsigned char pid : { 0x00, 0x20, 0x40 })
        EXPECT_EQ(registry.parameter(pid), nullptr);
    EXPECT_NE(dynamic_cast<Obd::MonitorStatus *>(registry.parameter(0x01)), nullptr);
    EXPECT_NE(dynamic_cast<Obd::CatalystTemperatureBank1Sensor2 *>(registry.parameter(0x3E)), nullptr);
    EXPECT_NE(dynamic_cast<Obd::CatalystTemperatureBank2Sensor2 *>(registry.parameter(0x3F)), nullptr);
    EXPECT_EQ(registry.parameter(0x0C), registry.parameter(0x0C));

    Bytes request;
    registry.parameter(0x02)->createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x02, 0x02, 0x00 }));
    registry.parameter(0x3F)->createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x01, 0x3F }));
}

} // namespace
