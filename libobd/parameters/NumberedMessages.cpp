/*
 * Copies the four data bytes of each seven-byte message into the place its number gives, so the
 * item comes out in number order whatever the order of the reply. The constructor fixes the number
 * range and fills the item with 00; read then checks and places one message per place, and data
 * hands out the result. A read that fails keeps what it had placed, so the item is complete only
 * after true.
 */
#include "libobd/parameters/NumberedMessages.h"

#include "libobd/LogLevel.h"
#include "libobd/ObdParameter.h"
#include "libobd/TrLog.h"

#include <algorithm>
#include <cassert>

namespace Obd {

namespace {

const std::size_t headerBytes = 3;
const std::size_t dataBytes = NumberedMessages::messageBytes - headerBytes;

} // namespace

NumberedMessages::NumberedMessages(unsigned firstNumber, std::size_t messages)
    : firstNumber_(firstNumber)
    , placed_(messages, false)
    , data_(messages * dataBytes, 0x00)
{ }

bool NumberedMessages::read(const ObdParameter &parameter, const std::vector<unsigned char> &signature,
                            const std::vector<unsigned char> &response, std::size_t offset, const char *file, int line)
{
    assert(offset + placed_.size() * messageBytes <= response.size());
    for (std::size_t slot = 0; slot < placed_.size(); ++slot) {
        const auto begin = response.begin() + static_cast<std::ptrdiff_t>(offset + slot * messageBytes);
        const std::vector<unsigned char> message(begin, begin + static_cast<std::ptrdiff_t>(messageBytes));
        if (!parameter.matchesSignature(signature, message)) {
            TrLog().stream(file, line, LL_ERROR) << "Invalid data received";
            return false;
        }
        const unsigned number = message[2];
        // With firstNumber_ 1 and 5 places, 1 to 5 pass and 6 is refused; 0 stops at the first
        // test, before the unsigned subtraction could wrap.
        if (number < firstNumber_ || number - firstNumber_ >= placed_.size()) {
            TrLog().stream(file, line, LL_ERROR) << "Invalid message number: " << number;
            return false;
        }
        const std::size_t place = number - firstNumber_;
        // The marks outlive the call: after a successful read every place is taken, so another
        // item needs a new object.
        if (placed_[place]) {
            TrLog().stream(file, line, LL_ERROR) << "Repeated message number: " << number;
            return false;
        }
        placed_[place] = true;
        std::copy(message.begin() + headerBytes, message.end(),
                  data_.begin() + static_cast<std::ptrdiff_t>(place * dataBytes));
    }
    return true;
}

const std::vector<unsigned char> &NumberedMessages::data() const
{
    return data_;
}

} // namespace Obd
