/*
 * Sets up a diagnostic session over a scantool driver and afterwards passes requests to that
 * driver one exchange at a time. open wakes the adapter, finds the ECUs, then asks mode by mode
 * what each supports; the records grow in found_ and reach ecus_ in one swap at the end. Two
 * mutexes divide the state: the exchange mutex covers traffic and the set-up members, the state
 * mutex covers what the getters read and is not held during a request, so a getter need not wait
 * for the adapter. Where both are held, the exchange mutex is taken first. Once the adapter falls
 * silent, the remaining set-up requests are skipped.
 */
#include "libobd/ObdProxy.h"

#include "libobd/CLock.h"
#include "libobd/ExchangeLock.h"
#include "libobd/ObdTransporter.h"
#include "libobd/OxygenSensorMask.h"
#include "libobd/TrLog.h"
#include "libobd/UnitSystem.h"
#include "libobd/parameters/EcuName.h"
#include "libobd/parameters/SupportedVehicleInfos.h"
#include "libobd/powertrain/OxygenSensorsPresent.h"
#include "libobd/powertrain/SaeStandard.h"
#include "libobd/powertrain/SupportedPids.h"
#include "libobd/powertrain/SupportedTids.h"

#include <algorithm>
#include <sstream>

namespace Obd {

// The trace texts that differ between the modes sharing querySupportedRange. firstFailure is a
// complete text, laterFailure is a prefix ending in "0x" that rangeText completes, and summary is
// followed by the ECU id.
struct ObdProxy::RangeTexts
{
    const char *firstFailure;
    const char *laterFailure;
    const char *summary;
};

namespace {

// The raw wake-up request may wait for the adapter's whole protocol search.
const int wakeUpTimeoutMs = 8000;

// Supported-number bitmaps come in blocks of 32; the block above 0xE0 (0xE1-0x100) is the last one that
// holds one-byte numbers.
const unsigned firstLaterBase = 0x20;
// The bases are unsigned int because the loops step past this one: 0xE0 + 0x20 is 0x100 and ends
// the loop, where a byte would wrap to 0 and start again.
const unsigned lastBase = 0xE0;
const unsigned blockSize = 0x20;

const unsigned char ecuNameInfoType = 0x0A;

// TIDs assumed for a sensor whose ECU gives no list of its own: the tests that SAE J1979 defines.
const unsigned char firstAssumedTid = 0x01;
const unsigned char lastAssumedTid = 0x0A;

template<typename T>
bool contains(const std::vector<T> &list, const T &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "0x1 0xc 0x20 ": every number in lower-case hexadecimal, each followed by a blank.
std::string numberList(const std::vector<unsigned char> &numbers)
{
    std::ostringstream text;
    text << std::hex;
    for (unsigned char number : numbers)
        text << "0x" << static_cast<unsigned>(number) << ' ';
    return text.str();
}

// "<prefix>e1 - 0x100" for the block above base.
std::string rangeText(const char *prefix, unsigned base)
{
    // std::hex writes no "0x" of its own, so the prefix has to end in it: base 0x20 appends "21 -
    // 0x40".
    std::ostringstream text;
    text << prefix << std::hex << base + 1 << " - 0x" << base + blockSize;
    return text.str();
}

} // namespace

ObdProxy::ObdProxy()
    : scantool_(nullptr)
    , open_(false)
    , driverReady_(false)
    , adapterSilent_(false)
{ }

ObdProxy::~ObdProxy() = default;

// Holds the exchange lock for the whole set-up, so requests from other threads wait until it ends.
// Only init and the first block of mode 01 PIDs are required; a later step that the vehicle
// refuses leaves the result true, while an adapter that stops answering makes it false.
bool ObdProxy::open(IScantool *scantool)
{
    ExchangeLock lock(*this);
    {
        // The new driver is stored before any request because init fetches it through scantool().
        // With open_ false and the list empty, other threads see a closed proxy during the set-up.
        CLock state(stateMutex_);
        scantool_ = scantool;
        open_ = false;
        ecus_.clear();
    }
    found_.clear();
    sensorLayouts_.clear();
    adapterSilent_ = false;

    bool ok = init() && querySupportedPids();
    if (ok) {
        using Step = bool (ObdProxy::*)();
        // The order matters: queryEcuNames looks at the info types that querySupportedInfoTypes
        // stored. The results of these steps are dropped; only adapterSilent_ is looked at.
        static const Step laterSteps[]
                = { &ObdProxy::querySupportedFreezeFramePids, &ObdProxy::querySupportedMids,
                    &ObdProxy::querySupportedInfoTypes, &ObdProxy::queryObdStandards, &ObdProxy::queryEcuNames };
        for (Step step : laterSteps) {
            if (adapterSilent_)
                break;
            (this->*step)();
        }
        // front() is valid here because init fails when it finds no ECU. The sensor queries lead
        // to mode 05, which CAN vehicles do not use; they report such tests in mode 06.
        if (!adapterSilent_ && !isCanProtocol(found_.front()->protocol()))
            queryOxygenSensors();
        ok = !adapterSilent_;
    }

    CLock state(stateMutex_);
    // Runs on failure too, so records found before the adapter fell silent can be read while
    // isOpen is false. Once swapped in, the records are no longer changed by the set-up.
    ecus_.swap(found_);
    found_.clear();
    open_ = ok;
    return ok;
}

IScantool *ObdProxy::scantool() const
{
    CLock state(stateMutex_);
    return scantool_;
}

// Reads driverReady_, the driver's state as it was when the exchange lock was last released,
// instead of asking a driver that another thread may be using.
bool ObdProxy::isOpen() const
{
    CLock state(stateMutex_);
    return open_ && scantool_ && driverReady_;
}

// Waits for an exchange in progress, so the driver is not withdrawn in the middle of a request.
// The driver itself is not deleted, and records handed out earlier live on through their shared
// pointers.
void ObdProxy::close()
{
    ExchangeLock lock(*this);
    CLock state(stateMutex_);
    scantool_ = nullptr;
    open_ = false;
    driverReady_ = false;
    ecus_.clear();
}

void ObdProxy::ecus(std::vector<std::shared_ptr<Ecu>> &out) const
{
    CLock state(stateMutex_);
    out = ecus_;
}

std::shared_ptr<Ecu> ObdProxy::firstEcu() const
{
    CLock state(stateMutex_);
    return ecus_.empty() ? std::shared_ptr<Ecu>() : ecus_.front();
}

// Null when no record has this id, which includes the time before open has finished and after
// close.
std::shared_ptr<Ecu> ObdProxy::ecu(unsigned id) const
{
    CLock state(stateMutex_);
    for (const std::shared_ptr<Ecu> &record : ecus_) {
        if (record->id() == id)
            return record;
    }
    return std::shared_ptr<Ecu>();
}

bool ObdProxy::transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response, int timeoutMs)
{
    ExchangeLock lock(*this);
    // Fetched after the exchange lock is held: close needs the same lock, so the pointer stays set
    // until this request is done. Without a driver the call returns false and leaves the response
    // untouched.
    IScantool *driver = scantool();
    return driver && driver->transact(request, response, timeoutMs);
}

bool ObdProxy::transact(const std::string &request, std::string &response, int timeoutMs)
{
    ExchangeLock lock(*this);
    IScantool *driver = scantool();
    return driver && driver->transact(request, response, timeoutMs);
}

void ObdProxy::lockExchange()
{
    exchangeMutex_.lock();
}

// Refreshes driverReady_ on the way out, so that isOpen notices a driver that lost its adapter
// during the exchange. After close the driver is null and the flag stays false.
void ObdProxy::unlockExchange()
{
    {
        // Still under the exchange lock: no exchange can change the driver's state meanwhile.
        CLock state(stateMutex_);
        driverReady_ = scantool_ && scantool_->isInitialized();
    }
    exchangeMutex_.unlock();
}

// Brings the adapter to the point where replies can be told apart by ECU, then creates one record
// per ECU that answers mode 01 PID 00. The steps build on each other: the wake-up request makes
// the adapter find the bus, detectProtocol reads which one it found, and headers must be on before
// the ids are collected.
bool ObdProxy::init()
{
    IScantool *driver = scantool();
    if (!driver || !driver->isInitialized())
        return false;

    SupportedPids wakeUp(1, 0x00);
    std::vector<unsigned char> request;
    wakeUp.createRequest(driver->protocol(), request);
    std::vector<unsigned char> response;
    // Goes straight to the driver, as the protocol is not known yet. Any answer will do; its
    // content is not looked at.
    if (!driver->transact(bytesToHex(request), response, wakeUpTimeoutMs)) {
        OBD_TRACE(LL_ERROR) << "empty response";
        // These first steps bypass executeOk, so each has to check for silence itself.
        noteSilence();
        return false;
    }
    if (!driver->detectProtocol()) {
        OBD_TRACE(LL_ERROR) << "Failed to identify protocol";
        noteSilence();
        return false;
    }
    if (!driver->setHeadersOn()) {
        OBD_TRACE(LL_ERROR) << "Failed to turn headers on";
        noteSilence();
        return false;
    }
    // Read again after detection; the wake-up request was built with whatever protocol the driver
    // held before.
    const Protocol protocol = driver->protocol();
    const std::string protocolName = driver->protocolName();

    SupportedPids discovery(1, 0x00);
    if (!executeOk(discovery)) {
        OBD_TRACE(LL_ERROR) << "Failed to get available ECUs";
        return false;
    }
    std::vector<unsigned> ids;
    discovery.ecus(ids);
    if (ids.empty())
        return false;
    // Ascending ids make firstEcu and the "ECU#n" numbering independent of the order in which the
    // ECUs answered.
    std::sort(ids.begin(), ids.end());
    for (unsigned id : ids) {
        OBD_TRACE(LL_DEBUG) << "Found ECU: " << id << " with protocol " << static_cast<int>(protocol);
        found_.push_back(std::make_shared<Ecu>(id, protocol, protocolName));
    }
    return true;
}

bool ObdProxy::querySupportedPids()
{
    static const RangeTexts texts = { "Failed to get supported 01 PIDs 0x01 - 0x20",
                                      "Failed to get supported 01 PIDs 0x", "Supported 01 PIDS for ECU " };
    return querySupportedRange(1, texts);
}

bool ObdProxy::querySupportedFreezeFramePids()
{
    static const RangeTexts texts = { "Failed to get supported 02 PIDs 0x01 - 0x20",
                                      "Failed to get supported 02 PIDs 0x", "Supported 02 PIDS for ECU " };
    return querySupportedRange(2, texts);
}

bool ObdProxy::querySupportedMids()
{
    static const RangeTexts texts = { "Failed to get supported 06 MIDs 0x01 - 0x20",
                                      "Failed to get supported 06 MIDs 0x", "Supported 06 MIDS for ECU " };
    return querySupportedRange(6, texts);
}

// Asks for the block at base 0, then for each following block while its base was reported. A later
// block yields offsets from 1 to 32: at base 0x20, offset 0x0C is number 0x2C, and offset 0x20 is
// 0x40, which opens the next block. The result is false only when the first block fails; reported
// is then empty and the loop ends at once.
bool ObdProxy::querySupportedRange(int mode, const RangeTexts &texts)
{
    const unsigned char modeByte = static_cast<unsigned char>(mode);
    // Every number any ECU reported so far: a block is asked for only when the number before it (its base)
    // was reported.
    std::vector<unsigned char> reported;
    bool result = true;
    {
        SupportedPids first(modeByte, 0x00);
        if (executeOk(first)) {
            for (const std::shared_ptr<Ecu> &ecu : found_) {
                std::vector<unsigned char> numbers;
                if (first.supportedPids(*ecu, numbers)) {
                    reported.insert(reported.end(), numbers.begin(), numbers.end());
                    ecu->addSupported(mode, numbers);
                }
            }
        } else {
            OBD_TRACE(LL_ERROR) << texts.firstFailure;
            result = false;
        }
    }
    for (unsigned base = firstLaterBase; base <= lastBase; base += blockSize) {
        const unsigned char baseByte = static_cast<unsigned char>(base);
        if (!contains(reported, baseByte))
            break;
        SupportedPids range(modeByte, baseByte);
        if (!executeOk(range)) {
            OBD_TRACE(LL_ERROR) << rangeText(texts.laterFailure, base);
            // A failed block reports nothing, so the next base is missing from the list and the
            // loop ends at its next check.
            continue;
        }
        for (const std::shared_ptr<Ecu> &ecu : found_) {
            // The request goes out if one ECU reported the base, but an ECU that did not report it
            // itself gets nothing from this block.
            if (!ecu->isSupported(mode, baseByte))
                continue;
            std::vector<unsigned char> offsets;
            if (!range.supportedPids(*ecu, offsets))
                continue;
            for (unsigned char offset : offsets) {
                // 0xE0 + 32 is no one-byte number; it must not become 0x00.
                const unsigned number = base + offset;
                if (number > 0xFF)
                    continue;
                ecu->addSupported(mode, static_cast<unsigned char>(number));
                reported.push_back(static_cast<unsigned char>(number));
            }
        }
    }
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        OBD_TRACE(LL_DEBUG) << texts.summary << ecu->id();
        OBD_TRACE(LL_DEBUG) << numberList(ecu->supported(mode));
    }
    return result;
}

