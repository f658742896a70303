#pragma once

#include "libobd/Protocol.h"

#include <map>
#include <vector>

namespace Obd {

class IObdProxy;
class ObdParameter;

// Upper-case hexadecimal digits, two per byte, no separators: 0A FF -> "0AFF".
std::vector<unsigned char> bytesToHex(const std::vector<unsigned char> &bytes);
// The reverse, pair by pair from the start: in each pair leading blanks are skipped and reading stops at the
// first character that is not a hexadecimal digit (either case); a pair without a digit gives 0, an odd last
// character is ignored. "7E8" -> 7E.
std::vector<unsigned char> hexToBytes(const std::vector<unsigned char> &hexText);

// Splits the reply of one exchange per answering ECU: ECU id -> the bytes that go to the parameter. The reply is
// as the driver's line-keeping exchange gives it (IScantool::transactLines): the adapter's characters without
// blanks, each line ended by CR or LF. With headers on each line is one CAN frame or one K-line/J1850 message:
//
//     CAN 11-bit   7E8 06 41 00 BE 3F A8 13 55        ECU 0x7E8: 41 00 BE 3F A8 13 (single frame of 6 bytes;
//                                                     the rest of its line is padding, whatever its value)
//     CAN 29-bit   18DAF110 06 41 00 88 18 00 10      ECU 0x18DAF110: 41 00 88 18 00 10
//     ISO 14230-4  83 F1 10 41 00 01 C6               ECU 0x10: 41 00 01 (length 0x83 & 0x3F, checksum dropped)
//     ISO 9141-2   48 6B 10 43 48 6B 00 00 00 00 B9   ECU 0x10: 43 48 6B 00 00 00 00 (the line is the message:
//                                                     header, data, checksum dropped)
//     headers off  41 00 BE 3F A8 13                  ECU 0: every line's bytes, one after another
//
// ISO 15765-2 multi-frame messages are reassembled per identifier by CanResponse, also when the frames of
// several ECUs are interleaved. A line longer than any one frame or message holds several run together (a
// reply without line ends); they are told apart by the filler bytes and the repeated headers, as the comments
// in the source show. The status lines "SEARCHING..." and "BUS INIT: ...OK" are left out, and a reply of
// nothing else gives an empty map.
//
// False when the reply cannot be split, on protocol 5 with headers on, or when a CAN message is incomplete;
// messages then holds only what may still be handed over: on CAN the complete messages of the ECUs below the
// first incomplete one, otherwise nothing.
bool splitReply(Protocol protocol, bool headersOn, const std::vector<unsigned char> &reply,
                std::map<unsigned int, std::vector<unsigned char>> &messages);

// Runs one request of one parameter on the proxy's adapter: the request out as hex text, the reply back with
// its line ends, split by splitReply, and each ECU's bytes handed to the parameter, in ascending ECU id.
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
};

} // namespace Obd
