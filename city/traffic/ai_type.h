// The kinds of traffic agent and the rotation locks they drive with.
#pragma once

namespace city {

enum class aiType { car = 0, bicycle = 1, human = 2 };
enum class lockAxis { none = 0, lockZ = 1, lockXandZ = 2 };

}  // namespace city
