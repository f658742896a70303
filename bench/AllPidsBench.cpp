#include "libobd/powertrain/SensorFactory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "ISO 15765-4 (CAN 11/500)");

// A valid reply of the parameter: its signature and the shortest data it accepts, bytes chosen so that every
// family decodes a value (0x02 is a valid fuel-system status, a non-zero trouble code, a single secondary-air
// bit).
std::vector<unsigned char> sampleReply(Obd::PowertrainParameter &parameter)
{
    const unsigned char mode = parameter.pid() == 0x02 ? 0x42 : 0x41;
    for (std::size_t length = 1; length <= 4; ++length) {
        const std::vector<unsigned char> data(length, 0x02);
        if (parameter.decodeData(ecu.id(), data)) {
            std::vector<unsigned char> reply { mode, parameter.pid() };
            if (mode == 0x42)
                reply.push_back(0x00);
            reply.insert(reply.end(), data.begin(), data.end());
            return reply;
        }
    }
    return {};
}

// One reply decoded, then its texts in both unit systems.
void decodeAndFormatBoth(benchmark::State &state, unsigned char mode, unsigned char pid)
{
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(mode, pid);
    const std::vector<unsigned char> reply = sampleReply(*parameter);
    if (reply.empty()) {
        state.SkipWithError("no valid sample reply");
        return;
    }
    std::vector<std::shared_ptr<std::string>> texts;
    for (auto _ : state) {
        texts.clear();
        const bool ok = parameter->parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, ecu.id(), reply);
        parameter->textValues(ecu, Obd::US_METRIC, texts);
        parameter->textValues(ecu, Obd::US_IMPERIAL, texts);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(texts.data());
    }
}

bool registerEveryPid()
{
    for (unsigned pid = 0x01; pid <= 0x3F; ++pid) {
        const unsigned char mode = pid == 0x02 ? 2 : 1;
        if (!Obd::SensorFactory::create(mode, static_cast<unsigned char>(pid)))
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "decodeAndFormatBoth/Pid%02X", pid);
        benchmark::RegisterBenchmark(name, decodeAndFormatBoth, mode, static_cast<unsigned char>(pid))
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    }
    return true;
}

const bool registered = registerEveryPid();

} // namespace
