#pragma once

#include "libobd/parameters/DtcParameter.h"

namespace Obd {

// The stored (confirmed) trouble codes, mode 03. Request 03, signature 43.
//
// Threads: as DtcParameter.
class StoredTroubleCodes : public DtcParameter
{
public:
    StoredTroubleCodes();
    ~StoredTroubleCodes() override;

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
};

} // namespace Obd
