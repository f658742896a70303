/*
 * Builds byte sequences of mode 09 replies and prints them as adapter lines, so a test can state
 * its data once and get it in either transport's shape. withText, paddedCalid and counterFields
 * produce plain data. For non-CAN cars, numberedMessages or messagesInOrder cuts that data into
 * seven-byte messages joined in one Bytes, which kLineLines splits again. canFrames instead takes
 * one whole message and does the segmentation itself. Both printers finish through hexLine.
 */
#include "tests/libobd/parameters/ModeNineReplies.h"

#include <algorithm>
#include <cstdio>

namespace VelomirTest {

namespace {

const std::size_t dataBytes = 4;
// Three head bytes (49, infotype, number) plus dataBytes of data. kLineLines cuts at this length,
// so it has to change together with message().
const std::size_t messageBytes = 7;

// Takes four bytes starting at index at. With 17 bytes of data and at = 16, one byte is real and
// three are filled in.
Bytes message(unsigned char infoType, unsigned number, const Bytes &data, std::size_t at)
{
    Bytes out { 0x49, infoType, static_cast<unsigned char>(number) };
    for (std::size_t i = at; i < at + dataBytes; ++i)
        out.push_back(i < data.size() ? data[i] : 0x00);
    return out;
}

} // namespace

Bytes withText(Bytes head, const std::string &text)
{
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

Bytes paddedCalid(const std::string &text)
{
    Bytes out = withText({}, text);
    // resize also cuts a longer text, so the result has 16 bytes either way.
    out.resize(16, 0x00);
    return out;
}

Bytes counterFields(const std::vector<unsigned> &values)
{
    Bytes out;
    for (unsigned value : values) {
        // 0x1234 becomes 12 34. Bits above the lower 16 are dropped.
        out.push_back(static_cast<unsigned char>(value >> 8));
        out.push_back(static_cast<unsigned char>(value));
    }
    return out;
}

Bytes numberedMessages(unsigned char infoType, const Bytes &data, unsigned firstNumber)
{
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += dataBytes) {
        const Bytes next = message(infoType, firstNumber + static_cast<unsigned>(at / dataBytes), data, at);
        out.insert(out.end(), next.begin(), next.end());
    }
    return out;
}

Bytes messagesInOrder(unsigned char infoType, const Bytes &data, const std::vector<unsigned> &numbers)
{
    // Rounds up, so 17 bytes count as (17 + 3) / 4 = 5 messages.
    const std::size_t count = (data.size() + dataBytes - 1) / dataBytes;
    Bytes out;
    for (unsigned number : numbers) {
        const bool inRange = number >= 1 && number <= count;
        // The range test also keeps number 0 away from the subtraction, which would wrap around in
        // unsigned arithmetic.
        const Bytes next = message(infoType, number, inRange ? data : Bytes(), (inRange ? number - 1 : 0) * dataBytes);
        out.insert(out.end(), next.begin(), next.end());
    }
    return out;
}

std::vector<std::string> canFrames(const std::string &id, const Bytes &message)
{
    std::vector<std::string> frames;
    const auto frame = [&](Bytes pci, std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            pci.push_back(i < message.size() ? message[i] : 0x00);
        frames.push_back(id + " " + hexLine(pci));
    };
    if (message.size() <= 7) {
        frame({ static_cast<unsigned char>(message.size()) }, 0, 7);
        return frames;
    }
    // 10 14: first frame (high nibble 1) of a 12-bit length, then the first six bytes.
    frame({ static_cast<unsigned char>(0x10 | (message.size() >> 8)), static_cast<unsigned char>(message.size()) }, 0,
          6);
    // 21, 22, ... 2F, 20, 21: consecutive frames of seven bytes, their number counting modulo 16.
    unsigned number = 1;
    // A 20-byte message has bytes 0-5 in the first frame, 6-12 in frame 21 and 13-19 in frame 22.
    for (std::size_t at = 6; at < message.size(); at += 7, ++number)
        frame({ static_cast<unsigned char>(0x20 | (number & 0x0F)) }, at, 7);
    return frames;
}

std::vector<std::string> kLineLines(const Bytes &header, const Bytes &messages)
{
    std::vector<std::string> lines;
    // A remainder shorter than seven bytes gets no line.
    for (std::size_t at = 0; at + messageBytes <= messages.size(); at += messageBytes) {
        Bytes line = header;
        line.insert(line.end(), messages.begin() + static_cast<std::ptrdiff_t>(at),
                    messages.begin() + static_cast<std::ptrdiff_t>(at + messageBytes));
        unsigned sum = 0;
        // The header counts too: 48 6B 10 49 02 01 00 00 00 31 adds up to 0x140, so the checksum
        // is 40.
        for (unsigned char byte : line)
            sum += byte;
        line.push_back(static_cast<unsigned char>(sum));
        lines.push_back(hexLine(line));
    }
    return lines;
}

std::string hexLine(const Bytes &bytes)
{
    std::string text;
    for (unsigned char byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        if (!text.empty())
            text += ' ';
        text += digits;
    }
    return text;
}

} // namespace VelomirTest
