/*
 * Wraps another parameter so that an exchange runs on it unchanged, while the ids of the ECUs it
 * decoded collect from one createRequest to the next.
 */
#include "common/AnswerTracker.h"

namespace Obd {

AnswerTracker::AnswerTracker(ObdParameter &parameter)
    : m_parameter(parameter)
{ }

AnswerTracker::~AnswerTracker() = default;

void AnswerTracker::createRequest(Protocol protocol, std::vector<unsigned char> &request)
{
    // Emptied before the new request is built, so an id from the previous exchange cannot pass for
    // a fresh answer.
    m_answered.clear();
    m_parameter.createRequest(protocol, request);
}

bool AnswerTracker::parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response)
{
    const bool decoded = m_parameter.parseResponse(protocol, ecuId, response);
    if (decoded)
        m_answered.insert(ecuId);
    return decoded;
}

unsigned int AnswerTracker::responseTimeout() const
{
    return m_parameter.responseTimeout();
}

void AnswerTracker::clear()
{
    // Leaves m_answered as it is; only createRequest empties it.
    m_parameter.clear();
}

void AnswerTracker::buildRequest(std::vector<unsigned char> &) { }

void AnswerTracker::buildSignature(std::vector<unsigned char> &) { }

bool AnswerTracker::decodeResponse(unsigned int, const std::vector<unsigned char> &)
{
    return false;
}

} // namespace Obd
