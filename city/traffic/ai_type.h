// The kinds of traffic agent and the rotation locks they drive with.
#pragma once

enum class aiType { car = 0, bicycle = 1, human = 2 };
enum class lockAxis { none = 0, lockZ = 1, lockXandZ = 2 };
