// Building walls with their windows: a wall is cut into rows (floors) and
// columns so that windows lie flush in it. Used by the building descriptions.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>

#include "tools/artgen/mesh_builder.h"

namespace artgen {

// How the ground floor of a wall looks.
enum class GroundFloor { Windows, Door, Shop, Lobby, Blank };

struct FacadeStyle {
  Swatch wall = Swatch::BrickRed;
  Swatch window = Swatch::WindowDark;  // unlit glass
  Swatch lit = Swatch::WindowLitWarm;  // the same glass lit at night
  float floor_height = 3.2f;
  float window_width = 1.2f;
  float window_height = 1.6f;
  float pier = 1.4f;            // wall between two windows
  bool ribbon = false;          // one band of glass per floor instead of single windows
  float ribbon_segment = 3.0f;  // lit or dark per segment of a ribbon
  float ribbon_margin = 0.6f;   // wall left at both ends of a ribbon (0: glass to the corner)
  float lit_share = 0.35f;      // share of windows lit at night
  GroundFloor ground = GroundFloor::Windows;
  uint32_t seed = 1;
};

// One wall from a to b (x, z) between y0 and y0 + floors * floor_height, facing
// the right-hand side of a -> b on a map with +x east and +z north (the same
// rule as MeshBuilder::wall, so a counter-clockwise outline faces outward).
void facade(MeshBuilder& m, glm::vec2 a, glm::vec2 b, float y0, int floors, const FacadeStyle& style);

// All walls of a counter-clockwise outline. A door or shop ground floor is
// kept only on the walls facing +z (the road); the others get windows.
void facades(MeshBuilder& m, std::span<const glm::vec2> outline, float y0, int floors, const FacadeStyle& style);

// A small deterministic hash for picking lit windows and variations.
uint32_t mix(uint32_t a, uint32_t b);

}  // namespace artgen
