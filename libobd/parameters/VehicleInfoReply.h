#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Obd {

class ObdParameter;

// Pieces of the mode 09 replies that several infotypes share.

// The bytes from begin to end without their 00 bytes, wherever they stand (padding, and the gaps some ECUs
// leave between characters); every other byte is kept as it came, control bytes included.
std::string withoutZeroBytes(std::vector<unsigned char>::const_iterator begin,
                             std::vector<unsigned char>::const_iterator end);

// The items that byte 2 of a CAN reply counts, itemBytes each:
//
//     49 06 02 12 34 AB CD 00 00 00 01
//           ^^ n = 2 items   ^^^^^^^^^^^ item 1 at offset 7
//
// The offset of every item the reply holds, in order; for each counted item that it does not hold, the
// LL_ERROR record "Invalid number of data bytes: " followed by the reply length, written under file and line.
// Bytes after the n-th item are not read.
std::vector<std::size_t> countedItems(const std::vector<unsigned char> &response, std::size_t itemBytes,
                                      const char *file, int line);

// How many of the 7-byte non-CAN messages of a reply, from the first one on, begin with the signature (the
// parameter's matchesSignature). At the first that does not, the LL_ERROR record "Invalid data received" is
// written under file and line and the count stops. The messages' numbers are not looked at.
std::size_t signedMessages(const ObdParameter &parameter, const std::vector<unsigned char> &signature,
                           const std::vector<unsigned char> &response, const char *file, int line);

} // namespace Obd
