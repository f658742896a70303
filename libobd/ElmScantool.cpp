/*
 * Drives an ELM327-style adapter by sending AT commands and vehicle requests as text and judging
 * the replies by the words found in them. Output goes through the byte form of send and input
 * through the byte form of receive, which keep the link state, the answered flag and the error
 * classification. Set-up runs in steps: identification and description, a baud-rate change with
 * its confirmation where wanted, init, then protocol detection, which relies on the echo being off
 * after init. A failed write or a closed connection drops the identity, the protocol and the
 * initialised flag, so init has to succeed again.
 */
#include "libobd/ElmScantool.h"

#include "libobd/ElmTransport.h"
#include "libobd/TrLog.h"
#include "libobd/Trim.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace Obd {

namespace {

const char *const okText = "OK";
const char *const elmText = "ELM";

struct ProtocolDigit
{
    char digit;
    Protocol protocol;
};

// The ATDPN digits of the protocols the OBD layers know; any other digit is PROTOCOL_UNKNOWN.
const ProtocolDigit protocolDigits[] = {
    { '1', PROTOCOL_SAE_J1850 },         { '2', PROTOCOL_SAE_J1850 },         { '3', PROTOCOL_ISO_9141_2 },
    { '4', PROTOCOL_ISO_14230_4 },       { '5', PROTOCOL_ISO_14230_4 },       { '6', PROTOCOL_ISO_15765_4_11BIT },
    { '7', PROTOCOL_ISO_15765_4_29BIT }, { '8', PROTOCOL_ISO_15765_4_11BIT }, { '9', PROTOCOL_ISO_15765_4_29BIT },
};

// The words are spelled without blanks because classifyError removes the blanks from a reply
// before it searches.
struct ErrorWord
{
    const char *word;
    ElmScantool::AdapterError error;
};

// Searched in this order: "ERR" is last because it is part of most of the others.
const ErrorWord errorWords[] = {
    { "NODATA", ElmScantool::AE_NO_DATA },         { "UNABLETOCONNECT", ElmScantool::AE_UNABLE_TO_CONNECT },
    { "BUFFERFULL", ElmScantool::AE_BUFFER_FULL }, { "BUSBUSY", ElmScantool::AE_BUS_BUSY },
    { "BUSERROR", ElmScantool::AE_BUS_ERROR },     { "CANERROR", ElmScantool::AE_CAN_ERROR },
    { "DATAERROR", ElmScantool::AE_DATA_ERROR },   { "FBERROR", ElmScantool::AE_FB_ERROR },
    { "LVRESET", ElmScantool::AE_LV_RESET },       { "RXERROR", ElmScantool::AE_RX_ERROR },
    { "STOPPED", ElmScantool::AE_STOPPED },        { "ERR", ElmScantool::AE_ERR },
};

// A rate and the command argument that selects it. In the divisor table 115200 gives 4000000 /
// 115200 = 34.7, rounded to 35 or hex 23, so the adapter really runs at about 114286 baud. 9600
// would need 417 there, more than two hex digits can hold.
struct BaudRate
{
    unsigned int baud;
    const char *text;
};

// "ATBRD" divisors in hex: the adapter runs at 4 MHz / divisor, so each is the divisor nearest the rate.
const BaudRate divisors[] = {
    { 19200, "D0" },
    { 38400, "68" },
    { 57600, "45" },
    { 115200, "23" },
};

// "ATSCS" codes of OBDPROS adapters.
const BaudRate obdProsCodes[] = {
    { 9600, "1" }, { 19200, "3" }, { 38400, "4" }, { 57600, "5" }, { 115200, "6" },
};

// The array reference lets the compiler deduce the row count, so both tables share the search.
// Null means that the table has no such rate.
template<std::size_t N>
const char *findBaudRate(const BaudRate (&table)[N], unsigned int baud)
{
    for (const BaudRate &row : table) {
        if (row.baud == baud)
            return row.text;
    }
    return nullptr;
}

// Removes one occurrence at most and leaves the text alone when part is absent, so callers need
// not know whether the adapter echoed the command.
void eraseFirst(std::string &text, const std::string &part)
{
    const std::string::size_type at = text.find(part);
    if (at != std::string::npos)
        text.erase(at, part.size());
}

void removeBlanks(std::string &text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// "UNABLE TO CONNECT": the automatic search found no protocol on which a vehicle answers; "BUS INIT: ...ERROR":
// the K-line wake-up got no answer. Both mean no vehicle is there to talk to, unlike "NO DATA" (the vehicle is
// there but has no answer to this request) or a bus error.
bool saysNoVehicle(const std::vector<unsigned char> &reply, ElmScantool::AdapterError error)
{
    if (error == ElmScantool::AE_UNABLE_TO_CONNECT)
        return true;
    // "BUS INIT: ...ERROR" matches none of the specific words, since the dots separate BUS from
    // ERROR, and so arrives here as AE_ERR. Other replies of that class are sorted out by the text
    // below.
    if (error != ElmScantool::AE_ERR)
        return false;
    std::string text(reply.begin(), reply.end());
    removeBlanks(text);
    // Two separate searches, because progress dots and line ends may stand between the parts.
    return contains(text, "BUSINIT:") && contains(text, "ERROR");
}

// Negative time-outs would become days as the connection's unsigned milliseconds.
unsigned int clampTimeout(int timeoutMs)
{
    return timeoutMs > 0 ? static_cast<unsigned int>(timeoutMs) : 0u;
}

} // namespace

// answered_ starts true, so that no silence is reported before the first send has cleared it.
ElmScantool::ElmScantool()
    : connection_(nullptr)
    , initialized_(false)
    , protocol_(PROTOCOL_UNKNOWN)
    , headersOn_(false)
    , tryProtocol_(0)
    , vehicleUnreachable_(false)
    , answered_(true)
{ }

// The caller owns the returned driver as well as the connection, which has to stay alive as long
// as the driver uses it.
IScantool *ElmScantool::create(IConnection *connection)
{
    if (!connection)
        return nullptr;
    connection->setTerminator('>');
    ElmScantool *scantool = new ElmScantool();
    scantool->setConnection(connection);
    return scantool;
}

// Makes the prompt the terminator again, so answers on the new connection are read whole. init and
// changeBaudRate use the pointer without a check, so a connection has to be set before them.
void ElmScantool::setConnection(IConnection *connection)
{
    connection_ = connection;
    if (connection_)
        connection_->setTerminator('>');
}

bool ElmScantool::probe()
{
    // Takes a packet that is already queued, without waiting, so that an old answer is not
    // mistaken for the reply to ATI.
    std::string stale;
    receive(stale, 0);
    if (!send(std::string("ATI")))
        return false;
    if (contains(collect(200, 50), elmText))
        return true;
    // A second try, as the first command may have been garbled or merged with leftover input. The
    // result of send can be ignored: without a reply the search for "ELM" fails anyway.
    send(std::string("ATI"));
    return contains(collect(200, 50), elmText);
}

bool ElmScantool::setBaudRateTimeout()
{
    if (isObdPros())
        return true;
    if (!send(std::string("ATBRT1F")))
        return false;
    const std::string answer = collect(250, 50);
    // The adapter's own default time-out still allows the change, so a refusal is only recorded.
    if (!contains(answer, okText))
        OBD_TRACE(LL_ERROR) << "Failed to set baud rate set timeout" << answer;
    return true;
}

bool ElmScantool::changeBaudRate(unsigned int baudRate)
{
    // Depends on the description, so readDescription has to come first; with an empty description
    // the adapter is treated as a plain ELM one.
    const bool obdPros = isObdPros();
    const char *argument = obdPros ? findBaudRate(obdProsCodes, baudRate) : findBaudRate(divisors, baudRate);
    // Checked before the terminator is touched, so an unsupported rate leaves the connection as it
    // was.
    if (!argument) {
        OBD_TRACE(LL_ERROR) << "Baud rate not supported: " << baudRate;
        return false;
    }
    // From the order on, the adapter's lines end in a carriage return without a prompt until init.
    connection_->setTerminator('\r');
    if (!send(std::string(obdPros ? "ATSCS" : "ATBRD") + argument))
        return false;
    if (!contains(collect(250, 50), okText)) {
        OBD_TRACE(LL_ERROR) << "Failed to get response to baud rate change";
        return false;
    }
    return true;
}

// Second half of the change, run once the host side uses the new rate too. An OBDPROS adapter is
// simply probed. The others print their identification at the new rate, wait for a carriage return
// and then confirm with "OK".
bool ElmScantool::confirmBaudRate()
{
    if (isObdPros())
        return probe();
    connection_->setTerminator('\r');
    if (!contains(collect(500, 100), elmText))
        return false;
    // The empty text still puts a carriage return on the line, because the transport appends one;
    // that is the reply the adapter waits for.
    if (!send(std::string()))
        return false;
    const std::string answer = collect(500, 100);
    if (!contains(answer, okText)) {
        OBD_TRACE(LL_ERROR) << "Failed to get final response to baud rate change " << answer;
        return false;
    }
    return true;
}

bool ElmScantool::reset()
{
    std::string scratch;
    receive(scratch, 250);
    if (!send(std::string("ATZ")))
        return false;
    std::string text = collect(1250, 250);
    // If the next receive fails, text keeps "ATZ", and parseIdentity then rejects it for lack of
    // "ELM".
    if (text == "ATZ") {
        // Only the echo so far: the identification follows once the adapter has restarted.
        receive(text, 1000);
    } else {
        // Line ends are already gone, so the echo sticks to the identification: "ATZELM327 v1.5"
        // would otherwise give the name "ATZELM327".
        eraseFirst(text, "ATZ");
    }
    return parseIdentity(text);
}

// Neither waits for the restart nor reports a failed write; the identification that follows is
// left unread.
void ElmScantool::sendReset()
{
    send(std::string("ATZ"));
}

bool ElmScantool::identify()
{
    if (!send(std::string("ATI")))
        return false;
    std::string text = collect(answerTimeoutMs, 50);
    eraseFirst(text, "ATI");
    return parseIdentity(text);
}

// Succeeds once the command is sent, even if no text comes back; the description is then empty.
// isObdPros chooses the baud-rate commands from this text.
bool ElmScantool::readDescription()
{
    if (!send(std::string("AT@1")))
        return false;
    std::string text = collect(answerTimeoutMs, 50);
    eraseFirst(text, "AT@1");
    description_ = trim(text);
    return true;
}

bool ElmScantool::init(unsigned int tryProtocol)
{
    tryProtocol_ = tryProtocol;
    // After a baud-rate change the terminator is still a carriage return; what the adapter printed before
    // is drained on both sides of the switch back to the prompt.
    std::string scratch;
    receive(scratch, 50);
    connection_->setTerminator('>');
    receive(scratch, 50);
    // The chain stops at the first refusal. Echo goes off first, so the later answers hold no copy
    // of their command.
    if (setting("ATE0", "Failed to set echo off. Response: ")
        && setting("ATL0", "Failed to set linefeed off. Response: ") && setTryProtocol(tryProtocol_))
        initialized_ = true;
    return initialized_;
}

bool ElmScantool::detectProtocol()
{
    return readProtocolNumber() && readProtocolName();
}

bool ElmScantool::isInitialized() const
{
    return initialized_;
}

bool ElmScantool::setHeadersOn()
{
    if (!setting("ATH1", "Failed to set headers on. Response: "))
        return false;
    // Set after the adapter's "OK", so a refused command leaves the flag at its former value;
    // setHeadersOff works the same way.
    headersOn_ = true;
    return true;
}

bool ElmScantool::setDlcDisplayOn()
{
    return setting("ATD1", "Failed to set DLC display ok", false);
}

bool ElmScantool::setHeadersOff()
{
    if (!setting("ATH0", "Failed to set headers off. Response: "))
        return false;
    headersOn_ = false;
    return true;
}

bool ElmScantool::headersOn() const
{
    return headersOn_;
}

bool ElmScantool::setTryProtocol(unsigned int protocol)
{
    std::ostringstream command;
    // The number goes out in hex as the adapter expects: 6 becomes "ATTP6" and 10 becomes "ATTPa".
    command << "ATTP" << std::hex << protocol;
    return setting(command.str(), "Failed to set try protocol. Response: ");
}

IScantool::Info ElmScantool::info() const
{
    Info info;
    info.name = name_;
    info.description = description_;
    info.version = version_;
    return info;
}

Protocol ElmScantool::protocol() const
{
    return protocol_;
}

std::string ElmScantool::protocolName() const
{
    return protocolName_;
}

bool ElmScantool::vehicleUnreachable() const
{
    return vehicleUnreachable_;
}

bool ElmScantool::lastRequestAnswered() const
{
    return answered_;
}

bool ElmScantool::transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                           int timeoutMs)
{
    return exchange(request, response, timeoutMs, false);
}

