#include "libobd/ObdTransporter.h"

#include "libobd/CanResponse.h"
#include "libobd/ExchangeLock.h"
#include "libobd/IObdProxy.h"
#include "libobd/IScantool.h"
#include "libobd/ObdParameter.h"
#include "libobd/TrLog.h"

#include <algorithm>
#include <cassert>

namespace Obd {

namespace {

// The value of each character as a hexadecimal digit, -1 for the others: every character of a reply is looked
// up once or more, so the look-up is a table.
struct HexDigits
{
    signed char values[256];

    constexpr HexDigits()
        : values()
    {
        for (int c = 0; c < 256; ++c)
            values[c] = -1;
        for (int digit = 0; digit < 10; ++digit)
            values['0' + digit] = static_cast<signed char>(digit);
        for (int digit = 0; digit < 6; ++digit) {
            values['A' + digit] = static_cast<signed char>(10 + digit);
            values['a' + digit] = static_cast<signed char>(10 + digit);
        }
    }
};

constexpr HexDigits hexDigits;

// -1 for a character that is not a hexadecimal digit.
int hexValue(unsigned char c)
{
    return hexDigits.values[c];
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template<std::size_t N>
bool startsWith(const unsigned char *begin, const unsigned char *end, const char (&prefix)[N])
{
    return static_cast<std::size_t>(end - begin) >= N - 1 && std::equal(prefix, prefix + N - 1, begin);
}

// What the adapter prints on a line of its own ahead of the first answer of a protocol search or a K-line
// initialisation, blanks already removed by the driver: "SEARCHING..." and "BUSINIT:...OK". Neither is part
// of the vehicle's answer, and left in place they would be read as a header. The first character of the line
// [begin, end) behind such texts: end for a status line, a later one where a reply without line ends runs the
// status and the first frame together.
const unsigned char *skipStatus(const unsigned char *begin, const unsigned char *end)
{
    static const char searching[] = "SEARCHING...";
    static const char busInit[] = "BUSINIT:";
    for (;;) {
        if (begin == end || (*begin != 'S' && *begin != 'B'))
            return begin;
        if (startsWith(begin, end, searching)) {
            begin += sizeof(searching) - 1;
            continue;
        }
        if (startsWith(begin, end, busInit)) {
            const unsigned char *dots = begin + sizeof(busInit) - 1;
            while (dots != end && *dots == '.')
                ++dots;
            if (startsWith(dots, end, "OK")) {
                begin = dots + 2;
                continue;
            }
        }
        return begin;
    }
}

// The value of count hexadecimal digits at text; false when one of them is not a digit.
bool readHexNumber(const unsigned char *text, std::size_t count, unsigned int &value)
{
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<unsigned int>(digit);
    }
    return true;
}

} // namespace

std::vector<unsigned char> bytesToHex(const std::vector<unsigned char> &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::vector<unsigned char> text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text.push_back(static_cast<unsigned char>(digits[byte >> 4]));
        text.push_back(static_cast<unsigned char>(digits[byte & 0x0F]));
    }
    return text;
}

namespace {

// Writes the count / 2 bytes of the count characters at text to out, as hexToBytes reads them.
void decodeHex(const unsigned char *text, std::size_t count, unsigned char *out)
{
    for (std::size_t i = 0; i + 1 < count; i += 2, ++out) {
        const unsigned char *pair = text + i;
        const int high = hexValue(pair[0]);
        const int low = hexValue(pair[1]);
        if (high >= 0 && low >= 0) {
            *out = static_cast<unsigned char>(high << 4 | low);
            continue;
        }
        std::size_t at = 0;
        if (isBlank(pair[0]))
            at = isBlank(pair[1]) ? 2 : 1;
        unsigned int value = 0;
        for (; at < 2; ++at) {
            const int digit = hexValue(pair[at]);
            if (digit < 0)
                break;
            value = (value << 4) | static_cast<unsigned int>(digit);
        }
        *out = static_cast<unsigned char>(value);
    }
}

// Appends the bytes of the count characters at text.
void appendHexBytes(const unsigned char *text, std::size_t count, std::vector<unsigned char> &bytes)
{
    const std::size_t first = bytes.size();
    bytes.resize(first + count / 2);
    decodeHex(text, count, bytes.data() + first);
}

} // namespace

