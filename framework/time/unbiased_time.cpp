/*
 * Turns the unbiased clock's current instant into a local DateTime.
 */
#include "framework/time/unbiased_time.h"

#include "engine/core/unbiased_clock.h"

namespace framework {

DateTime UnbiasedNow() { return DateTime::FromLocal(engine::unbiased_clock()->Now()); }

}  // namespace framework
