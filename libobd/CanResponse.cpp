/*
 * Reassembles one message from frames handed in one at a time. parse takes the frame type from the
 * first byte and passes the frame to the matching handler, which stores its data in payload_ and
 * returns how many bytes it used up, so the caller can find what follows. The handlers share the
 * expected and received lengths, and payload releases the message only when the two agree. A first
 * frame has to come before its consecutive frames, because it sets the message size and restarts
 * their count.
 */
#include "libobd/CanResponse.h"

#include "libobd/TrLog.h"

#include <algorithm>

namespace Obd {

namespace {

bool isFiller(unsigned char byte)
{
    return byte == 0x00 || byte == 0xAA || byte == 0xFF;
}

// A classic CAN frame: the PCI byte and seven data bytes.
const std::size_t frameBytes = 8;
// What a first frame carries after its two PCI bytes, and what each consecutive frame adds.
const std::uint32_t firstFrameData = 6;
const std::uint32_t consecutiveFrameData = 7;

} // namespace

CanResponse::CanResponse(Protocol protocol)
    : protocol_(protocol)
    , frameType_(FT_SINGLE)
    , expectedLength_(0)
    , receivedLength_(0)
    , started_(false)
    , multiFrame_(false)
    , consecutiveFrames_(0)
{ }

CanResponse::~CanResponse() = default;

int CanResponse::parse(const std::vector<unsigned char> &frame)
{
    if (!readFrameType(frame)) {
        OBD_TRACE(LL_DEBUG) << "Failed to get CAN frame type";
        return -1;
    }
    switch (frameType_) {
    case FT_SINGLE:
        return parseSingleFrame(frame);
    case FT_FIRST:
        return parseFirstFrame(frame);
    case FT_CONSECUTIVE:
        return parseConsecutiveFrame(frame);
    default:
        return -1;
    }
}

bool CanResponse::payload(std::vector<unsigned char> &out) const
{
    // Both lengths start at 0 and would agree before any frame came, hence the test of started_.
    if (!started_ || receivedLength_ != expectedLength_)
        return false;
    out = payload_;
    return true;
}

bool CanResponse::readFrameType(const std::vector<unsigned char> &frame)
{
    if (frame.empty())
        return false;
    // The upper four bits hold the type: 0x10 gives 1, 0x21 gives 2. Values from 3 to 15 have no
    // handler, and parse rejects them.
    frameType_ = static_cast<FrameType>(frame[0] >> 4);
    return true;
}

int CanResponse::parseSingleFrame(const std::vector<unsigned char> &frame)
{
    // 03 41 0D 00 | AA AA AA AA
    //    ^^^^^^^^   filler up to the eighth byte, when the adapter printed it
    const std::uint32_t length = frame[0] & 0x0F;
    expectedLength_ = length;
    // The subtraction cannot wrap, since readFrameType has already turned away an empty frame.
    if (frame.size() - 1 < length) {
        OBD_TRACE(LL_DEBUG) << "Not enough data";
        return -1;
    }
    payload_.assign(frame.begin() + 1, frame.begin() + 1 + length);
    receivedLength_ = length;
    started_ = true;
    multiFrame_ = false;
    std::size_t position = length + 1;
    if (position > 7 || position >= frame.size())
        return static_cast<int>(position);
    // Filler counts as part of the frame, but only up to the eighth byte. For 03 41 0D 00 AA AA AA
    // AA the position moves from 4 to 8; if the byte at 4 is not filler, 4 is returned and that
    // byte is left to the caller.
    while (position < frameBytes && position < frame.size() && isFiller(frame[position]))
        ++position;
    return static_cast<int>(position);
}

int CanResponse::parseFirstFrame(const std::vector<unsigned char> &frame)
{
    if (frame.size() < frameBytes) {
        OBD_TRACE(LL_DEBUG) << "Not enough data";
        return -1;
    }
    // 10 14 49 02 01 31 47 31
    // ^^^^^ 12-bit length 0x014
    const std::uint32_t length = (std::uint32_t(frame[0] & 0x0F) << 8) | frame[1];
    if (length < firstFrameData) {
        // It would carry more bytes than it announces.
        OBD_TRACE(LL_DEBUG) << "Invalid first frame length: " << length;
        // An earlier message is given up as well: payload now returns false until a new single or
        // first frame is accepted.
        started_ = false;
        multiFrame_ = false;
        return -1;
    }
    expectedLength_ = length;
    // Sized in full at once, so that each consecutive frame can be copied to its own offset
    // without growing the vector.
    payload_.assign(length, 0);
    std::copy(frame.begin() + 2, frame.begin() + frameBytes, payload_.begin());
    receivedLength_ = firstFrameData;
    started_ = true;
    multiFrame_ = true;
    consecutiveFrames_ = 0;
    return static_cast<int>(frameBytes);
}

int CanResponse::parseConsecutiveFrame(const std::vector<unsigned char> &frame)
{
    if (!multiFrame_) {
        OBD_TRACE(LL_DEBUG) << "Consecutive frame received before FF";
        return -1;
    }
    // The k-th consecutive frame after a first frame has sequence number k mod 16 (1 .. 15, 0, 1 ...) and its
    // data at message offset 6 + 7 (k - 1).
    const std::uint32_t index = consecutiveFrames_ + 1;
    const std::uint32_t sequence = frame[0] & 0x0F;
    // Only four bits are sent, so the expected number wraps too: the 16th frame carries 0 and the
    // 17th carries 1.
    if (sequence != (index & 0x0F)) {
        OBD_TRACE(LL_DEBUG) << "Unexpected consecutive frame " << sequence << ", expected " << (index & 0x0F);
        // Later consecutive frames are now refused until another first frame starts a new message.
        multiFrame_ = false;
        return -1;
    }
    const std::uint32_t offset = firstFrameData + consecutiveFrameData * (index - 1);
    if (offset > expectedLength_) {
        OBD_TRACE(LL_DEBUG) << "Not enough data";
        return -1;
    }
    std::uint32_t count = consecutiveFrameData;
    // With an announced length of 10, the first consecutive frame starts at offset 6 and only 4 of
    // its 7 bytes belong to the message. With 20, the second starts at 13 and fits exactly.
    if (offset + count > expectedLength_) {
        count = expectedLength_ - offset;
        OBD_TRACE(LL_DEBUG) << "Last CF. Expecting only " << count << " bytes of payload but frame size to be 7 bytes";
    }
    // This holds for a shortened last frame too, as the return value reports eight bytes used.
    if (frame.size() < frameBytes) {
        OBD_TRACE(LL_DEBUG) << "Not enough data";
        return -1;
    }
    std::copy(frame.begin() + 1, frame.begin() + 1 + count, payload_.begin() + offset);
    // Counts message bytes without the padding, so the sum can meet the announced length exactly:
    // 6 + 7 + 7 = 20.
    receivedLength_ += count;
    consecutiveFrames_ = index;
    return static_cast<int>(frameBytes);
}

} // namespace Obd
