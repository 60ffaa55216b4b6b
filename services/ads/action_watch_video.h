// ActionWatchVideo: the label of a rewarded-advert request. Its name is the
// placement text given to the mediation SDK and to analytics. Any thread.
#pragma once

#include <cstdint>

namespace services {

enum class ActionWatchVideo : int32_t { None = 0, Skip_level = 1, Return = 2, BuyStand = 3 };

// "None", "Skip_level", "Return", "BuyStand"; "" for other values.
const char* ToString(ActionWatchVideo a);

}  // namespace services