std::vector<unsigned char> hexToBytes(const std::vector<unsigned char> &hexText)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(hexText.size() / 2);
    appendHexBytes(hexText.data(), hexText.size(), bytes);
    return bytes;
}

namespace {

using Messages = std::map<unsigned int, std::vector<unsigned char>>;

// One line of the reply, from its first character behind the status texts up to its line end.
struct Line
{
    const unsigned char *begin;
    const unsigned char *end;
};

// Calls visit with each line of the reply that holds more than status texts, in order; false as soon as visit
// returns false.
template<typename Visit>
bool forEachLine(const std::vector<unsigned char> &reply, Visit visit)
{
    const unsigned char *begin = reply.data();
    const unsigned char *const last = begin + reply.size();
    while (begin != last) {
        const unsigned char *end = begin;
        while (end != last && *end != '\r' && *end != '\n')
            ++end;
        const Line line { skipStatus(begin, end), end };
        if (line.begin != line.end && !visit(line))
            return false;
        begin = end == last ? end : end + 1;
    }
    return true;
}

// No line but status lines and empty ones.
bool isEmptyReply(const std::vector<unsigned char> &reply)
{
    return forEachLine(reply, [](const Line &) { return false; });
}

// The rest of one line with a read position; the CAN split consumes it from the front. frame is the decoding
// buffer of the frame at the position, kept from line to line so that its storage is reused.
struct Text
{
    const unsigned char *position = nullptr;
    const unsigned char *end = nullptr;
    std::vector<unsigned char> frame;

