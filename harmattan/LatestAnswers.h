#pragma once

#include "libobd/ObdParameter.h"
#include "libobd/Protocol.h"

#include <set>
#include <vector>

namespace Obd {

// A parameter that also remembers which ECUs answered its latest request with a reply it decoded. The
// parameter itself keeps an ECU's results of an earlier request when that ECU stays silent or its reply is
// refused ("7F 03 11"), so its getters alone cannot tell a fresh result from an old one:
//
//     request 1: 7E8 and 7E9 answer     codes of 7E8 and 7E9 stored
//     request 2: only 7E9 answers       codes of 7E8 still those of request 1; answered() holds only 7E9
//
// Threads: as the parameter; no lock. The thread that executes it reads answered() after the exchange.
template<typename Parameter>
class LatestAnswers : public Parameter
{
public:
    void createRequest(Protocol protocol, std::vector<unsigned char> &request) override
    {
        m_answered.clear();
        Parameter::createRequest(protocol, request);
    }

    bool parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response) override
    {
        const bool decoded = Parameter::parseResponse(protocol, ecuId, response);
        if (decoded)
            m_answered.insert(ecuId);
        return decoded;
    }

    // True when the ECU's reply to the latest request was decoded.
    bool answered(unsigned int ecuId) const { return m_answered.count(ecuId) != 0; }

private:
    std::set<unsigned int> m_answered;
};

} // namespace Obd
