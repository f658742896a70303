#pragma once

#include "libobd/ObdParameter.h"
#include "libobd/Protocol.h"

#include <set>
#include <vector>

namespace Obd {

// A parameter as its updater executes it: every step goes to the parameter given, and the tracker notes which
// ECUs' replies the parameter decoded in the latest request. The parameter keeps an ECU's result of an earlier
// request when that ECU is silent or refuses ("7E8 03 7F 01 12"), and the exchange still counts as done when
// another ECU answered, so only this tells a fresh result from an old one:
//
//     request 1: 7E8 answers 41 0D 64       100 km/h stored for 7E8; answered(0x7E8)
//     request 2: 7E8 answers 7F 01 12       still 100 km/h for 7E8; not answered(0x7E8)
//
// Threads: as the parameter; no lock. The thread that executes it reads answered() after the exchange.
class AnswerTracker : public ObdParameter
{
public:
    // parameter: not owned; it outlives the tracker.
    explicit AnswerTracker(ObdParameter &parameter);
    ~AnswerTracker() override;

    void createRequest(Protocol protocol, std::vector<unsigned char> &request) override;
    bool parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response) override;
    unsigned int responseTimeout() const override;
    void clear() override;

    // The ECU's reply to the latest request was decoded.
    bool answered(unsigned int ecuId) const { return m_answered.count(ecuId) != 0; }

protected:
    // Never called: the tracker hands createRequest and parseResponse to the parameter whole.
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    ObdParameter &m_parameter;
    std::set<unsigned int> m_answered;
};

} // namespace Obd
