#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Reads the trouble-code description file (one "code TAB description" row a line, UTF-8) and writes the C++
// source of the compiled-in table. Runs on the build host at configure time; nothing of it is linked into the
// application.
namespace DtcTable {

struct Row
{
    std::string code;
    std::string description;
    int line;
};

// Reads every row of `in`. On the first malformed row it stops, sets `error` to "<fileName>:<line>: <reason>"
// and returns false. A row is a code (P, C, B or U and four upper-case hexadecimal digits), one TAB and a
// non-empty description of valid UTF-8 without control characters; codes stand in strictly ascending byte
// order, because the library looks them up by binary search.
bool readRows(std::istream &in, const std::string &fileName, std::vector<Row> &rows, std::string &error);

// `text` as a C++ string literal: quotes, backslashes and question marks escaped, every byte outside printable
// ASCII as a three-digit octal escape (a following digit can never extend it, unlike a \x escape).
std::string cppStringLiteral(const std::string &text);

// The source of Obd::dtcDescriptionTable over `rows`.
void writeSource(const std::vector<Row> &rows, const std::string &fileName, std::ostream &out);

} // namespace DtcTable
