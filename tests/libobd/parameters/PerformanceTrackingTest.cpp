/*
 * Checks how the spark and compression tracking parameters decode infotypes 08 and 0B into
 * counters per ECU, and how they name those counters. Small helpers build replies and the matching
 * expected maps from the same running numbers, so counter i is expected to hold i + 1. A table
 * then runs each reply against a new parameter and against one that already holds counters, to
 * show that a decode never mixes old and new values. Further tests cover the accessors, the
 * requests and the names.
 */
#include "libobd/LogLevel.h"
#include "libobd/parameters/PerformanceTrackingCompression.h"
#include "libobd/parameters/PerformanceTrackingSpark.h"
#include "tests/libobd/parameters/ModeNineReplies.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Counters = std::map<int, unsigned>;
using Obd::PerformanceTrackingCompression;
using Obd::PerformanceTrackingSpark;
using VelomirTest::counterFields;
using VelomirTest::counterValues;
using VelomirTest::numberedMessages;
using VelomirTest::TraceCapture;

namespace {

const Obd::Protocol can = Obd::PROTOCOL_ISO_15765_4_29BIT;
// The non-CAN protocol of these tests, J1850 here. It selects the layout of seven-byte messages.
const Obd::Protocol kLine = Obd::PROTOCOL_SAE_J1850;
const int error = Obd::LL_ERROR;

// Lets one table drive both classes. A Kind must travel with the object it made, because held
// casts by it.
enum Kind { SPARK, COMPRESSION };

// The caller owns the new parameter. Whatever is not SPARK becomes a compression parameter.
std::unique_ptr<Obd::ObdParameter> create(Kind kind)
{
    if (kind == SPARK)
        return std::unique_ptr<Obd::ObdParameter>(new PerformanceTrackingSpark());
    return std::unique_ptr<Obd::ObdParameter>(new PerformanceTrackingCompression());
}

// What the accessors give for the ECU.
Counters held(Kind kind, const Obd::ObdParameter &parameter, const Obd::Ecu &ecu)
{
    // An unchecked cast: `kind` must be the one the parameter was created with, otherwise the
    // behaviour is undefined.
    if (kind == SPARK)
        return counterValues(static_cast<const PerformanceTrackingSpark &>(parameter), ecu);
    return counterValues(static_cast<const PerformanceTrackingCompression &>(parameter), ecu);
}

// 49 infotype n, then the values.
Bytes canReply(unsigned char infoType, unsigned char count, const std::vector<unsigned> &values)
{
    Bytes out { 0x49, infoType, count };
    // Each value takes two bytes, high byte first, so sixteen values make a reply of 3 + 32 = 35
    // bytes and twenty make 43. `count` is written as given and need not match the number of
    // values, which lets rows announce more or fewer than they carry.
    const Bytes data = counterFields(values);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Two values per message 49 infotype s A B C D; every message carries the same number s.
Bytes messagesNumbered(unsigned char infoType, const std::vector<unsigned> &values, unsigned char number)
{
    Bytes out = numberedMessages(infoType, counterFields(values));
    // A message is seven bytes long and its number is the third, so the loop touches offsets 2, 9,
    // 16 and so on.
    for (std::size_t at = 2; at < out.size(); at += 7)
        out[at] = number;
    return out;
}

// The values 1 to `last`, the sending side of firstCounters.
std::vector<unsigned> oneTo(unsigned last)
{
    std::vector<unsigned> values;
    for (unsigned value = 1; value <= last; ++value)
        values.push_back(value);
    return values;
}

// The map expected when oneTo values are decoded by position: firstCounters(4) is 0 to 1, 1 to 2,
// 2 to 3 and 3 to 4.
Counters firstCounters(std::size_t count)
{
    Counters out;
    for (std::size_t i = 0; i < count; ++i)
        out[static_cast<int>(i)] = static_cast<unsigned>(i + 1);
    return out;
}

// Takes the map by value, so the caller's stays whole. It describes a table in which one counter
// was sent as zero and therefore is not held.
Counters without(Counters counters, int counter)
{
    counters.erase(counter);
    return counters;
}

// Works on its own copy. The reply must not be empty, as pop_back on an empty vector is undefined.
Bytes withoutLastByte(Bytes reply)
{
    reply.pop_back();
    return reply;
}

// Overwrites one byte in a copy. `at` must lie inside the reply, since the index is not checked.
Bytes withByte(Bytes reply, std::size_t at, unsigned char value)
{
    reply[at] = value;
    return reply;
}

// What a decode leaves for an ECU that had counters before.
enum Outcome {
    NEW_TABLE,   // the counters of this reply (none for an empty table)
    NO_COUNTERS, // none: the ECU has no entry
    EARLIER_KEPT // the reply never reached the decode
};

struct TrackingCase
{
    const char *name;
    Kind kind;
    Obd::Protocol protocol;
    Bytes reply;
    // What parseResponse returns, independent of `outcome`: a K-line reply that breaks off at a
    // wrong message returns false and still leaves a new table.
    bool result;
    Outcome outcome;
    // Read only for NEW_TABLE. In the other two outcomes the test supplies the expectation itself,
    // so these rows leave it empty.
    Counters counters;
    // Error text that must be logged exactly once by the first parse.
    const char *record;
};

class PerformanceTrackingDecode : public testing::TestWithParam<TrackingCase>
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
};

TEST_P(PerformanceTrackingDecode, EveryDecodeStartsAfresh)
{
    const TrackingCase &c = GetParam();
    // A 29-bit CAN id; the log shows it in decimal as 417001744. The non-CAN rows use it as well,
    // since it is only a key here.
    const Obd::Ecu ecu(0x18DAF110, c.protocol, "");
    const bool newTable = c.outcome == NEW_TABLE;

    std::unique_ptr<Obd::ObdParameter> fresh = create(c.kind);
    EXPECT_EQ(fresh->parseResponse(c.protocol, ecu.id(), c.reply), c.result);
    // Runs before the second parameter is made, so the count covers a single parse of the reply.
    // With no text given, that parse must log no error.
    if (*c.record) {
        EXPECT_EQ(TraceCapture::instance().count(error, c.record), 1u)
                << testing::PrintToString(TraceCapture::instance().messages());
    } else {
        EXPECT_TRUE(TraceCapture::instance().messages(error).empty());
    }
    // Besides comparing the counters, this lookup writes the warning that the next check searches
    // for, so the two must stay in this order.
    EXPECT_EQ(held(c.kind, *fresh, ecu), newTable ? c.counters : Counters());
    // Tells an empty table from a missing entry, which look alike as maps. A reply that announces
    // zero counters leaves an entry and no warning; one refused for its length leaves none.
    EXPECT_EQ(TraceCapture::instance().contains(Obd::LL_WARN, "invalid ECU id 417001744"), !newTable);

    std::unique_ptr<Obd::ObdParameter> known = create(c.kind);
    const unsigned char infoType = c.kind == SPARK ? 0x08 : 0x0B;
    // The shortest accepted reply in either layout, 35 bytes on CAN and one seven-byte message
    // otherwise. A value of 7 left behind would show: in the row with a zero counter, counter 3
    // would still be present if the old table were merged instead of dropped.
    const Bytes earlier = Obd::isCanProtocol(c.protocol) ? canReply(infoType, 16, std::vector<unsigned>(16, 7))
                                                         : numberedMessages(infoType, counterFields({ 7, 7 }));
    ASSERT_TRUE(known->parseResponse(c.protocol, ecu.id(), earlier));
    const Counters earlierCounters = held(c.kind, *known, ecu);
    // Keeps the comparison below meaningful: with nothing stored beforehand, EARLIER_KEPT and
    // NO_COUNTERS could not be told apart.
    ASSERT_FALSE(earlierCounters.empty());
    // The return value was already checked on the fresh parameter; only the effect on the stored
    // counters matters here.
    known->parseResponse(c.protocol, ecu.id(), c.reply);
    // This is where EARLIER_KEPT and NO_COUNTERS part: a wrong infotype leaves the old counters
    // alone, whereas a wrong length discards them.
    const Counters expected = c.outcome == EARLIER_KEPT ? earlierCounters : newTable ? c.counters : Counters();
    EXPECT_EQ(held(c.kind, *known, ecu), expected);
}

// On CAN the count byte sets how many values are read. If it announces 20 and only 16 are there,
// the 35 bytes are decoded and an error is logged; 34 bytes are below the minimum and refused. In
// the other layout counters follow from position alone, so ten messages all numbered 3 still fill
// counters 0 to 19. The offset 2 * 7 + 1 is the infotype byte of the third message; the two
// messages before it give the four counters expected.
INSTANTIATE_TEST_SUITE_P(
        Replies, PerformanceTrackingDecode,
        testing::Values(
                TrackingCase { "can_twenty_counters", SPARK, can, canReply(0x08, 0x14, oneTo(20)), true, NEW_TABLE,
                               firstCounters(20), "" },
                TrackingCase { "can_most_significant_byte_first",
                               SPARK,
                               can,
                               canReply(0x08, 0x10, { 0x1234, 0xFFFF, 0x0100, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }),
                               true,
                               NEW_TABLE,
                               { { 0, 0x1234 },
                                 { 1, 0xFFFF },
                                 { 2, 0x0100 },
                                 { 3, 1 },
                                 { 4, 1 },
                                 { 5, 1 },
                                 { 6, 1 },
                                 { 7, 1 },
                                 { 8, 1 },
                                 { 9, 1 },
                                 { 10, 1 },
                                 { 11, 1 },
                                 { 12, 1 },
                                 { 13, 1 },
                                 { 14, 1 },
                                 { 15, 1 } },
                               "" },
                TrackingCase {
                        "can_zero_counter_not_kept", SPARK, can,
                        canReply(0x08, 0x14, { 1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 }),
                        true, NEW_TABLE, without(firstCounters(20), 3), "" },
                TrackingCase { "can_announces_twenty_carries_sixteen", SPARK, can, canReply(0x08, 0x14, oneTo(16)),
                               true, NEW_TABLE, firstCounters(16), "Invalid number of data bytes: 35" },
                TrackingCase { "can_no_counters_announced",
                               SPARK,
                               can,
                               canReply(0x08, 0x00, oneTo(20)),
                               true,
                               NEW_TABLE,
                               {},
                               "" },
                TrackingCase { "can_34_bytes",
                               SPARK,
                               can,
                               withoutLastByte(canReply(0x08, 0x14, oneTo(16))),
                               false,
                               NO_COUNTERS,
                               {},
                               "Invalid number of data bytes: 34" },
                TrackingCase { "can_reply_of_another_infotype",
                               SPARK,
                               can,
                               canReply(0x0B, 0x14, oneTo(20)),
                               false,
                               EARLIER_KEPT,
                               {},
                               "Signature mismatch" },
                TrackingCase { "can_compression_counters_beyond_the_names", COMPRESSION, can,
                               canReply(0x0B, 0x14, oneTo(20)), true, NEW_TABLE, firstCounters(20), "" },
                TrackingCase { "kline_ten_messages_by_position", SPARK, kLine, messagesNumbered(0x08, oneTo(20), 3),
                               true, NEW_TABLE, firstCounters(20), "" },
                TrackingCase { "kline_compression_nine_messages", COMPRESSION, kLine,
                               messagesNumbered(0x0B, oneTo(18), 1), true, NEW_TABLE, firstCounters(18), "" },
                TrackingCase { "kline_third_message_of_another_infotype", SPARK, kLine,
                               withByte(messagesNumbered(0x08, oneTo(20), 1), 2 * 7 + 1, 0x09), false, NEW_TABLE,
                               firstCounters(4), "Invalid data received" },
                TrackingCase { "kline_69_bytes",
                               SPARK,
                               kLine,
                               withoutLastByte(messagesNumbered(0x08, oneTo(20), 1)),
                               false,
                               NO_COUNTERS,
                               {},
                               "Invalid number of data bytes: 69" }),
        [](const testing::TestParamInfo<TrackingCase> &info) { return std::string(info.param.name); });

class PerformanceTrackingAccess : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
};

