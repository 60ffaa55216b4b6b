// The ride's authored day: the colour gradients of dawn, day, dusk and night,
// the night palette and the sun's range, written onto a TimeOfDay. Also the
// cloud layer's picture. Main thread (the picture needs a current Engine).
#pragma once

#include <memory>

namespace engine {
class Texture2D;
}

namespace city {
class TimeOfDay;

// On the cycle 0 is sunrise, 0.25 noon, 0.5 sunset and 0.75 midnight.
void ApplyAuthoredSky(TimeOfDay& tod);

// A tileable picture of soft clouds (white, alpha from fractal noise) with
// clear gaps between them; `size` pixels square.
std::shared_ptr<engine::Texture2D> MakeCloudTexture(int size = 256, int seed = 7);

}  // namespace city
