#pragma once

#include "libobd/Protocol.h"

#include <cstdint>
#include <vector>

namespace Obd {

// Rebuilds the message of one ECU from the ISO 15765-2 frames that the adapter printed behind that ECU's CAN
// identifier. The transporter keeps one object per identifier for one exchange, feeds it every frame of the
// identifier in reply order and asks for the payload at the end:
//
//     06 41 00 BE 3F A8 13 00     single frame: PCI 0L, L = 6 message bytes, then filler
//     10 14 49 02 01 31 47 31     first frame: PCI 1H LL, 0x014 = 20 message bytes, the first 6 here
//     21 32 33 34 35 36 37 38     consecutive frame: PCI 2N, N = 1, 2, ... 15, 0, 1 ..., 7 bytes each
//
// A message whose consecutive frames do not follow one another (a gap, a duplicate, one out of order) is
// rejected, never completed with bytes that did not arrive.
//
// Threads: none; one object lives inside one exchange on one thread.
class CanResponse
{
public:
    enum FrameType : std::int32_t { FT_SINGLE = 0, FT_FIRST = 1, FT_CONSECUTIVE = 2 };

    explicit CanResponse(Protocol protocol);
    virtual ~CanResponse();

    // Reads one frame from the front of frame (which may hold further bytes behind it); the number of bytes
    // the frame occupied, or -1 when it is rejected.
    int parse(const std::vector<unsigned char> &frame);
    // A copy of the message when it is complete, else false and out unchanged. A message is complete once its
    // single frame, or its first frame and every consecutive frame, arrived.
    bool payload(std::vector<unsigned char> &out) const;

private:
    bool readFrameType(const std::vector<unsigned char> &frame);
    int parseSingleFrame(const std::vector<unsigned char> &frame);
    int parseFirstFrame(const std::vector<unsigned char> &frame);
    int parseConsecutiveFrame(const std::vector<unsigned char> &frame);

    Protocol protocol_;
    FrameType frameType_;
    std::uint32_t expectedLength_;
    std::uint32_t receivedLength_;
    std::vector<unsigned char> payload_;
    // A single or first frame was accepted: until then there is no message, not even an empty one.
    bool started_;
    // Set by a first frame, cleared by a single frame and by a rejected consecutive frame.
    bool multiFrame_;
    // Consecutive frames placed since the first frame.
    std::uint32_t consecutiveFrames_;
};

} // namespace Obd