TEST_F(PerformanceTrackingAccess, CounterNotHeldOrEcuNotKnown)
{
    PerformanceTrackingSpark spark;
    const Obd::Ecu ecu(0x7E8, can, "");
    ASSERT_TRUE(spark.parseResponse(can, 0x7E8, canReply(0x08, 0x14, { 1,  2,  3,  0,  5,  6,  7,  8,  9,  10,
                                                                       11, 12, 13, 14, 15, 16, 17, 18, 19, 20 })));
    // The second value sent, at position 1.
    EXPECT_EQ(spark.counter(ecu, PerformanceTrackingSpark::SC_IGNCNTR), 2u);
    // Position 3 was sent as zero and is not held, so the accessor gives 0 and logs a warning. A
    // caller cannot tell from the number alone whether a counter was sent as zero or was absent.
    EXPECT_EQ(spark.counter(ecu, PerformanceTrackingSpark::SC_CATCOND1), 0u);
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_WARN, "Invalid counter: 3"));
    EXPECT_EQ(spark.counter(ecu, static_cast<PerformanceTrackingSpark::SparkCounter>(-1)), 0u);
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_WARN, "Invalid counter: -1"));

    const Obd::Ecu other(0x7E9, can, "");
    EXPECT_EQ(spark.counter(other, PerformanceTrackingSpark::SC_IGNCNTR), 0u);
    EXPECT_TRUE(spark.counters(other).empty());
    // One warning from counter and one from counters, 2025 being 0x7E9. Both accessors look up the
    // ECU separately.
    EXPECT_EQ(TraceCapture::instance().count(Obd::LL_WARN, "invalid ECU id 2025"), 2u);
}