// Asks for the first block only, which is enough for the ECU name type 0x0A that queryEcuNames
// looks for.
bool ObdProxy::querySupportedInfoTypes()
{
    SupportedVehicleInfos infos(0x00);
    const bool result = executeOk(infos);
    if (result) {
        for (const std::shared_ptr<Ecu> &ecu : found_) {
            std::vector<unsigned char> infoTypes;
            if (infos.supportedInfos(*ecu, infoTypes))
                ecu->addSupported(9, infoTypes);
        }
    } else {
        OBD_TRACE(LL_ERROR) << "Failed to get supported 09 infotypes 0x01 - 0x20";
    }
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        OBD_TRACE(LL_DEBUG) << "Supported 09 infotypes for ECU " << ecu->id();
        OBD_TRACE(LL_DEBUG) << numberList(ecu->supported(9));
    }
    return result;
}

bool ObdProxy::queryObdStandards()
{
    SaeStandard standard(1);
    if (!executeOk(standard))
        return false;
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        std::vector<std::shared_ptr<std::string>> texts;
        standard.textValues(*ecu, US_METRIC, texts);
        const ObdStandard code = standard.obdStandard(*ecu);
        // An ECU without a text gets an empty string; the list is checked first because front() on
        // an empty vector is undefined.
        ecu->setObdStandard(code, texts.empty() || !texts.front() ? std::string() : *texts.front());
    }
    return true;
}

