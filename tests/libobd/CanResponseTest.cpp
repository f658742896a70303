/*
 * Feeds CAN frames one by one to a CanResponse and checks how it rebuilds a message from single,
 * first and consecutive frames. Each parse() must return the number of input bytes the frame takes
 * up, filler included, or -1 for a frame it refuses. After the last frame payload() tells whether
 * a whole message is there and hands it out. A table drives one parameterised test through
 * padding, truncation, ordering and restarts, while a separate test builds a message long enough
 * for the sequence number to wrap. Some refusals are also checked through the shared trace.
 */
#include "libobd/CanResponse.h"
#include "libobd/LogLevel.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::CanResponse;
using VelomirTest::TraceCapture;

namespace {

// One frame as the transporter hands it over: the frame and whatever follows it in the reply.
struct Feed
{
    Bytes bytes;
    // Return value expected from parse(). For 06 41 00 BE 3F A8 13 00 it is 8: one length byte,
    // six of payload and one of filler. For 03 41 0D 00 7E 90 34 it is 4, because the next frame
    // starts there.
    int occupied;
};

struct ReassemblyCase
{
    const char *name;
    std::vector<Feed> feeds;
    // Result wanted from payload() after the last feed. It can be true although a feed was
    // refused: a stray consecutive frame after a single frame leaves the finished message in
    // place.
    bool complete;
    // Compared only when complete is true; the incomplete cases leave it empty.
    Bytes payload;
    // A DEBUG record the reassembly must have written; empty for none.
    const char *record;
};

class CanReassembly : public testing::TestWithParam<ReassemblyCase>
{
protected:
    // The trace is one instance for the whole process, so a record left by an earlier case could
    // otherwise satisfy the check of this one.
    void SetUp() override { TraceCapture::instance().clear(); }
};

// All feeds go into the same response object, so the outcome of a frame depends on those before
// it.
TEST_P(CanReassembly, FramesBecomeOneMessage)
{
    CanResponse response(Obd::PROTOCOL_ISO_15765_4_11BIT);
    for (const Feed &feed : GetParam().feeds)
        EXPECT_EQ(response.parse(feed.bytes), feed.occupied);
    // The marker byte shows two things: a failing payload() must leave the caller's vector alone,
    // and a successful one must replace its content instead of appending to it.
    Bytes out { 0xEE };
    EXPECT_EQ(response.payload(out), GetParam().complete);
    EXPECT_EQ(out, GetParam().complete ? GetParam().payload : Bytes { 0xEE });
    // Reads the first character to see whether a record is wanted, so the pointer must not be null
    // even in cases that want none.
    if (*GetParam().record) {
        EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_DEBUG, GetParam().record))
                << testing::PrintToString(TraceCapture::instance().messages());
    }
}

// The 20-byte answer 49 02 01 31 47 31 32 33 ... in a first frame and two consecutive frames.
const Bytes ff20 { 0x10, 0x14, 0x49, 0x02, 0x01, 0x31, 0x47, 0x31 };
// The low nibble of the first byte is the sequence number, here 1; the seven bytes after it fill
// positions 6 to 12 of the message.
const Bytes cf1 { 0x21, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38 };
// Sequence number 2, positions 13 to 19. 6 + 7 + 7 = 20, so the message ends here without filler.
const Bytes cf2 { 0x22, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46 };
// The three frames joined without their control bytes: two are removed from the first frame and
// one from each consecutive frame.
const Bytes message20 { 0x49, 0x02, 0x01, 0x31, 0x47, 0x31, 0x32, 0x33, 0x34, 0x35,
                        0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46 };

