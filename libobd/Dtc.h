#pragma once

#include <string>

namespace Obd {

// One trouble code as three texts: the code ("P0133"), its description from the DTC table (or
// "ISO/SAE Reserved") and its system ("Powertrain", "Chassis", "Body", "Network" or "Undefined").
// A plain value, copied freely between threads.
class Dtc
{
public:
    Dtc();
    explicit Dtc(const std::string &code);
    virtual ~Dtc();

    Dtc(const Dtc &) = default;
    Dtc &operator=(const Dtc &) = default;

    std::string code() const;
    std::string description() const;
    std::string system() const;
    void setCode(const std::string &code);
    void setDescription(const std::string &description);
    void setSystem(const std::string &system);

    // The code text of the two bytes of a trouble code in a reply, as SAE J2012 encodes them:
    //
    //     A = 0x01, B = 0x33 -> "P0133"
    //     A: 0000 0001  top two bits 00 -> 'P', next two 00 -> '0', low nibble 1 -> '1'
    //     B: 0x33 -> "33"
    //
    // Upper-case hexadecimal digits. The pair 00 00 is the filler of empty positions, not a code: callers test
    // isFiller first.
    static std::string codeText(unsigned char a, unsigned char b);
    static bool isFiller(unsigned char a, unsigned char b);
    // The record of the two bytes: its code text, description and system. Every DTC decoder builds its codes
    // with this.
    static Dtc fromBytes(unsigned char a, unsigned char b);

private:
    std::string code_;
    std::string description_;
    std::string system_;
};

// The first two characters of a code, indexed by the high nibble of its first byte: "P0" to "U3".
extern const char *const dtcPrefixes[16];

} // namespace Obd
