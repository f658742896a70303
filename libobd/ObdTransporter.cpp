#include "libobd/ObdTransporter.h"

#include "libobd/CanResponse.h"
#include "libobd/ExchangeLock.h"
#include "libobd/IObdProxy.h"
#include "libobd/IScantool.h"
#include "libobd/ObdParameter.h"
#include "libobd/TrLog.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Obd {

namespace {

// -1 for a character that is not a hexadecimal digit.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWith(const std::vector<unsigned char> &text, std::size_t position, const char *prefix)
{
    const std::size_t length = std::strlen(prefix);
    return text.size() - position >= length && std::equal(prefix, prefix + length, text.begin() + position);
}

// What the adapter prints ahead of the first answer of a protocol search or a K-line initialisation, blanks
// already removed by the driver: "SEARCHING..." and "BUSINIT:...OK". Neither is part of the vehicle's
// answer, and left in place they would be read as a header.
void removeStatusLines(std::vector<unsigned char> &reply)
{
    std::size_t position = 0;
    for (;;) {
        if (startsWith(reply, position, "SEARCHING...")) {
            position += std::strlen("SEARCHING...");
            continue;
        }
        if (startsWith(reply, position, "BUSINIT:")) {
            std::size_t end = position + std::strlen("BUSINIT:");
            while (end < reply.size() && reply[end] == '.')
                ++end;
            if (startsWith(reply, end, "OK")) {
                position = end + 2;
                continue;
            }
        }
        break;
    }
    reply.erase(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(position));
}

// The value of count hexadecimal digits at position; false when one of them is not a digit.
bool readHexNumber(const std::vector<unsigned char> &text, std::size_t position, std::size_t count, unsigned int &value)
{
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = hexValue(text[position + i]);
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

// Appends the bytes of the count characters at text, as hexToBytes reads them.
void appendHexBytes(const unsigned char *text, std::size_t count, std::vector<unsigned char> &bytes)
{
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const unsigned char *pair = text + i;
        const int high = hexValue(pair[0]);
        const int low = hexValue(pair[1]);
        if (high >= 0 && low >= 0) {
            bytes.push_back(static_cast<unsigned char>(high << 4 | low));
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
        bytes.push_back(static_cast<unsigned char>(value));
    }
}

} // namespace

std::vector<unsigned char> hexToBytes(const std::vector<unsigned char> &hexText)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(hexText.size() / 2);
    appendHexBytes(hexText.data(), hexText.size(), bytes);
    return bytes;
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
    scantool->transact(bytesToHex(request), reply, static_cast<int>(parameter->responseTimeout()));
    removeStatusLines(reply);
    if (reply.empty())
        return TR_NO_DATA;

    if (!scantool->headersOn())
        return parameter->parseResponse(protocol, 0, hexToBytes(reply)) ? TR_OK : TR_ERROR;
    switch (protocol) {
    case PROTOCOL_ISO_9141_2:
    case PROTOCOL_ISO_14230_4:
    case PROTOCOL_SAE_J1850:
        return parseNonCanResponse(protocol, reply, parameter) ? TR_OK : TR_ERROR;
    case PROTOCOL_ISO_15765_4_11BIT:
    case PROTOCOL_ISO_15765_4_29BIT:
        return parseCanResponse(protocol, reply, parameter) ? TR_OK : TR_ERROR;
    default:
        return TR_ERROR;
    }
}

bool ObdTransporter::parseCanResponse(Protocol protocol, const std::vector<unsigned char> &replyText,
                                      ObdParameter *parameter)
{
    std::map<unsigned int, CanResponse> responses;
    if (!splitCanFrames(protocol, replyText, responses))
        return false;
    std::vector<unsigned char> payload;
    for (const auto &entry : responses) {
        if (!entry.second.payload(payload)) {
            // A missing frame: the ECUs above this one are not handed over.
            OBD_TRACE(LL_DEBUG) << "Invalid data received for " << entry.first;
            return false;
        }
        if (!parameter->parseResponse(protocol, entry.first, payload))
            OBD_TRACE(LL_DEBUG) << "Invalid data received for " << entry.first;
    }
    return true;
}

