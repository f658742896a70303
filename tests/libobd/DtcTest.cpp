/*
 * Checks how two trouble code bytes become a code, a system name and a description, and that the
 * description table behind them is complete and ordered. The parameterized tests cover decoding
 * and lookup, including inputs that must fall back to "ISO/SAE Reserved". The DtcReader tests
 * compare its codes and descriptions with two data files whose paths come from macros. The last
 * test walks the raw table once, gathers statistics per prefix, and compares them with fixed
 * expectations, so a change to the table data means updating those numbers too.
 */
#include "libobd/Dtc.h"
#include "libobd/DtcDescription.h"
#include "libobd/DtcReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct TextRuleCase
{
    const char *name;
    unsigned char a;
    unsigned char b;
    const char *code;
    const char *system;
    const char *description; // null: the table holds the code
};

class DtcTextRule : public ::testing::TestWithParam<TextRuleCase>
{
};

TEST_P(DtcTextRule, TurnsTwoBytesIntoACode)
{
    const TextRuleCase &c = GetParam();
    // Every row is a real code, including those whose second byte is zero, so none may be taken
    // for filler.
    EXPECT_FALSE(Obd::Dtc::isFiller(c.a, c.b));
    EXPECT_EQ(Obd::Dtc::codeText(c.a, c.b), c.code);
    const Obd::Dtc dtc = Obd::Dtc::fromBytes(c.a, c.b);
    EXPECT_EQ(dtc.code(), c.code);
    EXPECT_EQ(dtc.system(), c.system);
    if (c.description) {
        EXPECT_EQ(dtc.description(), c.description);
    } else {
        // A code without a table row gets this text, so any other description shows that a row was
        // found.
        EXPECT_NE(dtc.description(), "ISO/SAE Reserved");
    }
}

// The top four bits of the first byte select the two-character prefix, and the other twelve bits
// become three hex digits. For 0xC1 0x23, the 0xC gives "U0" and the rest "123", hence U0123.
// Digits must be upper case and keep their zeros, because the lookup is exact: 0x00 0xBC has to
// give P00BC.
INSTANTIATE_TEST_SUITE_P(
        Codes, DtcTextRule,
        ::testing::Values(TextRuleCase { "P0133", 0x01, 0x33, "P0133", "Powertrain",
                                         "O2 Sensor Circuit Slow Response Bank 1 Sensor 1" },
                          TextRuleCase { "UpperCaseDigits", 0x00, 0xBC, "P00BC", "Powertrain", nullptr },
                          TextRuleCase { "LeadingZeroOfB", 0x00, 0x01, "P0001", "Powertrain", nullptr },
                          TextRuleCase { "ChassisNotInTable", 0x41, 0x23, "C0123", "Chassis", "ISO/SAE Reserved" },
                          TextRuleCase { "Body", 0x81, 0x00, "B0100", "Body", "ISO/SAE Reserved" },
                          TextRuleCase { "Network", 0xC1, 0x23, "U0123", "Network", nullptr },
                          TextRuleCase { "ManufacturerRange", 0x3F, 0xFF, "P3FFF", "Powertrain", "ISO/SAE Reserved" },
                          TextRuleCase { "ZeroDigitsP2000", 0x20, 0x00, "P2000", "Powertrain",
                                         "NOx Adsorber Efficiency Below Threshold Bank 1" },
                          TextRuleCase { "ZeroDigitsU3000", 0xF0, 0x00, "U3000", "Network", "Control Module" },
                          TextRuleCase { "ZeroDigitsP1000", 0x10, 0x00, "P1000", "Powertrain", "ISO/SAE Reserved" },
                          TextRuleCase { "ZeroDigitsC0000", 0x40, 0x00, "C0000", "Chassis", "ISO/SAE Reserved" },
                          TextRuleCase { "HighestPair", 0xFF, 0xFF, "U3FFF", "Network", "ISO/SAE Reserved" }),
        [](const ::testing::TestParamInfo<TextRuleCase> &info) { return std::string(info.param.name); });

TEST(Dtc, ZeroPairIsTheFiller)
{
    // Only two zero bytes together are filler, so P0000 never appears as a code. One nonzero byte
    // on either side is enough to make a code.
    EXPECT_TRUE(Obd::Dtc::isFiller(0x00, 0x00));
    EXPECT_FALSE(Obd::Dtc::isFiller(0x00, 0x01));
    EXPECT_FALSE(Obd::Dtc::isFiller(0x20, 0x00));
}

TEST(Dtc, PrefixTableFollowsTheTopFourBits)
{
    // The index is the top four bits: the upper two choose the letter in the order P, C, B, U, the
    // lower two the digit. Index 12 is binary 1100, so letter 3 and digit 0 give "U0".
    const char *const expected[16]
            = { "P0", "P1", "P2", "P3", "C0", "C1", "C2", "C3", "B0", "B1", "B2", "B3", "U0", "U1", "U2", "U3" };
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(Obd::dtcPrefixes[i], expected[i]);
}

