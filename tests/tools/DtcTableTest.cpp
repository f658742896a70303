/*
 * Checks the reader and the writer of the trouble-code table without touching the disk. Text goes
 * through read() into readRows(), and the tests compare the rows or the whole error message, so
 * rewording a tested message in the reader fails here. A parameterised suite runs one malformed
 * content per case. The writer tests check single literals first, then the source generated from
 * rows that the reader has accepted.
 */
#include "tools/dtctable/DtcTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds the content to the reader as if it were a file. The file name is fixed, which is why the
// expected errors start with it.
bool read(const std::string &content, std::vector<DtcTable::Row> &rows, std::string &error)
{
    std::istringstream in(content);
    return DtcTable::readRows(in, "codes.tsv", rows, error);
}

TEST(DtcTableReader, ReadsRowsWithOrWithoutFinalNewline)
{
    std::vector<DtcTable::Row> rows;
    std::string error;
    // The last row has no newline, and std::getline still delivers it. Its quotes and backslash
    // must arrive unchanged, since escaping is left to the writer.
    ASSERT_TRUE(read("B0001\tDriver Frontal Stage 1 Deployment Control\nP0133\tO2 \"A\" \\ 1;2 [x]", rows, error))
            << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "B0001");
    EXPECT_EQ(rows[0].description, "Driver Frontal Stage 1 Deployment Control");
    EXPECT_EQ(rows[1].code, "P0133");
    EXPECT_EQ(rows[1].description, "O2 \"A\" \\ 1;2 [x]");
    // Lines count from 1. The reader quotes this number when the next row repeats the code.
    EXPECT_EQ(rows[1].line, 2);
}

struct MalformedCase
{
    // Ends the test's name, so it must be unique in the suite and hold only letters, digits and
    // underscores.
    const char *name;
    std::string content;
    std::string error;
};

class DtcTableMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(DtcTableMalformed, NamesFileAndLine)
{
    std::vector<DtcTable::Row> rows;
    std::string error;
    // The rows are not checked, because the reader keeps those before the bad line: the Descending
    // case leaves B0001 and B0003.
    EXPECT_FALSE(read(GetParam().content, rows, error));
    EXPECT_EQ(error, GetParam().error);
}

// A valid first line, for cases whose error must name a later line.
const std::string good = "B0001\tDriver Frontal Stage 1 Deployment Control\n";

