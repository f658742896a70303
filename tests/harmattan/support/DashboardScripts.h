#pragma once

#include "tests/support/ElmScript.h"

#include <cstdio>
#include <string>

namespace VelomirTest {

// Answers of the one-ECU CAN vehicle (ECU 0x7E8) to the Dashboard's two requests, for every request unless a
// row says otherwise.

// 7E8 04 41 0C A B: engine speed (A x 256 + B) / 4 rpm, so 3000 rpm is 2E E0.
inline ElmScript::Row engineSpeedRow(unsigned rpm, int delayMs = 0)
{
    const unsigned raw = rpm * 4;
    char data[16];
    std::snprintf(data, sizeof(data), "%02X %02X", (raw >> 8) & 0xFF, raw & 0xFF);
    return ElmScript::Row("010C")
            .text(std::string("41 0C ") + data)
            .headers(std::string("7E8 04 41 0C ") + data + " 00 00 00")
            .delay(delayMs)
            .times(0);
}

// 7E8 03 41 0D A: vehicle speed A km/h.
inline ElmScript::Row vehicleSpeedRow(unsigned kmh, int delayMs = 0)
{
    char data[8];
    std::snprintf(data, sizeof(data), "%02X", kmh & 0xFF);
    return ElmScript::Row("010D")
            .text(std::string("41 0D ") + data)
            .headers(std::string("7E8 03 41 0D ") + data + " 00 00 00 00")
            .delay(delayMs)
            .times(0);
}

} // namespace VelomirTest
