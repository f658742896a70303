#pragma once

#include "libobd/Ecu.h"

#include <map>
#include <string>
#include <vector>

// Replies of the mode 09 vehicle-identity infotypes, built the way the vehicle sends them, for the decode tests
// and the simulated cars, and what the in-use counter accessors make of them.
namespace VelomirTest {

using Bytes = std::vector<unsigned char>;

// The head, then the characters of the text as bytes (a text with 00 bytes is written std::string("A\0B", 3)).
Bytes withText(Bytes head, const std::string &text);

// A CALID's 16 bytes: the text, filled up with 00.
Bytes paddedCalid(const std::string &text);
// In-use counter values as 2-byte fields, most significant byte first.
Bytes counterFields(const std::vector<unsigned> &values);

// The non-CAN messages 49 infotype s d0 d1 d2 d3 that carry the data (four bytes a message; the last message
// filled up with 00), numbered from firstNumber up in data order.
Bytes numberedMessages(unsigned char infoType, const Bytes &data, unsigned firstNumber = 1);
// The same messages, numbered 1 to n, sent in the order of the given numbers: a number given twice sends its
// message twice, a number outside 1 to n sends a message of 00 data with that number.
Bytes messagesInOrder(unsigned char infoType, const Bytes &data, const std::vector<unsigned> &numbers);

// A message of one ISO 15765-2 id as the adapter prints it with headers on, one frame a line, every frame eight
// data bytes (the unused ones 00): "7E8 06 49 06 01 12 34 AB CD" for up to seven bytes, else the first frame
// "7E8 10 14 49 02 01 31 47 31" and the consecutive frames "7E8 21 ...", "7E8 22 ...".
std::vector<std::string> canFrames(const std::string &id, const Bytes &message);
// The 7-byte non-CAN messages of one ECU as the adapter prints them, one message a line: the three header bytes,
// the message and the checksum (the sum of the bytes before it, modulo 256).
std::vector<std::string> kLineLines(const Bytes &header, const Bytes &messages);

// Two-digit upper-case hexadecimal bytes, separated by blanks.
std::string hexLine(const Bytes &bytes);

// Each counter that the in-use performance parameter lists for the ECU, with its value.
template<typename Tracking>
std::map<int, unsigned> counterValues(const Tracking &tracking, const Obd::Ecu &ecu)
{
    std::map<int, unsigned> values;
    for (auto counter : tracking.counters(ecu))
        values[counter] = tracking.counter(ecu, counter);
    return values;
}

} // namespace VelomirTest
