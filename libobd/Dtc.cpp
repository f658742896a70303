/*
 * Turns the two bytes of a trouble code into text and joins it with the description and system
 * that DtcReader finds for that text. The setters and the code constructor look nothing up;
 * fromBytes fills all three texts together.
 */
#include "libobd/Dtc.h"

#include "libobd/DtcReader.h"

namespace Obd {

const char *const dtcPrefixes[16] = {
    "P0", "P1", "P2", "P3", "C0", "C1", "C2", "C3", "B0", "B1", "B2", "B3", "U0", "U1", "U2", "U3",
};

Dtc::Dtc() = default;

Dtc::Dtc(const std::string &code)
    : code_(code)
{ }

Dtc::~Dtc() = default;

std::string Dtc::code() const
{
    return code_;
}

std::string Dtc::description() const
{
    return description_;
}

std::string Dtc::system() const
{
    return system_;
}

void Dtc::setCode(const std::string &code)
{
    code_ = code;
}

void Dtc::setDescription(const std::string &description)
{
    description_ = description;
}

void Dtc::setSystem(const std::string &system)
{
    system_ = system;
}

std::string Dtc::codeText(unsigned char a, unsigned char b)
{
    static const char hex[] = "0123456789ABCDEF";
    // 0xC1 0x23: index 12 gives "U0", then '1', '2' and '3' make "U0123".
    std::string code = dtcPrefixes[a >> 4];
    code += hex[a & 0x0F];
    code += hex[b >> 4];
    code += hex[b & 0x0F];
    return code;
}

bool Dtc::isFiller(unsigned char a, unsigned char b)
{
    return a == 0x00 && b == 0x00;
}

// Does not test for the filler: 00 00 would come back as "P0000".
Dtc Dtc::fromBytes(unsigned char a, unsigned char b)
{
    const DtcReader &reader = DtcReader::instance();
    Dtc dtc(codeText(a, b));
    dtc.setDescription(reader.description(dtc.code_));
    dtc.setSystem(reader.system(dtc.code_));
    return dtc;
}

} // namespace Obd
