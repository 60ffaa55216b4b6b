// The low-poly person: a 16-joint skeleton (hips, spine, neck, head, arms,
// legs, feet), a body of blocks each following one joint in four material
// slots (skin, shirt, trousers, shoes) and the clips "Walking", "Standing",
// "RideBikeLoop", "RideBikeStandingLoop" and "Wave". The riding clips keep
// the feet on the bicycle's pedals: normalised time t is the crank turned by
// 360 x t degrees about +x (the right pedal at the top at t = 0). Any thread.
#pragma once

#include "tools/artgen/part_model.h"

namespace artgen {

PartModel humanoid();

}  // namespace artgen
