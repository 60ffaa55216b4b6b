// Read-out numbers in the device culture: group separators and a fixed
// number of decimals, halves rounded away from zero. Any thread.
#pragma once

#include <string>

namespace ride {

// `decimals` digits after the point ("n0", "n2"). An empty locale means the
// device's default.
std::string FormatNumber(double value, int decimals, const std::string& locale = "");

}  // namespace ride