// Sends the request only if at least one ECU lists the name type, and gives every ECU a name even
// if the request fails. The second ECU, with id 0x7E9 and no name of its own, becomes "ECU#2",
// "Engine Control Unit 0x7E9". Named ECUs count in the numbering too.
bool ObdProxy::queryEcuNames()
{
    const bool asked = std::any_of(found_.begin(), found_.end(), [](const std::shared_ptr<Ecu> &ecu) {
        return ecu->isSupported(9, ecuNameInfoType);
    });
    EcuName names;
    const bool ok = !asked || executeOk(names);
    unsigned position = 0;
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        ++position;
        if (ok && ecu->isSupported(9, ecuNameInfoType)) {
            ecu->setName(names.acronym(*ecu), names.moduleName(*ecu));
            continue;
        }
        std::ostringstream description;
        description << "Engine Control Unit 0x" << std::hex << std::uppercase << ecu->id();
        ecu->setName("ECU#" + std::to_string(position), description.str());
    }
    return ok;
}

// Works in two passes: first each distinct bank layout is asked which sensors are present, then
// each sensor found is asked for its mode 05 tests. A vehicle whose ECUs name no layout ends in
// the first pass with false.
bool ObdProxy::queryOxygenSensors()
{
    std::vector<OxygenSensorBank> banks;
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        const OxygenSensorBank bank = ecu->oxygenSensorBank();
        if (!contains(banks, bank))
            banks.push_back(bank);
    }
    std::vector<OxygenSensorLocation> locations;
    if (!queryOxygenSensorsPresent(banks, locations)) {
        OBD_TRACE(LL_ERROR) << "Failed to query oxygen sensors present";
        return false;
    }
    for (OxygenSensorLocation location : locations) {
        if (adapterSilent_)
            break;
        // An ECU numbers its sensors in mode 05 by the layout it reported them in. Where the two layouts give
        // the sensor different bits (B2S1 and B2S2), their ECUs are asked apart.
        std::vector<OxygenSensorBank> layouts;
        std::vector<unsigned char> masks;
        for (const std::shared_ptr<Ecu> &ecu : found_) {
            const OxygenSensorBank layout = sensorLayout(*ecu);
            const unsigned char mask = oxygenSensorMask(location, layout);
            // Layouts that give the sensor the same mask share one request, since its sensor byte
            // would be the same; the first layout found stands for them.
            if (contains(ecu->oxygenSensors(), location) && !contains(masks, mask)) {
                masks.push_back(mask);
                layouts.push_back(layout);
            }
        }
        for (OxygenSensorBank layout : layouts) {
            if (adapterSilent_)
                break;
            querySupportedTids(location, layout);
        }
        for (const std::shared_ptr<Ecu> &ecu : found_) {
            OBD_TRACE(LL_DEBUG) << "Supported 05 TIDS for ECU " << ecu->id() << " location "
                                << static_cast<int>(location);
            OBD_TRACE(LL_DEBUG) << numberList(ecu->supportedTids(location));
        }
    }
    return true;
}

