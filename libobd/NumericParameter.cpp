/*
 * Instantiates the template combinations that the header declares extern, for linking.
 */
#include "libobd/NumericParameter.h"

namespace Obd {

template class NumericParameter<unsigned>;
template class NumericParameter<int>;
template class NumericParameter<float>;
template class NumericParameter<float, 2>;

} // namespace Obd
