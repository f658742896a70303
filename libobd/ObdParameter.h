#pragma once

#include "libobd/Protocol.h"

#include <vector>

namespace Obd {

// One OBD request and its decoded result, kept per ECU. The OBD transporter executes it:
//
//     createRequest(protocol, request)        bytes to send, e.g. 01 0C
//     wait responseTimeout() ms for the reply
//     parseResponse(protocol, ecuId, bytes)   once per answering ECU, e.g. 41 0C 1A F8
//
// and the caller then reads the results through the class's getters. Nothing here blocks or does I/O.
//
// Threads: no lock; one thread at a time uses an object (in the application, the shared worker thread).
class ObdParameter
{
public:
    ObdParameter();
    virtual ~ObdParameter();

    ObdParameter(const ObdParameter &) = delete;
    ObdParameter &operator=(const ObdParameter &) = delete;

    // Stores the protocol, then lets buildRequest fill the request.
    virtual void createRequest(Protocol protocol, std::vector<unsigned char> &request);
    // Stores the protocol and hands one ECU's message (service byte to last data byte) to decodeResponse when
    // it begins with the signature; otherwise an LL_ERROR record "Signature mismatch", false, and every stored
    // result stays as it was.
    virtual bool parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response);
    // Milliseconds to wait for the reply.
    virtual unsigned int responseTimeout() const;
    // Writes an LL_DEBUG record "Clear not implemented" and keeps every result; classes that can drop their
    // results override it.
    virtual void clear();

    // The protocol of the latest createRequest or parseResponse (PROTOCOL_UNKNOWN before either).
    Protocol protocol() const;
    // True when the response begins with every byte of the signature; an empty signature matches anything.
    bool matchesSignature(const std::vector<unsigned char> &signature,
                          const std::vector<unsigned char> &response) const;

protected:
    virtual void buildRequest(std::vector<unsigned char> &request) = 0;
    virtual void buildSignature(std::vector<unsigned char> &signature) = 0;
    virtual bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) = 0;

private:
    Protocol protocol_;
};

} // namespace Obd
