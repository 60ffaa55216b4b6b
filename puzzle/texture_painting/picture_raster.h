// Turns a level's vector picture into pixels, so a picture the player rubs
// away can be a texture. The result is resident for the engine's life and
// shared by every copy of the level. Main thread only; needs a current Engine.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "engine/render2d/texture2d.h"

namespace puzzle {

struct RasterPicture {
  std::shared_ptr<engine::Texture2D> texture;  // nullptr when the picture is empty
  engine::Bounds2D area;                       // the texture's extent in the picture's local units
};

// Pixels of the picture at `pixels_per_unit`, drawn shape after shape (fill,
// then outline) as the vector renderer does, anti-aliased over one pixel.
RasterPicture RasterisePicture(const std::vector<engine::VectorShape>& shapes, float pixels_per_unit);

}  // namespace puzzle