TEST_F(PerformanceTrackingAccess, EachEcuKeepsItsOwnCounters)
{
    PerformanceTrackingCompression compression;
    Bytes request;
    compression.createRequest(can, request);
    EXPECT_EQ(request, (Bytes { 0x09, 0x0B }));
    PerformanceTrackingSpark().createRequest(can, request);
    // The buffer still holds the compression request, and the spark request follows it:
    // createRequest of these classes appends, so a caller who wants a single request must start
    // with an empty buffer.
    EXPECT_EQ(request, (Bytes { 0x09, 0x0B, 0x09, 0x08 }));

    // Twenty values are carried but 0x12 announces 18, so the last two are ignored.
    ASSERT_TRUE(compression.parseResponse(can, 0x7E8, canReply(0x0B, 0x12, oneTo(20))));
    ASSERT_TRUE(compression.parseResponse(can, 0x7E9, canReply(0x0B, 0x12, std::vector<unsigned>(18, 9))));
    ASSERT_TRUE(compression.parseResponse(can, 0x7E8, canReply(0x0B, 0x10, std::vector<unsigned>(16, 4))));
    const Obd::Ecu ecu7e8(0x7E8, can, "");
    const Obd::Ecu ecu7e9(0x7E9, can, "");
    // The later, shorter reply replaces the table of 18. Had it been written over the old one, two
    // counters would remain beyond the sixteen.
    EXPECT_EQ(compression.counters(ecu7e8).size(), 16u);
    EXPECT_EQ(compression.counter(ecu7e8, PerformanceTrackingCompression::CC_OBDCOND), 4u);
    EXPECT_EQ(compression.counters(ecu7e9).size(), 18u);
    // The last named counter, at position 17, still held for the other ECU after 0x7E8 answered
    // again.
    EXPECT_EQ(compression.counter(ecu7e9, PerformanceTrackingCompression::CC_FUELCOND), 9u);
}