bool ObdProxy::queryOxygenSensorsPresent(const std::vector<OxygenSensorBank> &banks,
                                         std::vector<OxygenSensorLocation> &locations)
{
    if (banks.empty())
        return false;
    bool ok = false;
    for (OxygenSensorBank bank : banks) {
        if (adapterSilent_)
            break;
        if (bank == OSB_TWO_BANKS) {
            OxygenSensorsPresent13 present(1);
            // The call stands left of the || so that it runs even when an earlier layout has
            // already succeeded; the other way round the second request would be skipped.
            ok = queryOxygenSensorLocations(present, locations) || ok;
        } else if (bank == OSB_FOUR_BANKS) {
            OxygenSensorsPresent1d present(1);
            ok = queryOxygenSensorLocations(present, locations) || ok;
        } else {
            OBD_TRACE(LL_DEBUG) << "No oxygen sensors banks";
        }
    }
    return ok;
}

bool ObdProxy::queryOxygenSensorLocations(OxygenSensorsPresent &parameter, std::vector<OxygenSensorLocation> &locations)
{
    if (!executeOk(parameter)) {
        OBD_TRACE(LL_ERROR) << "Failed to get supported O2 sensors";
        return false;
    }
    const OxygenSensorBank layout = parameter.pid() == 0x13 ? OSB_TWO_BANKS : OSB_FOUR_BANKS;
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        std::vector<OxygenSensorLocation> sensors;
        if (!parameter.locations(*ecu, sensors))
            continue;
        // The sensors and their layout are stored together, so an ECU with a sensor list has a
        // layout other than OSB_NONE. If an ECU answers both requests, the later one replaces
        // both.
        ecu->setOxygenSensors(sensors);
        sensorLayouts_[ecu->id()] = layout;
        for (OxygenSensorLocation sensor : sensors) {
            if (!contains(locations, sensor))
                locations.push_back(sensor);
        }
    }
    return true;
}

