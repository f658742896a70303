#pragma once

#include "libobd/IConnection.h"
#include "libobd/IScantool.h"
#include "libobd/Protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Obd {

// The ELM327 driver over a packet connection that it does not own.
// It has no lock: one thread at a time drives it (the connection task while it resets, identifies and
// initialises the adapter, then the OBD proxy under its own mutex). The connection's reader thread never
// calls it.
class ElmScantool : public IScantool
{
public:
    // In the order the words are searched for in an answer with its blanks removed; the first one found
    // decides. 1 is not used.
    enum AdapterError : std::int32_t {
        AE_NO_DATA = 0,
        AE_UNABLE_TO_CONNECT = 12,
        AE_BUFFER_FULL = 2,
        AE_BUS_BUSY = 3,
        AE_BUS_ERROR = 4,
        AE_CAN_ERROR = 5,
        AE_DATA_ERROR = 6,
        AE_FB_ERROR = 8,
        AE_LV_RESET = 9,
        AE_RX_ERROR = 10,
        AE_STOPPED = 11,
        AE_ERR = 7,
        AE_NONE = 13
    };

    // The longest wait for the answer of a set-up command that has one (ATI, AT@1, ATE0, ATL0, ATTP, ATDPN,
    // ATDP, ATH1, ...). The wait ends with the prompt, so an adapter that answers at once pays nothing, while
    // slow clones take up to a second over ATDPN and ATDP or print their identification a byte at a time.
    static constexpr int answerTimeoutMs = 2000;

    // A driver bound to connection, owned by the caller; null for a null connection.
    static IScantool *create(IConnection *connection);

    void setConnection(IConnection *connection) override;

    bool probe() override;
    bool setBaudRateTimeout() override;
    bool changeBaudRate(unsigned int baudRate) override;
    bool confirmBaudRate() override;

    bool reset() override;
    void sendReset() override;
    bool identify() override;
    bool readDescription() override;

    bool init(unsigned int tryProtocol) override;
    bool detectProtocol() override;
    bool isInitialized() const override;

    bool setHeadersOn() override;
    bool setDlcDisplayOn() override;
    bool setHeadersOff() override;
    bool headersOn() const override;

    bool setTryProtocol(unsigned int protocol) override;
    Info info() const override;
    Protocol protocol() const override;
    std::string protocolName() const override;
    bool vehicleUnreachable() const override;
    bool lastRequestAnswered() const override;

    bool transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                  int timeoutMs) override;
    bool transact(const std::string &request, std::string &response, int timeoutMs) override;
    bool transactLines(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                       int timeoutMs) override;

    bool setSpacesOff();
    bool setTimeoutMax();

    AdapterError classifyError(const std::vector<unsigned char> &reply) const;

protected:
    ElmScantool();

private:
    bool send(const std::vector<unsigned char> &data);
    bool send(const std::string &text);
    // The byte exchanges: the request out, the answer back without blanks, and with its line ends if asked.
    bool exchange(const std::vector<unsigned char> &request, std::vector<unsigned char> &response, int timeoutMs,
                  bool keepLineEnds);
    // keepLineEnds: the answer's CR and LF bytes stay in data.
    bool receive(std::vector<unsigned char> &data, int timeoutMs, bool keepLineEnds = false);
    bool receive(std::string &text, int timeoutMs);
    // Two receives, of firstMs and then of secondMs, whatever the first gave; their texts one after the other.
    std::string collect(int firstMs, int secondMs);
    // Sends command and wants "OK" in the answer; otherwise logs failure, followed by the answer when
    // withAnswer is set.
    bool setting(const std::string &command, const char *failure, bool withAnswer = true);
    bool readProtocolNumber();
    bool readProtocolName();
    bool isObdPros() const;
    void resetState();
    bool parseIdentity(const std::string &reply);

    IConnection *connection_;
    bool initialized_;
    std::string name_;
    std::string description_;
    std::string version_;
    std::string protocolName_;
    Protocol protocol_;
    bool headersOn_;
    unsigned int tryProtocol_;
    bool vehicleUnreachable_;
    // Cleared by every send, set by every packet received after it.
    bool answered_;
};

} // namespace Obd
