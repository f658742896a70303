#include "libobd/powertrain/SensorFactory.h"
#include "tests/libobd/powertrain/J1979Reference.h"
#include "tests/libobd/powertrain/PidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace VelomirTest;

namespace {

const Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");

// Raw data for a PID: every combination of the edge bytes 00, 01, 7F, 80, FE, FF in the first two data bytes
// (the rest set alike), and random data from a fixed seed.
std::vector<Bytes> rawData(unsigned bytes, unsigned char pid)
{
    const unsigned char edges[] = { 0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF };
    std::vector<Bytes> data;
    for (unsigned char a : edges) {
        if (bytes == 1) {
            data.push_back({ a });
            continue;
        }
        for (unsigned char b : edges) {
            Bytes d(bytes, 0);
            for (unsigned i = 0; i < bytes; ++i)
                d[i] = i % 2 == 0 ? a : b;
            data.push_back(d);
        }
    }
    std::mt19937 random(pid);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < 64; ++n) {
        Bytes d(bytes);
        for (unsigned char &b : d)
            b = static_cast<unsigned char>(byte(random));
        data.push_back(d);
    }
    return data;
}

// What the library is expected to give for the standard's value. Where its own convention differs from the
// standard, the difference is stated here.
double expectedOf(unsigned char pid, std::size_t index, double standard, const Bytes &data)
{
    if (pid == 0x0C) // whole revolutions: the quarter revolutions are dropped
        return std::floor(standard);
    if (pid >= 0x3C && pid <= 0x3F) // whole degrees, truncated toward zero
        return std::trunc(standard);
    if (pid == 0x22) // 5178/65535 kPa per bit in place of the standard's 0.079
        return standard / 0.079 * (5178.0 / 65535.0);
    if ((pid >= 0x24 && pid <= 0x2B) || (pid >= 0x34 && pid <= 0x3B && index == 0)) // over 65535, not 65536
        return standard * 65536.0 / 65535.0;
    if (pid >= 0x14 && pid <= 0x1B && index == 1 && data[1] == 0xFF) // trim not used by the ECU: 0
        return 0.0;
    return standard;
}

class J1979CrossCheck : public ::testing::TestWithParam<unsigned char>
{
};

TEST_P(J1979CrossCheck, MetricValuesFollowTheStandard)
{
    const unsigned char pid = GetParam();
    const unsigned bytes = J1979Reference::dataBytes(pid);
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, pid);
    ASSERT_NE(parameter, nullptr);
    for (const Bytes &data : rawData(bytes, pid)) {
        ASSERT_TRUE(parameter->decodeData(ecu.id(), data));
        std::vector<double> actual;
        for (float number : numbersOf(*parameter, ecu, Obd::US_METRIC))
            actual.push_back(number);
        // The counters are not numeric parameters: their text is the count.
        if (actual.empty()) {
            for (const std::string &text : textsOf(*parameter, ecu, Obd::US_METRIC))
                actual.push_back(std::stod(text));
        }
        const std::vector<double> standard = J1979Reference::metricValues(pid, data.data());
        ASSERT_EQ(actual.size(), standard.size());
        for (std::size_t i = 0; i < standard.size(); ++i) {
            const double expected = expectedOf(pid, i, standard[i], data);
            // Single-precision results: a relative tolerance of a few float steps.
            EXPECT_NEAR(actual[i], expected, 1e-6 * std::fabs(expected) + 1e-6)
                    << "value " << i << " of data " << ::testing::PrintToString(data);
        }
    }
}

std::vector<unsigned char> standardPids()
{
    std::vector<unsigned char> pids;
    for (unsigned pid = 0x04; pid <= 0x3F; ++pid) {
        if (J1979Reference::dataBytes(static_cast<unsigned char>(pid)))
            pids.push_back(static_cast<unsigned char>(pid));
    }
    return pids;
}

INSTANTIATE_TEST_SUITE_P(Pids, J1979CrossCheck, ::testing::ValuesIn(standardPids()),
                         [](const ::testing::TestParamInfo<unsigned char> &info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Pid%02X", info.param);
                             return std::string(name);
                         });

} // namespace