    std::size_t left() const { return static_cast<std::size_t>(end - position); }
};

// A classic CAN frame: the PCI byte and at most seven data bytes.
const std::size_t canFrameBytes = 8;

// The longest ISO 9141-2 or SAE J1850 message of the OBD services: the 3-byte header, at most seven data bytes
// and the checksum.
const std::size_t longestKLineMessage = 11;

bool extractCanId(Protocol protocol, Text &text, unsigned int &ecuId)
{
    // 7E8...       11-bit identifier, three digits
    // 18DAF110...  29-bit identifier, eight digits; the top three bits of the first byte are not part of it
    std::size_t digits = 0;
    unsigned int mask = 0;
    if (protocol == PROTOCOL_ISO_15765_4_11BIT) {
        digits = 3;
        mask = 0xFFF;
    } else if (protocol == PROTOCOL_ISO_15765_4_29BIT) {
        digits = 8;
        mask = 0x1FFFFFFF;
    } else {
        return false;
    }
    unsigned int value = 0;
    if (text.left() < digits || !readHexNumber(text.position, digits, value))
        return false;
    ecuId = value & mask;
    text.position += digits;
    return true;
}

bool feedCanFrame(Text &text, CanResponse &response)
{
    // 7E8 03 41 0D 4A 4A 4A 4A 4A
    //     ^^^^^^^^^^^^^^^^^^^^^^^ what is left of the line is whole bytes, no more than a frame holds: the
    //                             adapter ends each frame's line, so this is the frame, and whatever follows a
    //                             single frame's data on it is padding (00, AA, FF, 55, CC, a repeated byte).
    // 7E9 06 41 00 98 3B 00 11 00 7E8 06 41 00 BE 3F A8 13 00
    //     ^^ more than a frame is left: frames run together (a reply without line ends). Where the next
    //        identifier begins is the reassembly's guess: behind a single frame's PCI length and its filler
    //        bytes 00, AA and FF, or 8 bytes on for the other frames.
    // Frames run together fit into the bytes of one frame only when each carries a single data byte behind a
    // 29-bit identifier (behind 11-bit ones they leave an odd number of digits); such a pair is taken for one
    // frame.
    const bool wholeFrame = text.left() <= 2 * canFrameBytes && text.left() % 2 == 0;
    std::size_t digits = text.left();
    if (!wholeFrame) {
        // Only what the frame can occupy is decoded: 8 bytes, or 1 + L for a single frame whose length nibble L
        // is above 7.
        std::size_t bytes = canFrameBytes;
        if (text.left() >= 2) {
            const int type = hexValue(text.position[0]);
            const int length = hexValue(text.position[1]);
            if (type == 0 && length > 7)
                bytes = 1 + static_cast<std::size_t>(length);
        }
        digits = std::min<std::size_t>(text.left(), 2 * bytes);
    }
    // Resized, not cleared: a frame as long as the one before then costs no growth of the buffer.
    text.frame.resize(digits / 2);
    decodeHex(text.position, digits, text.frame.data());
    const int occupied = response.parse(text.frame);
    if (occupied < 0) {
        OBD_TRACE(LL_ERROR) << "Failed to parse message payload";
        return false;
    }
    text.position += wholeFrame ? digits : 2 * static_cast<std::size_t>(occupied);
    return true;
}

bool splitCanFrames(Protocol protocol, const std::vector<unsigned char> &reply,
                    std::map<unsigned int, CanResponse> &responses)
{
    Text text;
    return forEachLine(reply, [&](const Line &line) {
        text.position = line.begin;
        text.end = line.end;
        while (text.left() > 0) {
            unsigned int ecuId = 0;
            if (!extractCanId(protocol, text, ecuId)) {
                OBD_TRACE(LL_ERROR) << "Failed to extract ECU id";
                return false;
            }
            CanResponse &response = responses.try_emplace(ecuId, protocol).first->second;
            if (!feedCanFrame(text, response)) {
                OBD_TRACE(LL_ERROR) << "Failed to extract message payload";
                return false;
            }
        }
        return true;
    });
}

bool splitCanReply(Protocol protocol, const std::vector<unsigned char> &reply, Messages &messages)
{
    std::map<unsigned int, CanResponse> responses;
    if (!splitCanFrames(protocol, reply, responses))
        return false;
    for (const auto &entry : responses) {
        std::vector<unsigned char> payload;
        if (!entry.second.payload(payload)) {
            // A missing frame: the ECUs above this one are not handed over.
            OBD_TRACE(LL_DEBUG) << "Invalid data received for " << entry.first;
            return false;
        }
        messages.emplace_hint(messages.end(), entry.first, std::move(payload));
    }
    return true;
}

bool splitKwpMessages(const std::vector<unsigned char> &bytes, Messages &messages)
{
    // 83 F1 10 41 00 01 C6
    // ^^ format: bits 7-6 addressing (1 0: physical), bits 5-0 the data length, 3
    //    ^^ target
    //       ^^ source: the ECU id
    //                   ^^ checksum
    std::size_t position = 0;
    for (;;) {
        if (bytes.size() - position < 3)
            return false;
        const unsigned char format = bytes[position];
        const unsigned char source = bytes[position + 2];
        position += 3;
        if ((format & 0xC0) != 0x80)
            OBD_TRACE(LL_DEBUG) << "Invalid header bit: " << static_cast<int>(format);
        const std::size_t length = format & 0x3F;
        const std::size_t remaining = bytes.size() - position;
        if (remaining < length + 1) {
            OBD_TRACE(LL_ERROR) << "Not enough data: " << remaining << " vs " << length + 1;
            return false;
        }
        std::vector<unsigned char> &data = messages[source];
        data.insert(data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(position),
                    bytes.begin() + static_cast<std::ptrdiff_t>(position + length));
        position += length + 1;
        if (position == bytes.size())
            return true;
    }
}

bool splitGuessedMessages(const std::vector<unsigned char> &bytes, Messages &messages)
{
    // 48 6B 10 43 48 6B 00 00 00 00 B9
    // ^^^^^^^^ header: priority, target, source (the ECU id)
    //          ^^^^^^^^^^^^^^^^^^^^ data, at most seven bytes: here 43 and the codes 486B, 0000, 0000
    //                               ^^ checksum
    // The header carries no length, but the adapter ends each message's line, so the rest of a line that a
    // message can hold is that message, even where its data reads like a header.
    //
    // 48 6B 10 41 00 BE 3F A8 13 C4 48 6B 10 41 01 00 00 00 00 2F
    //                               ^^^^^ more than a message is left: messages run together (a reply without
    //                                     line ends), and a message is taken to end where the next one's first
    //                                     two header bytes appear.
    std::size_t position = 0;
    for (;;) {
        if (bytes.size() - position < 3)
            return false;
        const unsigned char first = bytes[position];
        const unsigned char second = bytes[position + 1];
        const unsigned char source = bytes[position + 2];
        position += 3;
        const std::size_t following = bytes.size() - position;
        const bool runTogether = 3 + following > longestKLineMessage;
        std::size_t length = following;
        for (std::size_t i = 0; runTogether && i + 3 < following; ++i) {
            if (bytes[position + i] == first && bytes[position + i + 1] == second) {
                length = i;
                if (bytes[position + i + 2] == source)
                    OBD_TRACE(LL_DEBUG) << "Guessing response to be multiline";
                else
                    OBD_TRACE(LL_DEBUG) << "Guessing response to be multi ECU";
                break;
            }
        }
        if (length == 0) {
            // A header without even its checksum: nothing to hand over.
            OBD_TRACE(LL_DEBUG) << "Empty message from " << static_cast<int>(source);
        } else {
            std::vector<unsigned char> &data = messages[source];
            data.insert(data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(position),
                        bytes.begin() + static_cast<std::ptrdiff_t>(position + length - 1));
        }
        position += length;
        if (position == bytes.size())
            return true;
    }
}

bool splitNonCanReply(Protocol protocol, const std::vector<unsigned char> &reply, Messages &messages)
{
    std::vector<unsigned char> bytes;
    const bool split = forEachLine(reply, [&](const Line &line) {
        bytes.clear();
        appendHexBytes(line.begin, static_cast<std::size_t>(line.end - line.begin), bytes);
        return protocol == PROTOCOL_ISO_14230_4 ? splitKwpMessages(bytes, messages)
                                                : splitGuessedMessages(bytes, messages);
    });
    if (!split)
        messages.clear();
    return split;
}

} // namespace

