#pragma once

#include "libobd/ObdParameter.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Obd {

// A request of one mode 09 infotype (09 infotype, answered by 49 infotype) whose reply comes in two layouts:
// on the CAN protocols (3 and 4) one reassembled message per ECU, on the others the ECU's 7-byte messages one
// after another, each 49 infotype s d0 d1 d2 d3. decodeResponse hands the reply to parseCan or parseNonCan by
// the protocol of the exchange; the pieces below serve the layouts of several infotypes.
//
// Threads: no lock; one thread at a time uses an object.
class VehicleInfoParameter : public ObdParameter
{
public:
    ~VehicleInfoParameter() override;

    virtual bool parseCan(unsigned ecuId, const std::vector<unsigned char> &response) = 0;
    virtual bool parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response) = 0;

protected:
    explicit VehicleInfoParameter(unsigned char infoType);

    // 49 infotype, what every reply and every non-CAN message begins with.
    std::vector<unsigned char> signature() const;

    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

    // The bytes from begin to end without their 00 bytes, wherever they stand (padding, and the gaps some ECUs
    // leave between characters); every other byte is kept as it came, control bytes included.
    static std::string withoutZeroBytes(std::vector<unsigned char>::const_iterator begin,
                                        std::vector<unsigned char>::const_iterator end);

    // The items that byte 2 of a CAN reply of at least three bytes counts, itemBytes each:
    //
    //     49 06 02 12 34 AB CD 00 00 00 01
    //           ^^ n = 2 items   ^^^^^^^^^^^ item 1 at offset 7
    //
    // The offset of every item the reply holds, in order; for each counted item that it does not hold, the
    // LL_ERROR record "Invalid number of data bytes: " followed by the reply length, written under file and
    // line (the decoding class's). Bytes after the n-th item are not read.
    static std::vector<std::size_t> countedItems(const std::vector<unsigned char> &response, std::size_t itemBytes,
                                                 const char *file, int line);

    // How many non-CAN messages a reply holds: false after the LL_ERROR record "Invalid number of data bytes: "
    // followed by the reply length, under file and line, when its length is no multiple of seven.
    static bool countMessages(const std::vector<unsigned char> &response, std::size_t &messages, const char *file,
                              int line);

    // How many of the non-CAN messages of a reply, from the first one on, begin with the signature. At the
    // first that does not, the LL_ERROR record "Invalid data received" is written under file and line and the
    // count stops. The messages' numbers are not looked at.
    std::size_t signedMessages(const std::vector<unsigned char> &response, const char *file, int line) const;

private:
    unsigned char infoType_;
};

} // namespace Obd
