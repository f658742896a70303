#include "tools/dtctable/DtcTable.h"

#include <cstddef>
#include <sstream>

namespace DtcTable {

namespace {

bool isCodeLetter(char c)
{
    return c == 'P' || c == 'C' || c == 'B' || c == 'U';
}

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isWellFormedCode(const std::string &code)
{
    if (code.size() != 5 || !isCodeLetter(code[0]))
        return false;
    for (std::size_t i = 1; i < code.size(); ++i) {
        if (!isUpperHexDigit(code[i]))
            return false;
    }
    return true;
}

// Checks the UTF-8 encoding (no overlong forms, no surrogates, nothing above U+10FFFF). On failure `badByte`
// is the offset of the first byte of the broken sequence.
bool isValidUtf8(const std::string &text, std::size_t &badByte)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned long codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            badByte = i;
            return false;
        }
        if (i + length > text.size()) {
            badByte = i;
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                badByte = i;
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const unsigned long smallest = length == 3 ? 0x800 : 0x10000;
        if ((length > 2 && codePoint < smallest) || (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            || codePoint > 0x10FFFF) {
            badByte = i;
            return false;
        }
        i += length;
    }
    return true;
}

std::string hexByte(unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
    return text;
}

bool fail(const std::string &fileName, int line, const std::string &reason, std::string &error)
{
    std::ostringstream message;
    message << fileName << ':' << line << ": " << reason;
    error = message.str();
    return false;
}

bool parseRow(const std::string &text, Row &row, std::string &reason)
{
    if (text.empty()) {
        reason = "empty line; every line must hold a code, a TAB and a description";
        return false;
    }
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) {
        reason = "no TAB; every line must hold a code, a TAB and a description";
        return false;
    }
    if (text.find('\t', tab + 1) != std::string::npos) {
        reason = "more than one TAB";
        return false;
    }
    row.code = text.substr(0, tab);
    row.description = text.substr(tab + 1);
    if (!isWellFormedCode(row.code)) {
        reason = "code \"" + row.code
                + "\" is not a letter P, C, B or U followed by four upper-case hexadecimal digits";
        return false;
    }
    if (row.description.empty()) {
        reason = "empty description for " + row.code;
        return false;
    }
    std::size_t badByte = 0;
    if (!isValidUtf8(row.description, badByte)) {
        reason = "description of " + row.code + " is not valid UTF-8 (byte "
                + hexByte(static_cast<unsigned char>(row.description[badByte])) + ")";
        return false;
    }
    for (char c : row.description) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            reason = "description of " + row.code + " holds the control character " + hexByte(byte);
            if (byte == '\r')
                reason += " (a carriage return: the file must use LF line ends)";
            return false;
        }
    }
    return true;
}

} // namespace

bool readRows(std::istream &in, const std::string &fileName, std::vector<Row> &rows, std::string &error)
{
    rows.clear();
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        Row row;
        row.line = line;
        std::string reason;
        if (!parseRow(text, row, reason))
            return fail(fileName, line, reason, error);
        if (!rows.empty() && !(rows.back().code < row.code)) {
            const Row &previous = rows.back();
            if (previous.code == row.code)
                return fail(fileName, line,
                            "code " + row.code + " occurs twice (first on line " + std::to_string(previous.line) + ")",
                            error);
            return fail(fileName, line,
                        "code " + row.code + " follows " + previous.code
                                + "; the rows must stand in strictly ascending order of the code",
                        error);
        }
        rows.push_back(row);
    }
    if (in.bad())
        return fail(fileName, line, "read error", error);
    if (rows.empty())
        return fail(fileName, 1, "the file holds no rows", error);
    return true;
}

std::string cppStringLiteral(const std::string &text)
{
    static const char octal[] = "01234567";
    std::string literal = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            literal += '\\';
            literal += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            literal += c;
        } else {
            literal += '\\';
            literal += octal[(byte >> 6) & 0x7];
            literal += octal[(byte >> 3) & 0x7];
            literal += octal[byte & 0x7];
        }
    }
    literal += '"';
    return literal;
}

void writeSource(const std::vector<Row> &rows, const std::string &fileName, std::ostream &out)
{
    out << "// Generated at configure time from " << fileName << " by tools/dtctable. Do not edit.\n"
        << "#include \"libobd/DtcDescription.h\"\n\n"
        << "namespace Obd {\n\n"
        << "namespace {\n\n"
        << "const DtcDescription rows[" << rows.size() << "] = {\n";
    for (const Row &row : rows)
        out << "    { " << cppStringLiteral(row.code) << ", " << cppStringLiteral(row.description) << " },\n";
    out << "};\n\n"
        << "} // namespace\n\n"
        << "const DtcDescription *dtcDescriptionTable(unsigned *count)\n"
        << "{\n"
        << "    *count = " << rows.size() << "u;\n"
        << "    return rows;\n"
        << "}\n\n"
        << "} // namespace Obd\n";
}

} // namespace DtcTable