// In the 17-byte cases the first frame brings 6 bytes and the next 7, which leaves 4 for the last.
// That frame is refused when it holds just those 4, and its surplus is dropped when it is full. A
// wrong sequence number abandons the message, so in the out-of-order case frame 1 is refused too
// when it comes late.
INSTANTIATE_TEST_SUITE_P(
        Frames, CanReassembly,
        testing::Values(ReassemblyCase { "single_frame_padded",
                                         { { { 0x06, 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13, 0x00 }, 8 } },
                                         true,
                                         { 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13 },
                                         "" },
                        // The next frame's identifier 7E9 follows at once: it is not filler.
                        ReassemblyCase { "single_frame_unpadded_before_next_id",
                                         { { { 0x03, 0x41, 0x0D, 0x00, 0x7E, 0x90, 0x34 }, 4 } },
                                         true,
                                         { 0x41, 0x0D, 0x00 },
                                         "" },
                        ReassemblyCase { "single_frame_aa_filler",
                                         { { { 0x02, 0x41, 0x0D, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA }, 8 } },
                                         true,
                                         { 0x41, 0x0D },
                                         "" },
                        ReassemblyCase { "single_frame_stops_at_a_data_byte",
                                         { { { 0x02, 0x41, 0x0D, 0x55, 0x00, 0x00 }, 3 } },
                                         true,
                                         { 0x41, 0x0D },
                                         "" },
                        ReassemblyCase { "single_frame_shorter_than_its_length",
                                         { { { 0x06, 0x41, 0x00 }, -1 } },
                                         false,
                                         {},
                                         "Not enough data" },
                        ReassemblyCase { "second_single_frame_replaces_the_first",
                                         { { { 0x02, 0x41, 0x0D }, 3 }, { { 0x02, 0x41, 0x0C }, 3 } },
                                         true,
                                         { 0x41, 0x0C },
                                         "" },
                        ReassemblyCase { "first_and_two_consecutive_frames",
                                         { { ff20, 8 }, { cf1, 8 }, { cf2, 8 } },
                                         true,
                                         message20,
                                         "" },
                        ReassemblyCase { "first_frame_alone_is_incomplete", { { ff20, 8 } }, false, {}, "" },
                        ReassemblyCase { "last_consecutive_frame_carries_fewer_bytes",
                                         { { { 0x10, 0x11, 1, 2, 3, 4, 5, 6 }, 8 },
                                           { { 0x21, 7, 8, 9, 10, 11, 12, 13 }, 8 },
                                           { { 0x22, 14, 15, 16, 17, 0, 0, 0 }, 8 } },
                                         true,
                                         { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 },
                                         "Last CF. Expecting only 4 bytes of payload but frame size to be 7 bytes" },
                        ReassemblyCase { "last_consecutive_frame_without_padding",
                                         { { { 0x10, 0x11, 1, 2, 3, 4, 5, 6 }, 8 },
                                           { { 0x21, 7, 8, 9, 10, 11, 12, 13 }, 8 },
                                           { { 0x22, 14, 15, 16, 17 }, -1 } },
                                         false,
                                         {},
                                         "Not enough data" },
                        ReassemblyCase { "consecutive_frame_before_first_frame",
                                         { { cf1, -1 } },
                                         false,
                                         {},
                                         "Consecutive frame received before FF" },
                        ReassemblyCase { "consecutive_frame_after_a_single_frame",
                                         { { { 0x02, 0x41, 0x0D }, 3 }, { cf1, -1 } },
                                         true,
                                         { 0x41, 0x0D },
                                         "Consecutive frame received before FF" },
                        ReassemblyCase { "first_frame_of_seven_bytes",
                                         { { { 0x10, 0x14, 0x49, 0x02, 0x01, 0x31, 0x47 }, -1 } },
                                         false,
                                         {},
                                         "Not enough data" },
                        // It would carry six bytes of a five-byte message.
                        ReassemblyCase { "first_frame_announcing_fewer_bytes_than_it_carries",
                                         { { { 0x10, 0x05, 1, 2, 3, 4, 5, 6 }, -1 } },
                                         false,
                                         {},
                                         "Invalid first frame length: 5" },
                        // Placed twice, the second copy would have completed the message with seven zero bytes.
                        ReassemblyCase { "duplicate_consecutive_frame",
                                         { { ff20, 8 }, { cf1, 8 }, { cf1, -1 } },
                                         false,
                                         {},
                                         "Unexpected consecutive frame 1, expected 2" },
                        ReassemblyCase { "consecutive_frames_out_of_order",
                                         { { ff20, 8 }, { cf2, -1 }, { cf1, -1 } },
                                         false,
                                         {},
                                         "Unexpected consecutive frame 2, expected 1" },
                        ReassemblyCase { "first_frame_restarts_the_message",
                                         { { ff20, 8 }, { cf1, 8 }, { ff20, 8 }, { cf1, 8 }, { cf2, 8 } },
                                         true,
                                         message20,
                                         "" },
                        ReassemblyCase {
                                "flow_control_frame", { { { 0x30, 0x00, 0x00, 0, 0, 0, 0, 0 }, -1 } }, false, {}, "" },
                        ReassemblyCase { "empty_input", { { {}, -1 } }, false, {}, "Failed to get CAN frame type" }),
        [](const testing::TestParamInfo<ReassemblyCase> &info) { return std::string(info.param.name); });

// 130 bytes: a first frame and eighteen consecutive frames numbered 1 .. 15, 0, 1, 2.
TEST(CanReassemblyLong, SequenceNumbersWrapAfterFifteen)
{
    // The values run from 1 to 130, so none is zero and filler taken for payload would show in the
    // comparison.
    Bytes message(130);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<unsigned char>(i + 1);
    CanResponse response(Obd::PROTOCOL_ISO_15765_4_11BIT);
    Bytes first(8);
    // The length 130 is 0x082. Its high nibble, 0, shares this byte with the frame type 1, and the
    // low eight bits, 0x82, fill the next one.
    first[0] = 0x10;
    first[1] = 0x82;
    std::copy(message.begin(), message.begin() + 6, first.begin() + 2);
    ASSERT_EQ(response.parse(first), 8);
    std::size_t offset = 6;
    // The first frame leaves 124 bytes, and 124 / 7 rounded up is 18 frames.
    for (unsigned k = 1; k <= 18; ++k) {
        // The number keeps only four bits: k = 15 gives 0x2F, k = 16 gives 0x20 and k = 17 gives
        // 0x21.
        Bytes frame { static_cast<unsigned char>(0x20 | (k & 0x0F)) };
        // Frame 18 starts at offset 6 + 17 * 7 = 125, so it holds the last five bytes and two of
        // filler.
        for (std::size_t i = 0; i < 7; ++i)
            frame.push_back(offset + i < message.size() ? message[offset + i] : 0x00);
        ASSERT_EQ(response.parse(frame), 8) << "frame " << k;
        offset += 7;
        Bytes out;
        // Asked after every frame, so that a message reported complete too early fails at the
        // frame where it happens.
        EXPECT_EQ(response.payload(out), k == 18) << "frame " << k;
    }
    Bytes out;
    ASSERT_TRUE(response.payload(out));
    EXPECT_EQ(out, message);
}

} // namespace
