#pragma once

#include <cstddef>
#include <vector>

namespace Obd {

class ObdParameter;

// Puts together the data of the numbered messages in which the non-CAN protocols carry a long mode 09 item
// (ECU name, VIN, one CALID), four data bytes each:
//
//     49 02 02 47 31 4A 43 | 49 02 01 00 00 00 31 | ...
//     ^^^^^ signature
//           ^^ number s: its data go to bytes (s - first) * 4 to (s - first) * 4 + 3 of the item
//
// The messages may come in any order. A number outside first to first + messages - 1 has no place in the
// buffer, and a number that came before would overwrite the data it brought: both are refused, so nothing is
// written outside the buffer or over what was placed. The reply holds as many messages as the item has places,
// so a number is missing exactly when another one is refused.
//
// Threads: no lock; a local of one decode.
class NumberedMessages
{
public:
    // 49 infotype s d0 d1 d2 d3.
    static const std::size_t messageBytes = 7;

    // An item of `messages` messages numbered from firstNumber up, all of its bytes 00.
    NumberedMessages(unsigned firstNumber, std::size_t messages);

    // Reads the item's messages from response at offset (which must hold them all), in reply order, and places
    // each. The first message that does not begin with the signature (the parameter's matchesSignature) or whose
    // number is refused ends the read with the LL_ERROR record "Invalid data received", "Invalid message
    // number: " or "Repeated message number: " followed by the number, written under file and line (the
    // decoding class's); later messages are not read. True when every message was placed.
    bool read(const ObdParameter &parameter, const std::vector<unsigned char> &signature,
              const std::vector<unsigned char> &response, std::size_t offset, const char *file, int line);

    // The item's bytes: what was placed, 00 elsewhere.
    const std::vector<unsigned char> &data() const;

private:
    unsigned firstNumber_;
    std::vector<bool> placed_;
    std::vector<unsigned char> data_;
};

} // namespace Obd
