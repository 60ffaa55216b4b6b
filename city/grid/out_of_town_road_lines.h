// The four out-of-town road lines: two columns and two rows that cross the whole
// city and run on into the countryside. Plain data; main thread.
#pragma once

namespace city {

// The outer ring keeps these (it continues the lines as country roads); the
// grid passes read them for the border exception of the road types and write
// them when they lay the lines.
struct OutOfTownRoadLines {
  int xRoadA = 0;  // column
  int xRoadB = 0;  // column
  int yRoadA = 0;  // row
  int yRoadB = 0;  // row
};

}  // namespace city