bool ElmScantool::transact(const std::string &request, std::string &response, int timeoutMs)
{
    // The text receive assigns on success alone, so clearing here keeps the response empty on
    // every failure.
    response.clear();
    if (!send(request))
        return false;
    return receive(response, timeoutMs);
}

bool ElmScantool::transactLines(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                                int timeoutMs)
{
    return exchange(request, response, timeoutMs, true);
}

bool ElmScantool::exchange(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                           int timeoutMs, bool keepLineEnds)
{
    // Cleared first: no failure, and no poll that finds nothing, may hand back what the caller's vector held.
    response.clear();
    if (!send(request))
        return false;
    if (!receive(response, timeoutMs, keepLineEnds))
        return false;
    response.erase(std::remove(response.begin(), response.end(), ' '), response.end());
    return true;
}

// The byte exchanges strip blanks in any case, so they work with or without this setting; it
// mainly shortens what the adapter sends.
bool ElmScantool::setSpacesOff()
{
    return setting("ATS0", "Failed to set spaces off. Response: ");
}

bool ElmScantool::setTimeoutMax()
{
    return setting("ATSTFF", "Failed to set timeout. Response: ");
}

ElmScantool::AdapterError ElmScantool::classifyError(const std::vector<unsigned char> &reply) const
{
    // Works on a copy, so the reply stays as received. "SEARCHING...UNABLE TO CONNECT" is reduced
    // to "UNABLETOCONNECT" and gives AE_UNABLE_TO_CONNECT. Vehicle data in hex cannot match by
    // accident, because each word has a letter beyond F.
    std::string text(reply.begin(), reply.end());
    removeBlanks(text);
    // An answer read with its line ends is searched as one without them.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    eraseFirst(text, "SEARCHING...");
    for (const ErrorWord &row : errorWords) {
        if (contains(text, row.word))
            return row.error;
    }
    return AE_NONE;
}

