#include "libobd/DtcReader.h"
#include "libobd/parameters/MonitorTestResult.h"
#include "libobd/powertrain/EngineRpm.h"
#include "libobd/powertrain/SupportedPids.h"
#include "libobd/powertrain/VehicleSpeed.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "ISO 15765-4 (CAN 11/500)");

// One dashboard cycle of a PID: the transporter hands the ECU's reply to the parameter, the page reads the
// display text.
void decodeAndFormat(benchmark::State &state, Obd::PowertrainParameter &parameter,
                     const std::vector<unsigned char> &reply, Obd::UnitSystem unitSystem)
{
    std::vector<std::shared_ptr<std::string>> texts;
    for (auto _ : state) {
        texts.clear();
        const bool ok = parameter.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, ecu.id(), reply);
        parameter.textValues(ecu, unitSystem, texts);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(texts.data());
    }
}

void engineRpmDecodeAndFormat(benchmark::State &state)
{
    Obd::EngineRpm rpm(1);
    decodeAndFormat(state, rpm, { 0x41, 0x0C, 0x1A, 0xF8 }, Obd::US_METRIC);
}

void vehicleSpeedDecodeAndFormatImperial(benchmark::State &state)
{
    Obd::VehicleSpeed speed(1);
    decodeAndFormat(state, speed, { 0x41, 0x0D, 0x79 }, Obd::US_IMPERIAL);
}

// The bitmap has no text: its result is the offset list that the OBD proxy copies out.
void supportedPidsDecode(benchmark::State &state)
{
    Obd::SupportedPids pids(1, 0x00);
    const std::vector<unsigned char> reply { 0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13 };
    std::vector<unsigned char> offsets;
    for (auto _ : state) {
        const bool ok = pids.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, ecu.id(), reply);
        pids.supportedPids(ecu, offsets);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(offsets.data());
    }
}

// A CAN mode 06 reply of ten 9-byte records of MID 0x01 (one ECU's reassembled message, 91 bytes) decoded
// into its items, and the value and limit texts of each read as a page would show them.
void monitorTestResultCanDecode(benchmark::State &state)
{
    Obd::MonitorTestResult result(0x01);
    std::vector<unsigned char> reply { 0x46 };
    // TID, unit-and-scaling id: volts, seconds, counts, signed, °C with its offset, kPa, Pa, ...
    const unsigned char records[10][2]
            = { { 0x01, 0x0B }, { 0x02, 0x0B }, { 0x05, 0x10 }, { 0x06, 0x10 }, { 0x0B, 0x24 },
                { 0x0C, 0x24 }, { 0x80, 0x81 }, { 0x81, 0x16 }, { 0x82, 0x17 }, { 0x83, 0xFE } };
    for (const auto &record : records)
        reply.insert(reply.end(), { 0x01, record[0], record[1], 0x01, 0xC2, 0x01, 0x90, 0x01, 0xF4 });
    std::vector<std::string> texts;
    for (auto _ : state) {
        texts.clear();
        const bool ok = result.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, ecu.id(), reply);
        for (const auto &group : result.testItems(ecu)) {
            for (const auto &item : group->items) {
                texts.push_back(item->value());
                texts.push_back(item->minimum());
                texts.push_back(item->maximum());
            }
        }
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(texts.data());
    }
}

// Every code of the table in turn, so the searches cover the whole table.
void dtcDescriptionLookup(benchmark::State &state)
{
    const Obd::DtcReader &reader = Obd::DtcReader::instance();
    const std::vector<std::string> codes = reader.codes();
    std::size_t next = 0;
    for (auto _ : state) {
        std::string description = reader.description(codes[next]);
        benchmark::DoNotOptimize(description.data());
        next = next + 1 == codes.size() ? 0 : next + 1;
    }
}

void dtcDescriptionLookupMiss(benchmark::State &state)
{
    const Obd::DtcReader &reader = Obd::DtcReader::instance();
    const std::string code = "P1234";
    for (auto _ : state) {
        std::string description = reader.description(code);
        benchmark::DoNotOptimize(description.data());
    }
}

} // namespace

BENCHMARK(engineRpmDecodeAndFormat)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(vehicleSpeedDecodeAndFormatImperial)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(supportedPidsDecode)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(monitorTestResultCanDecode)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(dtcDescriptionLookup)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(dtcDescriptionLookupMiss)->Repetitions(10)->ReportAggregatesOnly(true);
