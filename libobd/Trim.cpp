#include "libobd/Trim.h"

#include <cctype>

namespace Obd {

namespace {

// Bytes from 0x80 up (an adapter at the wrong baud rate sends them) must reach isspace as unsigned values.
bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string &trim(std::string &text)
{
    std::string::size_type end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    text.erase(end);
    std::string::size_type start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    text.erase(0, start);
    return text;
}

} // namespace Obd