bool ElmScantool::send(const std::vector<unsigned char> &data)
{
    // Cleared before the write, so a request that never left also counts as unanswered.
    answered_ = false;
    if (ElmTransport::send(connection_, data) != 0) {
        resetState();
        return false;
    }
    return true;
}

bool ElmScantool::send(const std::string &text)
{
    return send(std::vector<unsigned char>(text.begin(), text.end()));
}

// The single place where replies are judged. A time-out leaves the driver's state as it is, while
// a connection that is not open resets it. An error word counts as an answer but still returns
// false with data emptied.
bool ElmScantool::receive(std::vector<unsigned char> &data, int timeoutMs, bool keepLineEnds)
{
    const unsigned int waitMs = clampTimeout(timeoutMs);
    switch (keepLineEnds ? ElmTransport::receiveWithLineEnds(connection_, data, waitMs)
                         : ElmTransport::receive(connection_, data, waitMs)) {
    case 0:
        // Any packet, an error word's included, shows that the adapter answers.
        answered_ = true;
        break;
    case 1:
        return false;
    default:
        resetState();
        return false;
    }
    const AdapterError error = classifyError(data);
    // Evaluated before data is cleared, since the BUS INIT case needs the text. A later reply
    // without such a message sets the flag back to false.
    vehicleUnreachable_ = saysNoVehicle(data, error);
    // Compared with AE_NONE because AE_NO_DATA has the value 0, so a plain truth test would miss
    // it.
    if (error != AE_NONE) {
        data.clear();
        OBD_TRACE(LL_ERROR) << "Got error from adapter: " << static_cast<int>(error);
        return false;
    }
    return true;
}