struct NameCase
{
    const char *name;
    Kind kind;
    // A plain int, so that rows can hold positions outside the enums, such as -1 or 254.
    int counter;
    const char *text;
};

class PerformanceTrackingName : public testing::TestWithParam<NameCase>
{
};

TEST_P(PerformanceTrackingName, NamedCountersAndTheRest)
{
    // Names do not depend on a reply, so a newly made parameter is enough.
    const NameCase &c = GetParam();
    const std::string name = c.kind == SPARK
            ? PerformanceTrackingSpark().counterName(static_cast<PerformanceTrackingSpark::SparkCounter>(c.counter))
            : PerformanceTrackingCompression().counterName(
                    static_cast<PerformanceTrackingCompression::CompressionCounter>(c.counter));
    EXPECT_EQ(name, c.text);
}

// Spark names end at position 19 and compression names at 17; the next position and negative ones
// give NA. Since the count is one byte, at most 255, the highest position a CAN reply can reach is
// 254. Compression counters 18 and 19 can thus be held without having a name.
INSTANTIATE_TEST_SUITE_P(
        Counters, PerformanceTrackingName,
        testing::Values(NameCase { "spark_first", SPARK, PerformanceTrackingSpark::SC_OBDCOND,
                                   "OBD Monitoring Conditions Encountered Counts" },
                        NameCase { "spark_last", SPARK, PerformanceTrackingSpark::SC_SO2SCOND2,
                                   "Secondary O2 Sensor Monitor Conditions Encountered Counts Bank 2" },
                        NameCase { "spark_after_the_last", SPARK, 20, "NA" },
                        NameCase { "spark_highest_position", SPARK, 254, "NA" },
                        NameCase { "spark_negative", SPARK, -1, "NA" },
                        NameCase { "compression_last", COMPRESSION, PerformanceTrackingCompression::CC_FUELCOND,
                                   "Fuel Monitor Conditions Encountered Counts" },
                        // The text as the table has always had it, "Conditions" and all.
                        NameCase { "compression_adsorber", COMPRESSION, PerformanceTrackingCompression::CC_NADSCOMP,
                                   "NOx Adsorber Monitor Completion Conditions Counts" },
                        NameCase { "compression_after_the_last", COMPRESSION, 18, "NA" },
                        NameCase { "compression_19", COMPRESSION, 19, "NA" },
                        NameCase { "compression_negative", COMPRESSION, -1, "NA" }),
        [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST(PerformanceTrackingNames, EveryCounterHasItsOwnName)
{
    std::set<std::string> spark;
    // Walks from the first enumerator to the last, so it relies on the values between them having
    // no gaps: a gap would give NA and fail.
    for (int counter = PerformanceTrackingSpark::SC_OBDCOND; counter <= PerformanceTrackingSpark::SC_SO2SCOND2;
         ++counter) {
        const std::string name
                = PerformanceTrackingSpark().counterName(static_cast<PerformanceTrackingSpark::SparkCounter>(counter));
        EXPECT_NE(name, "NA") << counter;
        // The insert fails on a repeated text, which would make two counters impossible to tell
        // apart by name.
        EXPECT_TRUE(spark.insert(name).second) << name;
    }
    EXPECT_EQ(spark.size(), 20u);
    std::set<std::string> compression;
    for (int counter = PerformanceTrackingCompression::CC_OBDCOND;
         counter <= PerformanceTrackingCompression::CC_FUELCOND; ++counter) {
        const std::string name = PerformanceTrackingCompression().counterName(
                static_cast<PerformanceTrackingCompression::CompressionCounter>(counter));
        EXPECT_NE(name, "NA") << counter;
        EXPECT_TRUE(compression.insert(name).second) << name;
    }
    // Fixes the number of names as well: a counter added after CC_FUELCOND is not reached by the
    // loop until its end is moved.
    EXPECT_EQ(compression.size(), 18u);
}

} // namespace
