#include "tests/support/VehicleScripts.h"

namespace VelomirTest {

namespace {

using Row = ElmScript::Row;

// The first "0100" wakes the bus with headers off, the discovery and the first range ask again with headers.
Row wakeAndDiscover(const char *withoutHeaders, const char *withHeaders)
{
    return Row("0100").text(withoutHeaders).headers(withHeaders).times(3);
}

// 49 0A 01 "ECM" 00 "-" "EngineControl" 00 00: 23 bytes in a first frame and three consecutive frames.
const char *const ecmNameFrames = "7E8 10 17 49 0A 01 45 43 4D\n"
                                  "7E8 21 00 2D 45 6E 67 69 6E\n"
                                  "7E8 22 65 43 6F 6E 74 72 6F\n"
                                  "7E8 23 6C 00 00 00 00 00 00";

// The same name in the five K-line messages 49 0A s d0 d1 d2 d3 of source 0x10, each with its header.
std::string ecmNameMessages(const char *header)
{
    const char *const data[5]
            = { "01 45 43 4D 00", "02 2D 45 6E 67", "03 69 6E 65 43", "04 6F 6E 74 72", "05 6F 6C 00 00" };
    std::string lines;
    for (const char *message : data) {
        if (!lines.empty())
            lines += "\n";
        lines += std::string(header) + " 49 0A " + message + " 5C";
    }
    return lines;
}

} // namespace

ElmScript VehicleScripts::canOneEcu()
{
    ElmScript script;
    script.vehicleProtocol = '6';
    script.rows = {
        wakeAndDiscover("41 00 98 18 80 11", "7E8 06 41 00 98 18 80 11 00"),
        Row("0120").headers("7E8 06 41 20 80 00 00 00 00"),
        Row("020000").headers("7E8 07 42 00 00 40 00 00 00"),
        Row("0600").headers("7E8 06 46 00 C0 00 00 01 00"),
        Row("0620").headers("7E8 06 46 20 80 00 00 00 00"),
        Row("0900").headers("7E8 06 49 00 54 40 00 00 00"),
        Row("011C").headers("7E8 03 41 1C 03 00 00 00 00"),
        Row("090A").headers(ecmNameFrames),
        // Mode 06 results of the supported MIDs (0x20 names the next range). 46 01, two records: TID 0x01 in
        // volts (0x0B), 0.450 within 0.400-0.500; TID 0x05 in seconds (0x10), 0.120 above 0.100.
        Row("0601").headers("7E8 10 13 46 01 01 0B 01 C2\n"
                            "7E8 21 01 90 01 F4 01 05 10\n"
                            "7E8 22 00 78 00 00 00 64 00"),
        // 46 02, one record: TID 0x01, 0.450 V within 0.400-0.500.
        Row("0602").headers("7E8 10 0A 46 02 01 0B 01 C2\n"
                            "7E8 21 01 90 01 F4 00 00 00"),
        // 46 21, two records in counts (0x24): TID 0x80, 512 within 256-65535; TID 0x81 not run yet (all 0).
        Row("0621").headers("7E8 10 13 46 21 80 24 02 00\n"
                            "7E8 21 01 00 FF FF 21 81 24\n"
                            "7E8 22 00 00 00 00 00 00 00"),
    };
    return script;
}

ElmScript VehicleScripts::canTwoEcus()
{
    ElmScript script;
    script.vehicleProtocol = '6';
    script.rows = {
        wakeAndDiscover("41 00 98 18 00 10\n41 00 98 18 00 01",
                        "7E9 06 41 00 98 18 00 01 00\n7E8 06 41 00 98 18 00 10 00"),
        Row("0120").headers("7E9 06 41 20 80 02 00 00 00\n7E8 06 41 20 FF FF FF FF 00"),
        Row("0900").headers("7E8 06 49 00 40 40 00 00 00\n7E9 06 49 00 40 00 00 00 00"),
        Row("011C").headers("7E9 03 41 1C 06 00 00 00 00\n7E8 03 41 1C 06 00 00 00 00"),
        Row("090A").headers(ecmNameFrames),
    };
    return script;
}

ElmScript VehicleScripts::can29Bit()
{
    ElmScript script;
    script.vehicleProtocol = '7';
    script.rows = {
        wakeAndDiscover("41 00 80 00 00 00\n41 00 80 18 00 10",
                        "18DAF118 06 41 00 80 00 00 00 00\n18DAF110 06 41 00 80 18 00 10 00"),
        Row("0900").headers("18DAF110 06 49 00 40 40 00 00 00"),
        Row("011C").headers("18DAF110 03 41 1C 01 00 00 00 00\n18DAF118 03 41 1C 01 00 00 00 00"),
        // 49 0A 01 "PCM1" "-" "Powertrain" 00 00 00 00 00
        Row("090A").headers("18DAF110 10 17 49 0A 01 50 43 4D\n"
                            "18DAF110 21 31 2D 50 6F 77 65 72\n"
                            "18DAF110 22 74 72 61 69 6E 00 00\n"
                            "18DAF110 23 00 00 00 00 00 00 00"),
    };
    return script;
}

ElmScript VehicleScripts::iso9141()
{
    ElmScript script;
    script.vehicleProtocol = '3';
    script.rows = {
        Row("0100").text("BUS INIT: ...OK\n41 00 98 18 A0 10").headers("48 6B 10 41 00 98 18 A0 10 2E").times(3),
        Row("020000").headers("48 6B 10 42 00 00 40 00 00 00 33"),
        Row("0900").headers("48 6B 10 49 00 01 00 40 00 00 0D"),
        Row("011C").headers("48 6B 10 41 1C 01 E9"),
        Row("090A").headers(ecmNameMessages("48 6B 10")),
        Row("0113").headers("48 6B 10 41 13 03 E2"),
        Row("050001").headers("48 6B 10 45 00 01 FC 00 00 01 12"),
        Row("052001").headers("48 6B 10 45 20 01 80 00 00 00 B6"),
        Row("050002").headers("48 6B 10 45 00 02 F0 00 00 00 07"),
    };
    return script;
}

ElmScript VehicleScripts::iso14230()
{
    ElmScript script;
    script.vehicleProtocol = '5';
    script.rows = {
        wakeAndDiscover("41 00 98 18 80 18\n41 00 80 00 20 10",
                        "86 F1 10 41 00 98 18 80 18 C4\n86 F1 18 41 00 80 00 20 10 E0"),
        Row("0900").headers("87 F1 10 49 00 01 00 40 00 00 1A"),
        Row("011C").headers("83 F1 10 41 1C 06 E5\n83 F1 18 41 1C 06 ED"),
        Row("090A").headers(ecmNameMessages("87 F1 10")),
        Row("011D").headers("83 F1 10 41 1D 05 E5"),
        Row("0113").headers("83 F1 18 41 13 01 E5"),
        Row("050001").headers("87 F1 10 45 00 01 F8 00 00 00 11"),
        Row("050004").headers("87 F1 10 45 00 04 C0 00 00 00 DC"),
    };
    return script;
}

ElmScript VehicleScripts::repeatable(ElmScript script)
{
    for (Row &row : script.rows)
        row.times(0);
    return script;
}

} // namespace VelomirTest