bool ObdProxy::querySupportedTids(OxygenSensorLocation location, OxygenSensorBank layout)
{
    // The ECUs for which the request's bit names this sensor, and those without sensors.
    const unsigned char mask = oxygenSensorMask(location, layout);
    std::vector<std::shared_ptr<Ecu>> asked;
    for (const std::shared_ptr<Ecu> &ecu : found_) {
        const OxygenSensorBank own = sensorLayout(*ecu);
        // An ECU of the other layout may read the same bit as a different sensor; its answer would
        // be filed under the wrong location, so it is left out.
        if (own == OSB_NONE || oxygenSensorMask(location, own) == mask)
            asked.push_back(ecu);
    }
    std::vector<unsigned char> reported;
    bool result = true;
    {
        SupportedTids first(0x00, location, layout);
        if (executeOk(first)) {
            for (const std::shared_ptr<Ecu> &ecu : asked) {
                std::vector<unsigned char> tids;
                if (first.supportedTids(*ecu, tids)) {
                    reported.insert(reported.end(), tids.begin(), tids.end());
                    ecu->setSupportedTids(location, tids);
                    continue;
                }
                OBD_TRACE(LL_DEBUG) << "No supported TIDs reported for ECU " << ecu->id();
                // Tests are assumed only for an ECU that reported this sensor, and only after the
                // request as a whole succeeded. An ECU without a sensor list stays without tests.
                if (contains(ecu->oxygenSensors(), location)) {
                    for (unsigned char tid = firstAssumedTid; tid <= lastAssumedTid; ++tid)
                        ecu->addSupportedTid(location, tid);
                }
            }
        } else {
            OBD_TRACE(LL_ERROR) << "Failed to get supported 05 TIDs 0x01 - 0x20";
            result = false;
        }
    }
    for (unsigned base = firstLaterBase; base <= lastBase; base += blockSize) {
        const unsigned char baseByte = static_cast<unsigned char>(base);
        if (!contains(reported, baseByte))
            break;
        SupportedTids range(baseByte, location, layout);
        if (!executeOk(range)) {
            OBD_TRACE(LL_ERROR) << rangeText("Failed to get supported 05 TIDs 0x", base);
            break;
        }
        for (const std::shared_ptr<Ecu> &ecu : asked) {
            if (!ecu->isTidSupported(location, baseByte))
                continue;
            std::vector<unsigned char> offsets;
            if (!range.supportedTids(*ecu, offsets))
                continue;
            for (unsigned char offset : offsets) {
                const unsigned tid = base + offset;
                if (tid > 0xFF)
                    continue;
                ecu->addSupportedTid(location, static_cast<unsigned char>(tid));
                reported.push_back(static_cast<unsigned char>(tid));
            }
        }
    }
    return result;
}

// The layout in which the ECU actually reported its sensors, as opposed to oxygenSensorBank(),
// which only decides which request is sent. OSB_NONE means that it reported none.
OxygenSensorBank ObdProxy::sensorLayout(const Ecu &ecu) const
{
    const auto found = sensorLayouts_.find(ecu.id());
    return found != sensorLayouts_.end() ? found->second : OSB_NONE;
}

// The way set-up requests reach the transporter. After silence it returns false without sending,
// so the remaining steps do not each wait for a time-out.
bool ObdProxy::executeOk(ObdParameter &parameter)
{
    if (adapterSilent_)
        return false;
    if (ObdTransporter::execute(this, &parameter) == ObdTransporter::TR_OK)
        return true;
    noteSilence();
    return false;
}

// Separates a vehicle that refuses a request from an adapter that says nothing: if the driver's
// last request was answered, the set-up goes on. The flag stays set until the next open, so the
// record is written once per set-up.
void ObdProxy::noteSilence()
{
    IScantool *driver = scantool();
    if (adapterSilent_ || !driver || driver->lastRequestAnswered())
        return;
    adapterSilent_ = true;
    OBD_TRACE(LL_ERROR) << "No answer from the adapter: set-up stopped";
}

} // namespace Obd
