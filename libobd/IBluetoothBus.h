#pragma once

#include "libobd/IMessageBus.h"

#include <string>

namespace Obd {

// A message bus over a Bluetooth RFCOMM link.
class IBluetoothBus : public IMessageBus
{
public:
    // address: six colon-separated hex pairs, most significant first. Only the low 8 bits of channel count.
    virtual bool init(const std::string &address, unsigned int channel) = 0;
};

} // namespace Obd
