// Now from the unbiased clock service, in local time: the clock of the
// profile dates and the day counters. Main thread only.
#pragma once

#include "framework/time/date_time.h"

namespace framework {

DateTime UnbiasedNow();

}  // namespace framework