// Leaves text untouched on failure; reset and collect rely on this.
bool ElmScantool::receive(std::string &text, int timeoutMs)
{
    std::vector<unsigned char> data;
    if (!receive(data, timeoutMs))
        return false;
    text.assign(data.begin(), data.end());
    return true;
}

// Failures are not reported, they just contribute no text, so callers search the result for the
// word they need. The second receive catches a part that arrives after the first packet, such as
// the identification behind an echo line.
std::string ElmScantool::collect(int firstMs, int secondMs)
{
    std::string first;
    std::string second;
    receive(first, firstMs);
    receive(second, secondMs);
    return first + second;
}

bool ElmScantool::setting(const std::string &command, const char *failure, bool withAnswer)
{
    if (!send(command))
        return false;
    std::string answer;
    receive(answer, answerTimeoutMs);
    // Searched rather than compared, because the answer to ATE0 may still carry the echo, as in
    // "ATE0OK". An error word leaves the answer empty and so counts as a refusal.
    if (!contains(answer, okText)) {
        if (withAnswer)
            OBD_TRACE(LL_ERROR) << failure << answer;
        else
            OBD_TRACE(LL_ERROR) << failure;
        return false;
    }
    return true;
}

bool ElmScantool::readProtocolNumber()
{
    if (!send(std::string("ATDPN")))
        return false;
    std::string answer;
    receive(answer, answerTimeoutMs);
    if (answer.empty())
        return false;
    // "A6": A marks a protocol the automatic search found.
    eraseFirst(answer, "A");
    removeBlanks(answer);
    // Exactly one character must remain, so "A6" passes as "6", while an echoed "ATDPN6" would
    // leave "TDPN6" and be rejected. Echo therefore has to be off.
    if (answer.size() != 1) {
        OBD_TRACE(LL_DEBUG) << "Invalid response" << answer;
        return false;
    }
    // Reset first, so a digit missing from the table does not keep the previous protocol; the
    // method still returns true for it.
    protocol_ = PROTOCOL_UNKNOWN;
    for (const ProtocolDigit &row : protocolDigits) {
        if (row.digit == answer[0])
            protocol_ = row.protocol;
    }
    return true;
}

