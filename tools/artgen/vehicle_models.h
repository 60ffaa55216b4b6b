// Vehicles with moving parts: three car bodies and a van (front doors on
// their hinges) and the bicycle (frame, handlebar with the fork, both wheels,
// crank and pedals). Any thread.
#pragma once

#include "tools/artgen/part_model.h"

namespace artgen {

PartModel car_body(int variant);  // 0 hatchback, 1 saloon, 2 estate
PartModel van();
PartModel bicycle();

}  // namespace artgen
