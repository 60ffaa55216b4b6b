// Hand-made city grids for the rule tests: a picture of characters, one per
// cell, top row first (so it reads like the map: the last row is at the top).
#pragma once

#include <string>
#include <vector>

#include "city/grid/city_grid.h"

namespace citytest {

// '.' 0 empty   '#' 1 block candidate   'X' 2 major intersection
// '=' 3 main road   's' 4 side street   'Q' 5 square   'D' 6 double-wide
// 'B' 7 building   'P' 8 parking lot   'R' 9 reserved   '~' -1 covered
// 'n' 11  'm' 12  'd' 13   'a' 46  'b' 47  'c' 48   'A' 53  'E' 54  'F' 55
int CodeOf(char c);
char CharOf(int code);

// Sizes the grid to the picture and writes its codes; settings stay as they are.
void SetPicture(city::CityGrid& grid, const std::vector<std::string>& rows);
// The grid as a picture in the same form.
std::vector<std::string> Picture(const city::CityGrid& grid);
// A joined picture for readable failure output.
std::string Show(const std::vector<std::string>& rows);

// Cell index of column x, row y where row 0 is the bottom (last picture line).
inline int Cell(const city::CityGrid& g, int x, int y) { return y * g.cityWidth + x; }

}  // namespace citytest
