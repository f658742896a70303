#pragma once

#include <string>
#include <vector>

namespace Obd {

// The process-wide look-up over the compiled-in DTC description table: a code's description and system, and
// the list of all codes.
//
// Threads: the reader holds no state of its own and looks every code up in the constant table (sorted at
// configure time), so its const operations may run on any number of threads at once, and a decode still
// running on another thread while the process exits reads valid data.
class DtcReader
{
public:
    // The one reader of the process.
    static DtcReader &instance();

    // The table's description of the code (exact, case-sensitive match); "ISO/SAE Reserved" otherwise.
    std::string description(const std::string &code) const;
    // By the code's first character: 'P' "Powertrain", 'B' "Body", 'C' "Chassis", 'U' "Network"; any other
    // character, or an empty code, "Undefined".
    std::string system(const std::string &code) const;
    // Every code of the table in ascending byte order, "B0001" first.
    std::vector<std::string> codes() const;

private:
    DtcReader() = default;
};

} // namespace Obd
