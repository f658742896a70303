#pragma once

#include "tests/support/ElmScript.h"

namespace VelomirTest {

// Simulator scripts of whole vehicles: what each answers to the requests of the OBD proxy's set-up, as the
// adapter prints it with headers off (the first "0100") and on (everything after ATH1). Requests a vehicle
// does not support are left to the simulator's "NO DATA". Each function's comment lists what its ECUs report.
struct VehicleScripts
{
    // ISO 15765-4 CAN 11-bit, ECU 0x7E8: PIDs 01 04 05 0C 0D 11 1C 20, 21; freeze-frame PID 02; MIDs 01 02 20,
    // 21, with test results for 01, 02 and 21 (multi-frame); infotypes 02 04 06 0A; OBD standard 3; name
    // "ECM" / "EngineControl" in four frames.
    static ElmScript canOneEcu();
    // ISO 15765-4 CAN 11-bit; ECU 0x7E9 answers before 0x7E8. 0x7E8: PIDs 01 04 05 0C 0D 1C, infotypes 02 0A,
    // OBD standard 6, name "ECM" / "EngineControl" in four frames. 0x7E9: PIDs 01 04 05 0C 0D 20, 21 2F,
    // infotype 02, OBD standard 6. Only 0x7E9 reports PID 0x20; 0x7E8 answers the 0x20 range all the same.
    static ElmScript canTwoEcus();
    // ISO 15765-4 CAN 29-bit; ECU 0x18DAF118 answers before 0x18DAF110. 0x18DAF110: PIDs 01 0C 0D 1C,
    // infotypes 02 0A, OBD standard 1, name "PCM1" / "Powertrain" in four frames. 0x18DAF118: PID 01, no
    // mode 09, OBD standard 1.
    static ElmScript can29Bit();
    // ISO 9141-2, ECU 0x10: PIDs 01 04 05 0C 0D 11 13 1C; freeze-frame PID 02; no mode 06; infotype 0A; OBD
    // standard 1; name "ECM" / "EngineControl" in five messages; oxygen sensors B1S1 and B1S2 (PID 0x13);
    // B1S1 TIDs 01-06 20, 21; B1S2 TIDs 01-04. The first answer follows "BUS INIT: ...OK".
    static ElmScript iso9141();
    // ISO 14230-4 (KWP fast), ECUs 0x10 and 0x18. 0x10: PIDs 01 04 05 0C 0D 11 1C 1D, infotype 0A, OBD
    // standard 6, name "ECM" / "EngineControl" in five messages, sensors B1S1 and B2S1 in the four-bank
    // layout (PID 0x1D, B2S1 is bit 0x04), B1S1 TIDs 01-05, B2S1 TIDs 01 02. 0x18: PIDs 01 13 1C, OBD
    // standard 6, sensor B1S1 (PID 0x13), no answer to the TID requests. No modes 02 and 06.
    static ElmScript iso14230();

    // The script with every row answering any number of times, so that the car answers each connection's set-up
    // alike: a row's uses carry over from one link to the next.
    static ElmScript repeatable(ElmScript script);
};

} // namespace VelomirTest
