/*
 * Decodes two one-hot status bytes into indexes and shows them as texts. decodeData fills an ECU's
 * entry through statusIndex, and textValues and status read it back. NOT_AVAILABLE lies outside
 * the text table, so statusText turns it into "NA" without a special case.
 */
#include "libobd/powertrain/FuelSystem.h"

#include "libobd/TrLog.h"

namespace Obd {

namespace {

const char *const statusTexts[5] = {
    "Open loop (0)", "Closed loop (1)", "Open loop (2)", "Open loop (3)", "Closed loop (4)",
};

// The index of the one bit of 0-4 that is set; false for no bit, several bits or a bit of 5-7.
bool statusIndex(unsigned char byte, int &index)
{
    for (int bit = 0; bit < 5; ++bit) {
        // Comparing the whole byte rejects extra bits: 0x04 gives index 2, while 0x03, 0x00 and
        // 0x20 match nothing.
        if (byte == (1u << bit)) {
            index = bit;
            return true;
        }
    }
    OBD_TRACE(LL_ERROR) << "Invalid bit set: int value " << static_cast<int>(byte);
    return false;
}

std::string statusText(int index)
{
    return index >= 0 && index < 5 ? statusTexts[index] : "NA";
}

} // namespace

FuelSystem::FuelSystem(unsigned char mode)
    : PowertrainParameter(mode)
    , system1Info_(new SensorInfo("Fuel system 1", false))
    , system2Info_(new SensorInfo("Fuel system 2", false))
{ }

FuelSystem::~FuelSystem() = default;

unsigned char FuelSystem::pid() const
{
    return 0x03;
}

std::string FuelSystem::name(const Ecu &) const
{
    return "Fuel system status";
}

void FuelSystem::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(system1Info_.get());
    infos.push_back(system2Info_.get());
}

void FuelSystem::textValues(const Ecu &ecu, UnitSystem, std::vector<std::shared_ptr<std::string>> &texts) const
{
    const Data *systems = systems_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!systems)
        return;
    texts.push_back(std::make_shared<std::string>(statusText(systems->system1)));
    texts.push_back(std::make_shared<std::string>(statusText(systems->system2)));
}

bool FuelSystem::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // A wrong length leaves the ECU's earlier entry as it was.
    if (data.size() != 2)
        return false;
    // 41 03 A B: A fuel system 1, B fuel system 2 (0x00: there is none).
    Data &systems = systems_.entry(ecuId);
    // Both systems are reset first, so a byte that fails below cannot leave a status from an
    // earlier reply in place.
    systems = Data { NOT_AVAILABLE, NOT_AVAILABLE };
    if (!statusIndex(data[0], systems.system1))
        return false;
    // Tested before statusIndex, which would log 0x00 as an error. The bytes 0x02 0x00 thus give
    // "Closed loop (1)" and "NA".
    if (data[1] == 0x00)
        return true;
    return statusIndex(data[1], systems.system2);
}

int FuelSystem::status(const Ecu &ecu, bool secondSystem) const
{
    const Data *systems = systems_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!systems)
        return NOT_AVAILABLE;
    return secondSystem ? systems->system2 : systems->system1;
}

} // namespace Obd
