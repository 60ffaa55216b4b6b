// The endless countryside around the city. For now: the out-of-town road
// lines that the city grid lays and reads. Main thread only.
#pragma once

#include "city/grid/out_of_town_road_lines.h"
#include "engine/object.h"

namespace city {

// The four line positions are inherited fields (xRoadA, xRoadB, yRoadA,
// yRoadB, all 0 on a new object) so that the city maker and the country roads
// read the same numbers.
class OutsideWorldCells : public engine::Behaviour<OutsideWorldCells>, public OutOfTownRoadLines {};

}  // namespace city