TEST(Dtc, RecordIsAPlainValue)
{
    Obd::Dtc dtc;
    EXPECT_EQ(dtc.code(), "");
    EXPECT_EQ(dtc.description(), "");
    EXPECT_EQ(dtc.system(), "");
    dtc.setCode("P0133");
    dtc.setDescription("text");
    dtc.setSystem("Powertrain");
    const Obd::Dtc copy = dtc;
    // Changing the original after the copy shows that the two share no text.
    dtc.setCode("P0134");
    EXPECT_EQ(copy.code(), "P0133");
    EXPECT_EQ(copy.description(), "text");
    EXPECT_EQ(copy.system(), "Powertrain");
    EXPECT_EQ(Obd::Dtc("U0100").code(), "U0100");
    // Constructing from a code does no lookup; the description stays empty even for a code the
    // table may hold.
    EXPECT_EQ(Obd::Dtc("U0100").description(), "");
}

struct LookupCase
{
    const char *name;
    // A std::string rather than a C string, so that a case can carry an embedded NUL.
    std::string code;
    const char *description;
};

class DtcDescriptionLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(DtcDescriptionLookup, IsExactAndCaseSensitive)
{
    EXPECT_EQ(Obd::DtcReader::instance().description(GetParam().code), GetParam().description);
}

// A0000 sorts before the first row and Z9999 after the last, so a search has to stop cleanly at
// both ends. P013 and P01333 rule out prefix matches either way. The EmbeddedNul code is six
// characters long, and a comparison that stopped at the NUL would wrongly find P0133.
INSTANTIATE_TEST_SUITE_P(Codes, DtcDescriptionLookup,
                         ::testing::Values(LookupCase { "InTable", "P0133",
                                                        "O2 Sensor Circuit Slow Response Bank 1 Sensor 1" },
                                           LookupCase { "First", "B0001", "Driver Frontal Stage 1 Deployment Control" },
                                           LookupCase { "Last", "U3011", "Ignition Input Off" },
                                           LookupCase { "Manufacturer", "P1234", "ISO/SAE Reserved" },
                                           LookupCase { "LowerCaseLetter", "p0133", "ISO/SAE Reserved" },
                                           LookupCase { "LowerCaseDigit", "P00bc", "ISO/SAE Reserved" },
                                           LookupCase { "Empty", "", "ISO/SAE Reserved" },
                                           LookupCase { "Prefix", "P013", "ISO/SAE Reserved" },
                                           LookupCase { "Longer", "P01333", "ISO/SAE Reserved" },
                                           LookupCase { "EmbeddedNul", std::string("P0133\0", 6), "ISO/SAE Reserved" },
                                           LookupCase { "BeforeFirst", "A0000", "ISO/SAE Reserved" },
                                           LookupCase { "AfterLast", "Z9999", "ISO/SAE Reserved" }),
                         [](const ::testing::TestParamInfo<LookupCase> &info) { return std::string(info.param.name); });

TEST(DtcReader, SystemByFirstCharacter)
{
    const Obd::DtcReader &reader = Obd::DtcReader::instance();
    EXPECT_EQ(reader.system("P0133"), "Powertrain");
    EXPECT_EQ(reader.system("C0001"), "Chassis");
    EXPECT_EQ(reader.system("B0001"), "Body");
    EXPECT_EQ(reader.system("U3000"), "Network");
    // The first character alone decides, so a bare letter is enough, while an empty string or a
    // lower case letter gives "Undefined".
    EXPECT_EQ(reader.system("P"), "Powertrain");
    EXPECT_EQ(reader.system(""), "Undefined");
    EXPECT_EQ(reader.system("X0000"), "Undefined");
    EXPECT_EQ(reader.system("p0133"), "Undefined");
}

TEST(DtcReader, OneInstance)
{
    EXPECT_EQ(&Obd::DtcReader::instance(), &Obd::DtcReader::instance());
}

std::vector<std::string> readLines(const char *path)
{
    // Binary mode keeps the bytes as stored, since descriptions are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // vector. After this failure an unreadable file yields an empty list, which the callers'
    // checks reject as well.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST(DtcReader, CodesAreTheRequiredCodesInAscendingOrder)
{
    const std::vector<std::string> codes = Obd::DtcReader::instance().codes();
    // Stops here on a wrong size, so that front() and back() are never called on an empty list.
    ASSERT_EQ(codes.size(), 4277u);
    EXPECT_EQ(codes.front(), "B0001");
    EXPECT_EQ(codes.back(), "U3011");
    // Strictly ascending order also rules out duplicates.
    for (std::size_t i = 1; i < codes.size(); ++i)
        EXPECT_LT(codes[i - 1], codes[i]) << i;
    EXPECT_EQ(codes, readLines(VELOMIR_TEST_DTC_REQUIRED_CODES));
}

// Every description survives generation byte for byte, the UTF-8 en dash included.
TEST(DtcReader, DescriptionsAreThoseOfTheDataFile)
{
    const std::vector<std::string> lines = readLines(VELOMIR_TEST_DTC_DESCRIPTIONS);
    ASSERT_EQ(lines.size(), 4277u);
    const Obd::DtcReader &reader = Obd::DtcReader::instance();
    for (const std::string &line : lines) {
        const std::size_t tab = line.find('\t');
        // Has to end the test: with npos, tab + 1 would wrap to 0 and the whole line would pass as
        // the description.
        ASSERT_NE(tab, std::string::npos);
        EXPECT_EQ(reader.description(line.substr(0, tab)), line.substr(tab + 1));
    }
}

// Code points of a UTF-8 text, or -1 when it is not well-formed.
long utf8Length(const char *text)
{
    long count = 0;
    // Read as unsigned, because where plain char is signed a byte such as 0xE2 would be negative
    // and pass for ASCII.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        // Number of continuation bytes that the lead byte announces. The en dash E2 80 93 starts
        // with 0xE2, so two follow and the three bytes count as one code point.
        int extra = 0;
        if (*p < 0x80)
            extra = 0;
        else if ((*p & 0xE0) == 0xC0)
            extra = 1;
        else if ((*p & 0xF0) == 0xE0)
            extra = 2;
        else if ((*p & 0xF8) == 0xF0)
            extra = 3;
        else
            return -1;
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // This also catches text that ends inside a sequence: the terminating NUL is no
            // continuation byte, so the loop returns before stepping past it.
            if ((*p & 0xC0) != 0x80)
                return -1;
        }
        ++count;
    }
    return count;
}

