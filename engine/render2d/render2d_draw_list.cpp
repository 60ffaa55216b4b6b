/*
 * Appends vertices and indices to shared arrays and groups them into draw commands, merging
 * neighbours that use the same texture. For a mesh, call begin_mesh first, then add the vertices,
 * then the triangles, numbered from the index it returned.
 */
#include "engine/render2d/render2d_draw_list.h"

namespace engine {

void DrawList::clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
}

// The reference points into commands, so it holds only until another command is pushed.
DrawCommand& DrawList::command_for(uint32_t texture, bool once_per_pixel) {
  // A once-per-pixel command is never merged: its stencil pass covers one stroke.
  if (!commands.empty() && !once_per_pixel && !commands.back().once_per_pixel && commands.back().texture == texture &&
      commands.back().first_index + commands.back().index_count == indices.size())
    return commands.back();
  DrawCommand c;
  c.first_index = static_cast<uint32_t>(indices.size());
  c.texture = texture;
  c.once_per_pixel = once_per_pixel;
  commands.push_back(c);
  return commands.back();
}

void DrawList::add_quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const glm::vec4& color,
                        const glm::vec4& shape, uint32_t texture, float shape_extra) {
  DrawCommand& cmd = command_for(texture, false);
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color, shape, shape_extra});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  cmd.index_count += 6;
}

uint32_t DrawList::begin_mesh(bool once_per_pixel) {
  command_for(0, once_per_pixel);
  return static_cast<uint32_t>(vertices.size());
}

// The count goes to the last command, so a command opened since begin_mesh would take over these
// triangles.
void DrawList::add_triangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  commands.back().index_count += 3;
}

}  // namespace engine