INSTANTIATE_TEST_SUITE_P(
        Files, DtcTableMalformed,
        ::testing::Values(
                MalformedCase { "Empty", "", "codes.tsv:1: the file holds no rows" },
                MalformedCase { "NoTab", good + "B0002 Description\n",
                                "codes.tsv:2: no TAB; every line must hold a code, a TAB and a description" },
                MalformedCase { "TwoTabs", "B0001\tA\tB\n", "codes.tsv:1: more than one TAB" },
                MalformedCase { "EmptyLine", good + "\nB0002\tSomething long enough\n",
                                "codes.tsv:2: empty line; every line must hold a code, a TAB and a description" },
                MalformedCase { "LowerCaseLetter", "b0001\tDescription\n",
                                "codes.tsv:1: code \"b0001\" is not a letter P, C, B or U followed by four upper-case "
                                "hexadecimal digits" },
                MalformedCase { "LowerCaseDigit", "P00bc\tDescription\n",
                                "codes.tsv:1: code \"P00bc\" is not a letter P, C, B or U followed by four "
                                "upper-case hexadecimal digits" },
                MalformedCase { "ShortCode", "P013\tDescription\n",
                                "codes.tsv:1: code \"P013\" is not a letter P, C, B or U followed by four upper-case "
                                "hexadecimal digits" },
                MalformedCase { "OtherLetter", "X0001\tDescription\n",
                                "codes.tsv:1: code \"X0001\" is not a letter P, C, B or U followed by four "
                                "upper-case hexadecimal digits" },
                MalformedCase { "SpaceInCode", "P0133 \tDescription\n",
                                "codes.tsv:1: code \"P0133 \" is not a letter P, C, B or U followed by four "
                                "upper-case hexadecimal digits" },
                MalformedCase { "EmptyDescription", good + "B0002\t\n", "codes.tsv:2: empty description for B0002" },
                MalformedCase { "CarriageReturn", "B0001\tDescription\r\n",
                                "codes.tsv:1: description of B0001 holds the control character 0x0D (a carriage "
                                "return: the file must use LF line ends)" },
                MalformedCase { "ControlCharacter", "B0001\tDescrip\x01tion\n",
                                "codes.tsv:1: description of B0001 holds the control character 0x01" },
                MalformedCase { "TruncatedUtf8", "B0001\tAir Flow \xE2\x80\n",
                                "codes.tsv:1: description of B0001 is not valid UTF-8 (byte 0xE2)" },
                MalformedCase { "OverlongUtf8", "B0001\tSlash \xC0\xAF\n",
                                "codes.tsv:1: description of B0001 is not valid UTF-8 (byte 0xC0)" },
                MalformedCase { "SurrogateUtf8", "B0001\tHalf \xED\xA0\x80 pair\n",
                                "codes.tsv:1: description of B0001 is not valid UTF-8 (byte 0xED)" },
                MalformedCase { "Latin1",
                                "B0001\tTemp \xB0"
                                "C\n",
                                "codes.tsv:1: description of B0001 is not valid UTF-8 (byte 0xB0)" },
                MalformedCase { "Descending", good + "B0003\tThird one\nB0002\tSecond one\n",
                                "codes.tsv:3: code B0002 follows B0003; the rows must stand in strictly ascending "
                                "order of the code" },
                MalformedCase { "Duplicate", good + "B0002\tSecond one\nB0002\tSecond again\n",
                                "codes.tsv:3: code B0002 occurs twice (first on line 2)" }),
        [](const ::testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

TEST(DtcTableWriter, EscapesEveryCharacterThatNeedsIt)
{
    EXPECT_EQ(DtcTable::cppStringLiteral("plain text (1/2) - x"), "\"plain text (1/2) - x\"");
    EXPECT_EQ(DtcTable::cppStringLiteral("say \"hi\""), "\"say \\\"hi\\\"\"");
    EXPECT_EQ(DtcTable::cppStringLiteral("a\\b"), "\"a\\\\b\"");
    // Two question marks and an equals sign form a trigraph, which older C++ standards turn into a
    // hash sign. The writer escapes each question mark to prevent that, and the input is split
    // here for the same reason.
    EXPECT_EQ(DtcTable::cppStringLiteral("?"
                                         "?="),
              "\"\\?\\?=\"");
    // U+2013 followed by a digit: octal escapes have three digits and cannot swallow it.
    EXPECT_EQ(DtcTable::cppStringLiteral("A \xE2\x80\x93"
                                         "1"),
              "\"A \\342\\200\\2231\"");
    // Tab is 9, padded to 011; 0x7F is 1*64 + 7*8 + 7, hence 177.
    EXPECT_EQ(DtcTable::cppStringLiteral("\t\x7F"), "\"\\011\\177\"");
}

TEST(DtcTableWriter, WritesOneRowPerCode)
{
    std::vector<DtcTable::Row> rows;
    std::string error;
    ASSERT_TRUE(read("B0001\tFirst \"one\"\nU3011\tIgnition Input Off\n", rows, error));
    std::ostringstream out;
    DtcTable::writeSource(rows, "codes.tsv", out);
    const std::string source = out.str();
    EXPECT_NE(source.find("#include \"libobd/DtcDescription.h\""), std::string::npos);
    // The block must match to the space, while the text around the fragments searched for may
    // change.
    EXPECT_NE(source.find("const DtcDescription rows[2] = {\n"
                          "    { \"B0001\", \"First \\\"one\\\"\" },\n"
                          "    { \"U3011\", \"Ignition Input Off\" },\n"
                          "};"),
              std::string::npos)
            << source;
    // The array size and this count both come from rows.size(), so they must agree.
    EXPECT_NE(source.find("*count = 2u;"), std::string::npos);
}

} // namespace
