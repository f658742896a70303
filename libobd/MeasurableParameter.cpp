/*
 * Keeps the interface's destructor out of line, in one translation unit.
 */
#include "libobd/MeasurableParameter.h"

namespace Obd {

MeasurableParameter::~MeasurableParameter() = default;

} // namespace Obd
