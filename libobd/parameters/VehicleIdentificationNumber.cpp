#include "libobd/parameters/VehicleIdentificationNumber.h"

#include "libobd/LogLevel.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

#include <ctime>

namespace Obd {

namespace {

const std::size_t vinBytes = 17;
// 49 02 n, then the 17 VIN bytes.
const std::size_t canMinimumBytes = 3 + vinBytes;
// Five messages 49 02 s d0 d1 d2 d3, numbered 1 to 5.
const std::size_t nonCanMessages = 5;
// The tenth character codes the model year.
const std::size_t modelYearAt = 9;
const int cycleYears = 30;

struct ModelYearCode
{
    unsigned char code;
    std::int32_t year;
};

// The codes of one 30-year cycle; the same letters and digits come round again every 30 years.
const ModelYearCode modelYearCodes[] = {
    { 'A', 2010 }, { 'B', 2011 }, { 'C', 2012 }, { 'D', 2013 }, { 'E', 2014 }, { 'F', 2015 },
    { 'G', 2016 }, { 'H', 2017 }, { 'J', 2018 }, { 'K', 2019 }, { 'L', 2020 }, { 'M', 1991 },
    { 'N', 1992 }, { 'P', 1993 }, { 'R', 1994 }, { 'S', 1995 }, { 'T', 1996 }, { 'V', 1997 },
    { 'W', 1998 }, { 'X', 1999 }, { 'Y', 2000 }, { '1', 2001 }, { '2', 2002 }, { '3', 2003 },
    { '4', 2004 }, { '5', 2005 }, { '6', 2006 }, { '7', 2007 }, { '8', 2008 }, { '9', 2009 },
};

// The calendar year of the local clock. Should the clock not convert, the year before the table's last, so that
// the table's own cycle holds.
int localYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (!localtime_r(&now, &local))
        return 2019;
    return local.tm_year + 1900;
}

} // namespace

VehicleIdentificationNumber::VehicleIdentificationNumber()
    : VehicleInfoParameter(0x02)
{
    for (const ModelYearCode &row : modelYearCodes)
        modelYears_[row.code] = row.year;
}

VehicleIdentificationNumber::~VehicleIdentificationNumber() = default;

void VehicleIdentificationNumber::clear()
{
    vins_ = EcuResults<std::string>();
}

std::string VehicleIdentificationNumber::vin(const Ecu &ecu) const
{
    const std::string *found = vins_.findOrWarn(ecu, __FILE__, __LINE__);
    return found ? *found : std::string();
}

int VehicleIdentificationNumber::modelYear(const Ecu &ecu) const
{
    return modelYear(ecu, localYear());
}

int VehicleIdentificationNumber::modelYear(const Ecu &ecu, int currentYear) const
{
    const std::string number = vin(ecu);
    if (number.size() != vinBytes)
        return 0;
    const auto found = modelYears_.find(static_cast<unsigned char>(number[modelYearAt]));
    if (found == modelYears_.end())
        return 0;
    // A code stands for every 30th year; a vehicle of next year's model may already be on the road, none of a
    // later one. So the latest year of the code's cycle up to next year: in 2026 "V" is 2027, "W" 1998.
    const int latest = currentYear + 1;
    int cycles = (latest - found->second) / cycleYears;
    if (found->second + cycles * cycleYears > latest)
        --cycles;
    return found->second + cycles * cycleYears;
}

bool VehicleIdentificationNumber::parseCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    if (response.size() < canMinimumBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    OBD_TRACE(LL_DEBUG) << "Number of VIN items: " << static_cast<unsigned>(response[2]);
    // 49 02 n c1 ... c17: taken as they are; bytes after the 17th are not read.
    vins_.store(ecuId, std::string(response.begin() + 3, response.begin() + canMinimumBytes));
    return true;
}

bool VehicleIdentificationNumber::parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    if (response.size() != nonCanMessages * NumberedMessages::messageBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    NumberedMessages number(1, nonCanMessages);
    // A VIN with a piece missing is no VIN: the ECU keeps what it had.
    if (!number.read(*this, signature(), response, 0, __FILE__, __LINE__))
        return false;
    // 00 00 00 31 47 31 ...: the padding in front goes; a 00 byte after the first character stays.
    const std::vector<unsigned char> &data = number.data();
    auto first = data.begin();
    while (first != data.end() && *first == 0x00)
        ++first;
    vins_.store(ecuId, std::string(first, data.end()));
    return true;
}

} // namespace Obd
