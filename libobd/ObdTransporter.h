#pragma once

#include "libobd/Protocol.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Obd {

class CanResponse;
class IObdProxy;
class ObdParameter;

// Upper-case hexadecimal digits, two per byte, no separators: 0A FF -> "0AFF".
std::vector<unsigned char> bytesToHex(const std::vector<unsigned char> &bytes);
// The reverse, pair by pair from the start: in each pair leading blanks are skipped and reading stops at the
// first character that is not a hexadecimal digit (either case); a pair without a digit gives 0, an odd last
// character is ignored. "7E8" -> 7E.
std::vector<unsigned char> hexToBytes(const std::vector<unsigned char> &hexText);

// Runs one request of one parameter on the proxy's adapter and hands the reply to the parameter, split per
// answering ECU:
//
//     CAN 11-bit   7E8 06 41 00 BE 3F A8 13 00        ECU 0x7E8: 41 00 BE 3F A8 13
//     CAN 29-bit   18DAF110 06 41 00 88 18 00 10      ECU 0x18DAF110: 41 00 88 18 00 10
//     ISO 14230-4  83 F1 10 41 00 01 C6               ECU 0x10: 41 00 01 (length 0x83 & 0x3F, checksum dropped)
//     ISO 9141-2   48 6B 10 41 00 BE 3F A8 13 C4      ECU 0x10: 41 00 BE 3F A8 13 (ends where the header
//                                                     repeats, checksum dropped)
//     headers off  41 00 BE 3F A8 13                  ECU 0: the whole reply
//
// ISO 15765-2 multi-frame messages are reassembled by CanResponse. The parameter is called once per ECU, in
// ascending ECU id.
//
// Threads: execute holds the proxy's exchange lock for the whole exchange and keeps no state between calls,
// so any thread may call it; the parameter is used by one thread at a time (its caller's).
class ObdTransporter
{
public:
    enum Result { TR_OK = 0, TR_NO_DATA = 1, TR_ERROR = 2 };

    ObdTransporter();
    virtual ~ObdTransporter();

    // TR_OK when the reply was split and handed to the parameter (whatever the parameter made of it),
    // TR_NO_DATA when the adapter returned nothing, TR_ERROR without an initialised driver, on protocol 5
    // with headers on, or when the reply could not be split. Neither pointer may be null.
    static int execute(IObdProxy *proxy, ObdParameter *parameter);

private:
    // The reply text as a run of characters with a read position; the splitters consume it from the front.
    // frame is the decoding buffer of the frame at the position, kept so that its storage is reused.
    struct Text
    {
        const std::vector<unsigned char> &chars;
        std::size_t position;
        std::vector<unsigned char> frame;
        std::size_t left() const { return chars.size() - position; }
    };

    static bool parseCanResponse(Protocol protocol, const std::vector<unsigned char> &replyText,
                                 ObdParameter *parameter);
    static bool splitCanFrames(Protocol protocol, const std::vector<unsigned char> &replyText,
                               std::map<unsigned int, CanResponse> &responses);
    static bool extractCanId(Protocol protocol, Text &text, unsigned int &ecuId);
    static bool feedCanFrame(Text &text, CanResponse &response);
    static bool parseNonCanResponse(Protocol protocol, const std::vector<unsigned char> &replyText,
                                    ObdParameter *parameter);
    static bool splitKwpMessages(const std::vector<unsigned char> &replyText,
                                 std::map<unsigned int, std::vector<unsigned char>> &messages);
    static bool splitGuessedMessages(const std::vector<unsigned char> &replyText,
                                     std::map<unsigned int, std::vector<unsigned char>> &messages);
};

} // namespace Obd
