/*
 * Converts between character pictures and a grid's integer cell codes, using one legend table for
 * both directions. Writing and reading apply the same vertical flip, because grid row 0 is the
 * bottom row.
 */
#include "tests/city/grid_picture.h"

#include <stdexcept>

namespace citytest {

namespace {
// Both lookups take the first match, so each character and each code must appear once.
constexpr struct {
  char c;
  int code;
} kLegend[] = {
    {'.', 0},  {'#', 1},  {'X', 2},  {'=', 3},  {'s', 4},  {'Q', 5},  {'D', 6},  {'B', 7},  {'P', 8},  {'R', 9},
    {'~', -1}, {'n', 11}, {'m', 12}, {'d', 13}, {'a', 46}, {'b', 47}, {'c', 48}, {'A', 53}, {'E', 54}, {'F', 55},
};
}  // namespace

int CodeOf(char c) {
  for (const auto& e : kLegend)
    if (e.c == c) return e.code;
  throw std::invalid_argument(std::string("no cell code for '") + c + "'");
}

char CharOf(int code) {
  for (const auto& e : kLegend)
    if (e.code == code) return e.c;
  // Code 10, for example, has no entry and shows as '?', which CodeOf rejects.
  return '?';
}

void SetPicture(city::CityGrid& grid, const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size());
  const int w = h ? static_cast<int>(rows[0].size()) : 0;
  grid.ResetGrid(w, h);
  for (int r = 0; r < h; ++r) {
    if (static_cast<int>(rows[r].size()) != w) throw std::invalid_argument("ragged picture");
    const int y = h - 1 - r;
    for (int x = 0; x < w; ++x) grid._CityGrid[y * w + x] = CodeOf(rows[r][x]);
  }
}

std::vector<std::string> Picture(const city::CityGrid& grid) {
  std::vector<std::string> rows;
  for (int y = grid.cityHeight - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < grid.cityWidth; ++x) row += CharOf(grid._CityGrid[y * grid.cityWidth + x]);
    rows.push_back(row);
  }
  return rows;
}

std::string Show(const std::vector<std::string>& rows) {
  // The leading newline keeps the first row aligned with the others when streamed after a message.
  std::string out = "\n";
  for (const auto& r : rows) out += r + "\n";
  return out;
}

}  // namespace citytest
