/*
 * Keeps, per ECU, the trouble code behind the stored freeze frame. decodeData turns two bytes into
 * a code, completes it with texts from DtcReader and stores it in codes_. The readers textValues
 * and dtc share find, which also writes the warning.
 */
#include "libobd/powertrain/FreezeFrameTroubleCode.h"

#include "libobd/DtcReader.h"
#include "libobd/TrLog.h"

namespace Obd {

namespace {

const char *const displayName = "Freeze Frame Trouble Code";

} // namespace

FreezeFrameTroubleCode::FreezeFrameTroubleCode()
    : PowertrainParameter(2)
    , info_(new SensorInfo(displayName, false))
{ }

FreezeFrameTroubleCode::~FreezeFrameTroubleCode() = default;

unsigned char FreezeFrameTroubleCode::pid() const
{
    return 0x02;
}

std::string FreezeFrameTroubleCode::name(const Ecu &) const
{
    return displayName;
}

void FreezeFrameTroubleCode::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void FreezeFrameTroubleCode::textValues(const Ecu &ecu, UnitSystem,
                                        std::vector<std::shared_ptr<std::string>> &texts) const
{
    if (const Dtc *code = find(ecu, __LINE__))
        texts.push_back(std::make_shared<std::string>(code->code()));
}

bool FreezeFrameTroubleCode::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // A reply of another length is refused before codes_ is touched, so an earlier code stays.
    if (data.size() != 2)
        return false;
    if (Dtc::isFiller(data[0], data[1])) {
        // A code of an earlier reply no longer describes the stored freeze frame.
        codes_.erase(ecuId);
        // An absent freeze frame is a valid answer, so it counts as decoded.
        return true;
    }
    Dtc code(Dtc::codeText(data[0], data[1]));
    code.setDescription(DtcReader::instance().description(code.code()));
    // The first letter of the code text selects the system, so "P0133" is looked up under 'P'.
    code.setSystem(systemName(code.code()[0]));
    codes_.store(ecuId, code);
    return true;
}

Dtc FreezeFrameTroubleCode::dtc(const Ecu &ecu) const
{
    const Dtc *code = find(ecu, __LINE__);
    return code ? *code : Dtc();
}

std::string FreezeFrameTroubleCode::systemName(char letter) const
{
    return DtcReader::instance().system(std::string(1, letter));
}

// Takes the caller's line so that the record points at the reader that asked. The pointer refers
// to the entry in codes_, so callers use or copy it at once.
const Dtc *FreezeFrameTroubleCode::find(const Ecu &ecu, int line) const
{
    const Dtc *code = codes_.find(ecu.id());
    if (!code)
        TrLog().stream(__FILE__, line, LL_WARN) << "invalid ECU id or no DTC detected " << ecu.id();
    return code;
}

} // namespace Obd