bool splitReply(Protocol protocol, bool headersOn, const std::vector<unsigned char> &reply, Messages &messages)
{
    messages.clear();
    if (!headersOn) {
        // 41 00 BE 3F A8 13: without headers nothing tells the ECUs apart.
        std::vector<unsigned char> text;
        forEachLine(reply, [&text](const Line &line) {
            text.insert(text.end(), line.begin, line.end);
            return true;
        });
        if (!text.empty())
            messages.emplace(0, hexToBytes(text));
        return true;
    }
    switch (protocol) {
    case PROTOCOL_ISO_9141_2:
    case PROTOCOL_ISO_14230_4:
    case PROTOCOL_SAE_J1850:
        return splitNonCanReply(protocol, reply, messages);
    case PROTOCOL_ISO_15765_4_11BIT:
    case PROTOCOL_ISO_15765_4_29BIT:
        return splitCanReply(protocol, reply, messages);
    default:
        return false;
    }
}

ObdTransporter::ObdTransporter() = default;

ObdTransporter::~ObdTransporter() = default;

int ObdTransporter::execute(IObdProxy *proxy, ObdParameter *parameter)
{
    assert(proxy != nullptr);
    assert(parameter != nullptr);
    // close() waits for this lock, so the driver taken here stays alive until the exchange ends.
    ExchangeLock lock(*proxy);
    IScantool *scantool = proxy->scantool();
    if (!scantool || !scantool->isInitialized())
        return TR_ERROR;
    const Protocol protocol = scantool->protocol();
    std::vector<unsigned char> request;
    parameter->createRequest(protocol, request);
    std::vector<unsigned char> reply;
    // Only the reply counts: an error word, a time-out or a lost link leave it empty.
    scantool->transactLines(bytesToHex(request), reply, static_cast<int>(parameter->responseTimeout()));
    if (isEmptyReply(reply))
        return TR_NO_DATA;

    const bool headersOn = scantool->headersOn();
    Messages messages;
    const bool split = splitReply(protocol, headersOn, reply, messages);
    if (!headersOn)
        return parameter->parseResponse(protocol, 0, messages[0]) ? TR_OK : TR_ERROR;
    for (const auto &entry : messages) {
        if (!parameter->parseResponse(protocol, entry.first, entry.second))
            OBD_TRACE(LL_DEBUG) << "Invalid data received for " << entry.first;
    }
    return split ? TR_OK : TR_ERROR;
}

} // namespace Obd
