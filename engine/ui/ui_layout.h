// Placement maths of the front end: window points to engine screen pixels,
// interface rects to quads (rotation, press feedback), text blocks inside
// their rects, and the draw order of world renderers. Pure; main thread or tests.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace engine {

// A window point (origin top left, window units) as an engine screen pixel
// (origin bottom left, drawable pixels; they differ on high-density screens).
glm::vec2 window_to_screen(glm::vec2 window_point, glm::ivec2 window_size, glm::ivec2 drawable_size);

// The part of the window the game draws in: the whole drawable, or a
// centred column when the window is wider than `max_aspect` (width over
// height; 0: no limit), so a portrait game keeps its shape in a wide window.
struct Viewport {
  glm::ivec2 origin{0};  // drawable pixels from the bottom left
  glm::ivec2 size{0};
};
Viewport fit_viewport(glm::ivec2 drawable_size, float max_aspect);

// An engine screen pixel inside the viewport for a drawable pixel, kept
// within the viewport.
glm::vec2 drawable_to_viewport(glm::vec2 drawable_point, const Viewport& v);

struct Quad {
  glm::vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left
};

// The quad of a screen rect turned by `angle` radians about the pivot (a
// fraction of the rect), then scaled by `press_scale` about `press_center`.
Quad rect_quad(const Rect& r, glm::vec2 pivot = {0.5f, 0.5f}, float angle = 0, glm::vec2 press_center = {0, 0},
               float press_scale = 1.0f);

// Cuts a quad down to the part inside `clip`, moving its uv corners with it
// (uvs interpolate linearly across an unturned quad, so shapes, images and
// text stay where they were). Returns false when nothing is left. A turned
// quad is kept whole when it touches `clip` at all.
bool clip_quad(Quad& q, glm::vec2 uvs[4], const Rect& clip);

// Bottom-left corner of a text block of `size` pixels placed in `r`:
// horizontally by `align`, vertically centred. Whole pixels, so text
// textures land on the pixel grid.
glm::vec2 text_origin(const Rect& r, glm::vec2 size, TextAlign align);

// The compound local scale of an interface element and its rect ancestors
// (what UIRect::canvas_rect applies to the element's size).
glm::vec2 ui_compound_scale(const GameObject& g);

// A world renderer waiting to be drawn.
struct WorldDrawItem {
  int sorting_order = 0;
  float depth = 0;    // distance in front of the camera
  uint64_t seq = 0;   // scene order, the final tie-break
  int kind = 0;       // what `component` is (the frame builder's own codes)
  const void* component = nullptr;
};

// Back to front: lower sorting order first; within one order the farther
// item first; then scene order.
void sort_world_items(std::vector<WorldDrawItem>& items);

}  // namespace engine
