#include "engine/render3d/render3d_text_mesh.h"

#include <sstream>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include "engine/render3d/render3d_world.h"

namespace engine {

namespace {
// The font's own units: a line is 12 units.
constexpr float kUnitsPerLine = 12.0f;
}  // namespace

TextMesh::TextMesh(const TextMesh& o)
    : Behaviour<TextMesh>(o),
      text(o.text),
      color(o.color),
      character_size(o.character_size),
      font_size(o.font_size),
      anchor(o.anchor),
      line_spacing(o.line_spacing) {}

void TextMesh::on_enable() { render_world().add(*this); }
void TextMesh::on_disable() { render_world().remove(*this); }

const std::shared_ptr<Material>& TextMesh::material() {
  if (!material_) material_ = std::make_shared<Material>(std::string(kShaderUnlit));
  material_->set_color(color);
  return material_;
}

const std::shared_ptr<Mesh>& TextMesh::mesh() {
  const float size = character_size * static_cast<float>(font_size) / 10.0f;
  if (mesh_ && built_text_ == text && built_size_ == size && built_anchor_ == anchor && built_spacing_ == line_spacing)
    return mesh_;
  if (!mesh_) mesh_ = std::make_shared<Mesh>();
  Mesh& m = *mesh_;
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.indices.clear();
  built_text_ = text;
  built_size_ = size;
  built_anchor_ = anchor;
  built_spacing_ = line_spacing;

  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string printable;
    for (unsigned char c : line)
      if (c >= 32 && c < 127) printable.push_back(static_cast<char>(c));
    lines.push_back(printable);
  }
  const float k = size / kUnitsPerLine;
  const float line_step = size * line_spacing;
  const float block_h = lines.empty() ? 0.0f : line_step * static_cast<float>(lines.size() - 1) + size;
  const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  // Top of the block above the origin for each anchor row.
  const float top = row == 0 ? 0.0f : row == 1 ? block_h * 0.5f : block_h;
  std::vector<char> buffer(64 * 1024);
  for (size_t li = 0; li < lines.size(); ++li) {
    std::string& line = lines[li];
    if (line.empty()) continue;
    // The font's width counts the gap after the last glyph; the ink does not.
    const float w = static_cast<float>(stb_easy_font_width(line.data()) - 1) * k;
    const float left = col == 0 ? 0.0f : col == 1 ? -w * 0.5f : -w;
    const int quads = stb_easy_font_print(0, 0, line.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    const float* v = reinterpret_cast<const float*>(buffer.data());
    const float y0 = top - line_step * static_cast<float>(li);
    for (int q = 0; q < quads; ++q) {
      const uint32_t base = static_cast<uint32_t>(m.positions.size());
      for (int c = 0; c < 4; ++c) {
        const float* p = v + (q * 4 + c) * 4;  // x, y, z, packed colour
        // The font's y grows downwards; the mesh's grows upwards. Seen from
        // a camera behind the object (looking along +z), +x is to the right.
        m.positions.emplace_back(left + p[0] * k, y0 - p[1] * k, 0.0f);
        m.normals.emplace_back(0, 0, -1);
        m.uvs.emplace_back(0, 0);
      }
      // Faces -z: counter-clockwise seen from -z.
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
  }
  m.mark_changed();
  return mesh_;
}

}  // namespace engine
