/*
 * Defines the defaulted constructor and destructor; the thread must have finished before
 * destruction.
 */
#include "libobd/IMessagePoller.h"

namespace Obd {

IMessagePoller::IMessagePoller() = default;

IMessagePoller::~IMessagePoller() = default;

} // namespace Obd