bool ObdTransporter::splitCanFrames(Protocol protocol, const std::vector<unsigned char> &replyText,
                                    std::map<unsigned int, CanResponse> &responses)
{
    Text text { replyText, 0, {} };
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
}

bool ObdTransporter::extractCanId(Protocol protocol, Text &text, unsigned int &ecuId)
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
    if (text.left() < digits || !readHexNumber(text.chars, text.position, digits, value))
        return false;
    ecuId = value & mask;
    text.position += digits;
    return true;
}

bool ObdTransporter::feedCanFrame(Text &text, CanResponse &response)
{
    // The frame's bytes run up to the next identifier, which only the reassembly can find (the PCI length and
    // the filler of a single frame, 8 bytes otherwise). So only what the frame can occupy is decoded: 8 bytes,
    // or 1 + L for a single frame whose length nibble L is above 7.
    std::size_t bytes = 8;
    if (text.left() >= 2) {
        const int type = hexValue(text.chars[text.position]);
        const int length = hexValue(text.chars[text.position + 1]);
        if (type == 0 && length > 7)
            bytes = 1 + static_cast<std::size_t>(length);
    }
    const std::size_t digits = std::min<std::size_t>(text.left(), 2 * bytes);
    text.frame.clear();
    appendHexBytes(text.chars.data() + text.position, digits, text.frame);
    const int occupied = response.parse(text.frame);
    if (occupied < 0) {
        OBD_TRACE(LL_ERROR) << "Failed to parse message payload";
        return false;
    }
    text.position += 2 * static_cast<std::size_t>(occupied);
    return true;
}

bool ObdTransporter::parseNonCanResponse(Protocol protocol, const std::vector<unsigned char> &replyText,
                                         ObdParameter *parameter)
{
    std::map<unsigned int, std::vector<unsigned char>> messages;
    const bool split = protocol == PROTOCOL_ISO_14230_4 ? splitKwpMessages(replyText, messages)
                                                        : splitGuessedMessages(replyText, messages);
    if (!split)
        return false;
    for (const auto &entry : messages) {
        if (!parameter->parseResponse(protocol, entry.first, entry.second))
            OBD_TRACE(LL_DEBUG) << "Invalid data received for " << entry.first;
    }
    return true;
}

bool ObdTransporter::splitKwpMessages(const std::vector<unsigned char> &replyText,
                                      std::map<unsigned int, std::vector<unsigned char>> &messages)
{
    // 83 F1 10 41 00 01 C6
    // ^^ format: bits 7-6 addressing (1 0: physical), bits 5-0 the data length, 3
    //    ^^ target
    //       ^^ source: the ECU id
    //                   ^^ checksum
    const std::vector<unsigned char> bytes = hexToBytes(replyText);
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

bool ObdTransporter::splitGuessedMessages(const std::vector<unsigned char> &replyText,
                                          std::map<unsigned int, std::vector<unsigned char>> &messages)
{
    // 48 6B 10 41 00 BE 3F A8 13 C4 48 6B 10 41 01 00 00 00 00 2F
    // ^^^^^^^^ header, source 0x10  ^^^^^ the header again: the first message ends before it
    // The header carries no length, so a message is taken to end where the next one's first two bytes
    // appear; its last byte is the checksum.
    const std::vector<unsigned char> bytes = hexToBytes(replyText);
    std::size_t position = 0;
    for (;;) {
        if (bytes.size() - position < 3)
            return false;
        const unsigned char first = bytes[position];
        const unsigned char second = bytes[position + 1];
        const unsigned char source = bytes[position + 2];
        position += 3;
        const std::size_t following = bytes.size() - position;
        std::size_t length = following;
        for (std::size_t i = 0; i + 3 < following; ++i) {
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

} // namespace Obd