bool isWellFormedCode(const char *code)
{
    // The length test comes first for a reason: strchr also finds the terminating NUL, so an empty
    // code would otherwise pass the letter test. It also makes indexes 1 to 4 valid below.
    if (std::strlen(code) != 5 || !std::strchr("BCPU", code[0]))
        return false;
    for (int i = 1; i < 5; ++i) {
        if (!std::strchr("0123456789ABCDEF", code[i]))
            return false;
    }
    return true;
}

TEST(DtcDescriptionTable, HoldsTheGenericCodesSortedWithTheirDescriptions)
{
    unsigned count = 0;
    const Obd::DtcDescription *rows = Obd::dtcDescriptionTable(&count);
    ASSERT_EQ(count, 4277u);

    std::map<std::string, unsigned> perPrefix;
    std::map<std::string, std::string> firstOfPrefix;
    std::map<std::string, std::string> lastOfPrefix;
    std::vector<std::string> shortest;
    std::vector<std::string> longest;
    std::vector<std::string> withEnDash;
    for (unsigned i = 0; i < count; ++i) {
        const std::string code = rows[i].code;
        EXPECT_TRUE(isWellFormedCode(rows[i].code)) << code;
        if (i > 0) {
            EXPECT_LT(std::strcmp(rows[i - 1].code, rows[i].code), 0) << code;
        }
        const long length = utf8Length(rows[i].description);
        // Malformed UTF-8 gives a length of -1 and fails here too.
        EXPECT_GE(length, 9) << code;
        EXPECT_LE(length, 107) << code;
        // Collecting the rows at both limits shows that 9 and 107 are really reached, and by which
        // codes.
        if (length == 9)
            shortest.push_back(code);
        if (length == 107)
            longest.push_back(code);
        if (std::strstr(rows[i].description, "\xE2\x80\x93"))
            withEnDash.push_back(code);
        const std::string prefix = code.substr(0, 2);
        // A new prefix starts at zero in the map, so its first row is recorded once, while the
        // last is overwritten by each row. As the rows are sorted, these are the lowest and
        // highest codes of the prefix.
        if (perPrefix[prefix]++ == 0)
            firstOfPrefix[prefix] = code;
        lastOfPrefix[prefix] = code;
    }

    // The counts add up to the 4277 rows. Comparing whole maps also proves that no other prefix
    // occurs, which is why P1000 and P1234 above get the reserved text.
    const std::map<std::string, unsigned> expectedCounts = { { "B0", 125 },  { "C0", 76 }, { "P0", 2251 },
                                                             { "P2", 1177 }, { "P3", 98 }, { "U0", 532 },
                                                             { "U3", 18 } };
    EXPECT_EQ(perPrefix, expectedCounts);
    const std::map<std::string, std::string> expectedFirst
            = { { "B0", "B0001" }, { "C0", "C0001" }, { "P0", "P0001" }, { "P2", "P2000" },
                { "P3", "P3400" }, { "U0", "U0001" }, { "U3", "U3000" } };
    const std::map<std::string, std::string> expectedLast
            = { { "B0", "B00E8" }, { "C0", "C008A" }, { "P0", "P0C87" }, { "P2", "P2BAE" },
                { "P3", "P3497" }, { "U0", "U059F" }, { "U3", "U3011" } };
    EXPECT_EQ(firstOfPrefix, expectedFirst);
    EXPECT_EQ(lastOfPrefix, expectedLast);
    // These lists were filled during the walk, so they must be written in table order.
    EXPECT_EQ(shortest, (std::vector<std::string> { "P0781", "P0782", "P0783", "P0784", "P0829" }));
    EXPECT_EQ(longest, std::vector<std::string> { "P012E" });
    EXPECT_EQ(withEnDash, (std::vector<std::string> { "P00BC", "P00BD", "P00BE", "P00BF", "P2262" }));
}

} // namespace
