#pragma once

#include "tests/support/ElmScript.h"
#include "tests/support/VehicleScripts.h"

#include <string>
#include <vector>

namespace VelomirTest {

// The two-ECU CAN car (0x7E8 first, 0x7E9 answering before it) with trouble codes. 0x7E8 stores P0133, P2000
// and P00BC (in a first and a consecutive frame) and has P0171 pending; 0x7E9 stores P0420 and has nothing
// pending. Both acknowledge a clear. These rows answer once each; afterwards both ECUs report no codes. The car
// takes any number of connections.
//
// A test's own rows go in front of all of them, so the first read or clear is the test's.
namespace TroubleCodeCar {

constexpr const char *STORED = "7E9 04 43 01 04 20 00 00 00\n"
                               "7E8 10 08 43 03 01 33 20 00\n"
                               "7E8 21 00 BC 00 00 00 00 00";
constexpr const char *PENDING = "7E8 04 47 01 01 71 00 00 00\n"
                                "7E9 02 47 00 00 00 00 00 00";
constexpr const char *NO_STORED = "7E9 02 43 00 00 00 00 00 00\n"
                                  "7E8 02 43 00 00 00 00 00 00";
constexpr const char *NO_PENDING = "7E9 02 47 00 00 00 00 00 00\n"
                                   "7E8 02 47 00 00 00 00 00 00";
constexpr const char *CLEARED = "7E9 01 44 00 00 00 00 00 00\n"
                                "7E8 01 44 00 00 00 00 00 00";
constexpr const char *CLEAR_REFUSED = "7E9 03 7F 04 22 00 00 00 00\n"
                                      "7E8 03 7F 04 22 00 00 00 00";

inline ElmScript script(const std::vector<ElmScript::Row> &first = {})
{
    using Row = ElmScript::Row;
    ElmScript car = VehicleScripts::canTwoEcus();
    // Every connection wakes the bus and discovers the ECUs again.
    for (Row &row : car.rows) {
        if (row.command == "0100")
            row.times(0);
    }
    const std::vector<Row> codes = {
        Row("03").headers(STORED),
        Row("07").headers(PENDING),
        Row("04").headers(CLEARED),
        Row("03").headers(NO_STORED).times(0),
        Row("07").headers(NO_PENDING).times(0),
        Row("04").headers(CLEARED).times(0),
    };
    car.rows.insert(car.rows.begin(), codes.begin(), codes.end());
    car.rows.insert(car.rows.begin(), first.begin(), first.end());
    return car;
}

// The ways a request can fail: the adapter's NO DATA, an error word, no answer at all, or the link dropped in
// place of the answer.
enum Failure { NO_DATA, ERROR_WORD, SILENT, LINK_DROPPED };
constexpr Failure FAILURES[] = { NO_DATA, ERROR_WORD, SILENT, LINK_DROPPED };

inline const char *failureName(Failure failure)
{
    switch (failure) {
    case NO_DATA:
        return "NO DATA";
    case ERROR_WORD:
        return "error word";
    case SILENT:
        return "silent";
    case LINK_DROPPED:
        return "link dropped";
    }
    return "";
}

// The car's answer to one request of that command, failing that way.
inline ElmScript::Row failing(const std::string &command, Failure failure)
{
    using Row = ElmScript::Row;
    switch (failure) {
    case NO_DATA:
        return Row(command).headers("NO DATA");
    case ERROR_WORD:
        return Row(command).headers("CAN ERROR");
    case SILENT:
        return Row(command).delay(ElmScript::NEVER);
    case LINK_DROPPED:
        break;
    }
    return Row(command).raw(std::string()).then(ElmScript::RST);
}

} // namespace TroubleCodeCar

} // namespace VelomirTest