bool ElmScantool::readProtocolName()
{
    if (!send(std::string("ATDP")))
        return false;
    std::string answer;
    receive(answer, answerTimeoutMs);
    if (answer.empty())
        return false;
    // "AUTO, ISO 15765-4 (CAN 11/500)"
    eraseFirst(answer, "AUTO");
    eraseFirst(answer, ",");
    // With AUTO and the comma gone, trim drops the blank left in front: "ISO 15765-4 (CAN
    // 11/500)".
    protocolName_ = trim(answer);
    return true;
}

bool ElmScantool::isObdPros() const
{
    std::string upper(description_);
    // Upper case makes the search ignore the adapter's spelling. The cast to unsigned char is
    // required, as toupper is undefined for negative values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return contains(upper, "OBDPROS");
}

// Runs when a write fails or the connection is not open. The description is kept, so isObdPros
// gives the same answer afterwards.
void ElmScantool::resetState()
{
    initialized_ = false;
    name_.clear();
    version_.clear();
    protocolName_.clear();
    protocol_ = PROTOCOL_UNKNOWN;
}

// Finding "ELM" decides the result. The name and version are a bonus: if the pattern does not
// match, both keep their former values and the reply is still accepted.
bool ElmScantool::parseIdentity(const std::string &reply)
{
    if (!contains(reply, elmText)) {
        OBD_TRACE(LL_ERROR) << "Failed to identify the device. Response: " << reply;
        return false;
    }
    // "ELM327 v1.5": a name ending in one to three digits, an optional blank, then a version such as v1.5,
    // v1.4b or 2.1a.
    static const QRegularExpression pattern(QStringLiteral("\\b(\\S+[0-9]{1,3})\\s?(\\S\\d+\\.\\d+\\S?)"));
    const QRegularExpressionMatch match
            = pattern.match(QString::fromLatin1(reply.data(), static_cast<int>(reply.size())));
    // "ELM327 v1.5" gives "ELM327" as the first capture and "v1.5" as the second.
    if (match.hasMatch()) {
        name_ = match.captured(1).toLatin1().toStdString();
        version_ = match.captured(2).toLatin1().toStdString();
        OBD_TRACE(LL_DEBUG) << "Interface " << name_ << " (" << version_ << ")";
    }
    return true;
}

} // namespace Obd
