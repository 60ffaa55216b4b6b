// A plain look for the ride's bike until its model comes: boxes for the
// wheels, frame, handlebar, pedals and a rider, hung on the visual parts the
// ride step moves, so the wheels turn, the bars steer and the bike leans.
// Main thread; call once on a bike made by BuildRideBike.
#pragma once

namespace ride {

class PlayerController;

void DressPlainBike(PlayerController& bike);

}  // namespace ride
