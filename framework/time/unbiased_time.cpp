#include "framework/time/unbiased_time.h"

#include "services/platform/platform.h"
#include "services/platform/unbiased_clock.h"

namespace framework {

DateTime UnbiasedNow() { return DateTime::FromLocal(services::unbiased_clock()->Now()); }

}  // namespace framework
