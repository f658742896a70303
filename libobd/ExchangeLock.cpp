/*
 * Ties the proxy's lock to a scope, so early returns and exceptions release it too.
 */
#include "libobd/ExchangeLock.h"

#include "libobd/IObdProxy.h"

namespace Obd {

ExchangeLock::ExchangeLock(IObdProxy &proxy)
    : proxy_(proxy)
{
    proxy_.lockExchange();
}

ExchangeLock::~ExchangeLock()
{
    proxy_.unlockExchange();
}

} // namespace Obd
