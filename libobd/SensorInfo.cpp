/*
 * Keeps a value's name and its display records, one per unit system. addInfo fills the map, and
 * the unit, min and max getters read it through info, each supplying its own default when that
 * returns null.
 */
#include "libobd/SensorInfo.h"

namespace Obd {

SensorInfo::SensorInfo(const std::string &name, bool numeric)
    : name_(name)
    , numeric_(numeric)
{ }

SensorInfo::~SensorInfo() = default;

void SensorInfo::addInfo(UnitSystem unitSystem, Unit unit, double min, double max)
{
    infos_[unitSystem] = Info { unit, min, max };
}

Unit SensorInfo::unit(UnitSystem unitSystem) const
{
    const Info *record = info(unitSystem);
    return record ? record->unit : UNIT_NONE;
}

double SensorInfo::min(UnitSystem unitSystem) const
{
    const Info *record = info(unitSystem);
    return record ? record->min : 0.0;
}

double SensorInfo::max(UnitSystem unitSystem) const
{
    const Info *record = info(unitSystem);
    return record ? record->max : 0.0;
}

std::string SensorInfo::name() const
{
    return name_;
}

bool SensorInfo::numeric() const
{
    return numeric_;
}

const SensorInfo::Info *SensorInfo::info(UnitSystem unitSystem) const
{
    // find adds no entry for a missing key, as operator[] would, so lookups leave the map
    // unchanged.
    const auto entry = infos_.find(unitSystem);
    return entry != infos_.end() ? &entry->second : nullptr;
}

} // namespace Obd
