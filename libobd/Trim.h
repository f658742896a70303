#pragma once

#include <string>

namespace Obd {

// Removes white space at the end and then at the start of text, in place.
std::string &trim(std::string &text);

} // namespace Obd
