#pragma once

#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"

#include <memory>
#include <vector>

namespace Obd {

// One supported-id bitmap of SAE J1979: PID 0x00, 0x20, 0x40 ... of mode 1, the same of mode 2 (freeze-frame
// PIDs) and of mode 6 (monitor ids). Per answering ECU it keeps the offsets 1 to 32 above the base that the
// ECU reports as supported. The OBD proxy reads range after range while the last id of a range (the next
// base) is supported. Not a numeric parameter: it has no texts.
//
// Threads: no lock; the OBD proxy uses an object on its set-up thread.
class SupportedPids : public PowertrainParameter
{
public:
    SupportedPids(unsigned char mode, unsigned char basePid);
    ~SupportedPids() override;

    // 10000 ms: the first request of a connection may wait for the adapter's protocol search.
    unsigned int responseTimeout() const override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // Appends nothing: the bitmap has no display text.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // Replaces `out` with the ECU's offsets (1 to 32, ascending) and gives true; an "invalid ECU id" record,
    // `out` unchanged and false for an ECU that did not answer.
    bool supportedPids(const Ecu &ecu, std::vector<unsigned char> &out) const;
    // Appends the id of every ECU that answered (an all-zero bitmap included), ascending; `out` is not cleared.
    void ecus(std::vector<unsigned> &out) const;

private:
    unsigned char basePid_;
    EcuResults<std::vector<unsigned char>> supported_;
    std::unique_ptr<SensorInfo> info_;
};

} // namespace Obd
