#include "city/tiles/tile_meshes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "city/tiles/world_tile.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/model_gltf.h"
#include "engine/texture2d.h"

#ifndef INKRIDE_MODEL_DIR
#define INKRIDE_MODEL_DIR ""
#endif

namespace city {

namespace {

// ---- merging a model's nodes into one mesh ----

glm::mat4 NodeMatrix(const engine::ModelData& m, int i) {
  glm::mat4 local = glm::translate(glm::mat4(1), m.nodes[i].position) * glm::mat4_cast(m.nodes[i].rotation) *
                    glm::scale(glm::mat4(1), m.nodes[i].scale);
  const int parent = m.nodes[i].parent;
  return parent >= 0 && parent != i ? NodeMatrix(m, parent) * local : local;
}

std::shared_ptr<engine::Mesh> MergeModel(const engine::ModelData& model, const std::string& name) {
  auto out = std::make_shared<engine::Mesh>();
  out->name = name;
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    const int mi = model.nodes[n].mesh;
    if (mi < 0 || mi >= static_cast<int>(model.meshes.size()) || !model.meshes[mi]) continue;
    const engine::Mesh& src = *model.meshes[mi];
    const glm::mat4 m = NodeMatrix(model, static_cast<int>(n));
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const uint32_t base = static_cast<uint32_t>(out->positions.size());
    for (int v = 0; v < src.vertex_count(); ++v) {
      out->positions.push_back(glm::vec3(m * glm::vec4(src.positions[v], 1)));
      out->normals.push_back(v < static_cast<int>(src.normals.size()) ? glm::normalize(nm * src.normals[v])
                                                                      : glm::vec3(0, 1, 0));
      out->uvs.push_back(v < static_cast<int>(src.uvs.size()) ? src.uvs[v] : glm::vec2(0));
    }
    // The emission map's uvs: kept once any node has them, the first set standing in elsewhere.
    if (!src.uvs2.empty() || !out->uvs2.empty()) {
      for (size_t k = out->uvs2.size(); k < base; ++k) out->uvs2.push_back(out->uvs[k]);
      for (int v = 0; v < src.vertex_count(); ++v)
        out->uvs2.push_back(v < static_cast<int>(src.uvs2.size()) ? src.uvs2[v] : out->uvs[base + v]);
    }
    for (uint32_t i : src.indices) out->indices.push_back(base + i);
  }
  out->mark_changed();
  return out;
}

// ---- stand-in blocks ----

// Texels of the stand-in palette, one colour each, in a row.
enum Swatch {
  kAsphalt,
  kLine,
  kPavement,
  kGrass,
  kLeaves,
  kUptown,
  kHouse,
  kMidtown,
  kDowntown,
  kRoof,
  kWindow,
  kLot,
  kPlaza,
  kTrunk,
  kBikeLane,
  kGlass,
  kPole,
  kSwatchCount
};
constexpr std::array<glm::vec4, kSwatchCount> kSwatches = {{
    {0.23f, 0.24f, 0.27f, 1},
    {0.93f, 0.88f, 0.62f, 1},
    {0.56f, 0.55f, 0.52f, 1},
    {0.38f, 0.62f, 0.31f, 1},
    {0.17f, 0.43f, 0.22f, 1},
    {0.86f, 0.78f, 0.64f, 1},
    {0.80f, 0.49f, 0.38f, 1},
    {0.56f, 0.62f, 0.72f, 1},
    {0.40f, 0.46f, 0.58f, 1},
    {0.32f, 0.31f, 0.33f, 1},
    {1.00f, 0.86f, 0.55f, 1},
    {0.30f, 0.31f, 0.34f, 1},
    {0.78f, 0.74f, 0.66f, 1},
    {0.42f, 0.30f, 0.20f, 1},
    {0.36f, 0.58f, 0.45f, 1},
    {0.30f, 0.38f, 0.48f, 1},
    {0.25f, 0.26f, 0.28f, 1},
}};

glm::vec2 SwatchUv(Swatch s) { return {(static_cast<float>(s) + 0.5f) / static_cast<float>(kSwatchCount), 0.5f}; }

// Writes flat-shaded quads and boxes. Faces nobody sees (undersides) are
// left out: the whole city is one batch, so every vertex counts.
struct Builder {
  engine::Mesh& mesh;
  engine::Mesh* lights = nullptr;  // the glow overlay, when the tile has lamps or windows

  static void Quad(engine::Mesh& m, const glm::vec3 (&c)[4], const glm::vec3& n, Swatch s) {
    const uint32_t b = static_cast<uint32_t>(m.positions.size());
    const glm::vec2 uv = SwatchUv(s);
    for (const glm::vec3& p : c) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.uvs.push_back(uv);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(b + i);
  }
  // A flat rectangle facing up at height y.
  void Top(glm::vec2 lo, glm::vec2 hi, float y, Swatch s) {
    Quad(mesh, {{lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}}, {0, 1, 0}, s);
  }
  // An axis-aligned box from `lo` to `hi` without its underside.
  void Box(glm::vec3 lo, glm::vec3 hi, Swatch s) {
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Counter-clockwise seen from outside.
    const int faces[5][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}};
    const glm::vec3 normals[5] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
    for (int f = 0; f < 5; ++f) {
      Quad(mesh, {c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]]}, normals[f], s);
    }
  }
  // A window band on one wall face of the box lo..hi (face 0 +z, 1 -z, 2 +x,
  // 3 -x): glass on the wall, and its glow a hair in front on the overlay.
  void Window(glm::vec3 lo, glm::vec3 hi, int face, float y0, float y1, float inset) {
    const auto quad = [&](float out) {
      glm::vec3 q[4];
      glm::vec3 n;
      switch (face) {
        case 0:
          n = {0, 0, 1};
          q[0] = {lo.x + inset, y0, hi.z + out};
          q[1] = {hi.x - inset, y0, hi.z + out};
          q[2] = {hi.x - inset, y1, hi.z + out};
          q[3] = {lo.x + inset, y1, hi.z + out};
          break;
        case 1:
          n = {0, 0, -1};
          q[0] = {hi.x - inset, y0, lo.z - out};
          q[1] = {lo.x + inset, y0, lo.z - out};
          q[2] = {lo.x + inset, y1, lo.z - out};
          q[3] = {hi.x - inset, y1, lo.z - out};
          break;
        case 2:
          n = {1, 0, 0};
          q[0] = {hi.x + out, y0, hi.z - inset};
          q[1] = {hi.x + out, y0, lo.z + inset};
          q[2] = {hi.x + out, y1, lo.z + inset};
          q[3] = {hi.x + out, y1, hi.z - inset};
          break;
        default:
          n = {-1, 0, 0};
          q[0] = {lo.x - out, y0, lo.z + inset};
          q[1] = {lo.x - out, y0, hi.z - inset};
          q[2] = {lo.x - out, y1, hi.z - inset};
          q[3] = {lo.x - out, y1, lo.z + inset};
          break;
      }
      return std::pair<std::array<glm::vec3, 4>, glm::vec3>{{q[0], q[1], q[2], q[3]}, n};
    };
    auto [glass, n] = quad(0.04f);
    Quad(mesh, {glass[0], glass[1], glass[2], glass[3]}, n, kGlass);
    if (lights) {
      auto [glow, n2] = quad(0.09f);
      Quad(*lights, {glow[0], glow[1], glow[2], glow[3]}, n2, kWindow);
    }
  }
};

// Footprint half-size of a cell (s) and the road's half-width.
struct Cell {
  float h;  // half the cell
  float road() const { return h * 0.6f; }
};

// Road pieces at yaw 0: arms toward -z (below), +z (above), -x (left), +x (right).
void Road(Builder& b, Cell c, bool up, bool down, bool left, bool right, bool bikeLane) {
  const float r = c.road(), top = 0.17f, line = 0.18f;
  // The cell in three bands each way: the middle square and the arms are
  // asphalt, the rest pavement. Side by side, not the one over the other:
  // the physics takes surfaces a hair apart for one, the lower.
  const float edges[4] = {-c.h, -r, r, c.h};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const bool asphalt = (i == 1 && j == 1) || (i == 1 && j == 0 && down) || (i == 1 && j == 2 && up) ||
                           (j == 1 && i == 0 && left) || (j == 1 && i == 2 && right);
      b.Top({edges[i], edges[j]}, {edges[i + 1], edges[j + 1]}, asphalt ? top : 0.15f, asphalt ? kAsphalt : kPavement);
    }
  // A dash down the middle of each arm.
  const float d = c.h * 0.12f, w = 0.15f;
  if (down) b.Top({-w, -c.h + d}, {w, -r - d}, line, kLine);
  if (up) b.Top({-w, r + d}, {w, c.h - d}, line, kLine);
  if (left) b.Top({-c.h + d, -w}, {-r - d, w}, line, kLine);
  if (right) b.Top({r + d, -w}, {c.h - d, w}, line, kLine);
  if (bikeLane) b.Top({r - 1.6f, -c.h}, {r - 0.2f, c.h}, line, kBikeLane);
  // A street lamp on the pavement, its head over the road.
  const float px = r + 1.2f, pz = -c.h * 0.5f;
  b.Box({px - 0.15f, 0.15f, pz - 0.15f}, {px + 0.15f, 6.0f, pz + 0.15f}, kPole);
  b.Box({px - 1.6f, 5.6f, pz - 0.3f}, {px, 6.0f, pz + 0.3f}, kPole);
  if (b.lights) {
    // The lamp's glow: its head from below and a pool of light on the road.
    Builder::Quad(
        *b.lights,
        {{px - 1.6f, 5.55f, pz - 0.3f}, {px, 5.55f, pz - 0.3f}, {px, 5.55f, pz + 0.3f}, {px - 1.6f, 5.55f, pz + 0.3f}},
        {0, -1, 0}, kWindow);
    const float g = 2.6f, cx = px - 1.2f;
    Builder::Quad(*b.lights,
                  {{cx - g, 0.2f, pz - g}, {cx - g, 0.2f, pz + g}, {cx + g, 0.2f, pz + g}, {cx + g, 0.2f, pz - g}},
                  {0, 1, 0}, kWindow);
  }
}

void Building(Builder& b, Cell c, float height, Swatch wall, glm::vec2 extraZ = {0, 0}) {
  b.Top({-c.h, -c.h + extraZ.x}, {c.h, c.h + extraZ.y}, 0.15f, kPavement);
  const float e = c.h * 0.85f;
  const glm::vec3 lo(-e, 0, -e + extraZ.x), hi(e, height, e + extraZ.y);
  b.Box(lo, hi, wall);
  b.Box({lo.x + 0.6f, height, lo.z + 0.6f}, {hi.x - 0.6f, height + 0.7f, hi.z - 0.6f}, kRoof);
  if (height > 24.0f) {
    // Towers: tall glass bands up each face.
    for (int f = 0; f < 4; ++f) b.Window(lo, hi, f, 3.0f, height - 1.5f, e * 0.35f);
  } else {
    // Low buildings: a band of windows per storey.
    for (float y = 2.6f; y + 1.3f < height; y += 3.4f) {
      for (int f = 0; f < 4; ++f) b.Window(lo, hi, f, y, y + 1.3f, e * 0.18f);
    }
  }
  // An awning over the door on the front.
  b.Box({-c.h * 0.25f, 2.4f, hi.z}, {c.h * 0.25f, 2.7f, hi.z + 1.5f}, kRoof);
}

void Tree(Builder& b, glm::vec2 at, float size) {
  b.Box({at.x - 0.3f, 0, at.y - 0.3f}, {at.x + 0.3f, size * 0.4f, at.y + 0.3f}, kTrunk);
  b.Box({at.x - size * 0.35f, size * 0.4f, at.y - size * 0.35f}, {at.x + size * 0.35f, size, at.y + size * 0.35f},
        kLeaves);
}

void Woods(Builder& b, Cell c, int trees) {
  b.Top({-c.h, -c.h}, {c.h, c.h}, 0.1f, kGrass);
  const glm::vec2 spots[9] = {{-0.5f, -0.5f}, {0.4f, -0.6f},  {-0.1f, 0.1f}, {0.6f, 0.3f}, {-0.6f, 0.6f},
                              {0.2f, 0.7f},   {-0.7f, -0.1f}, {0.1f, -0.3f}, {0.7f, -0.1f}};
  for (int i = 0; i < trees && i < 9; ++i) Tree(b, spots[i] * c.h, 6.0f + static_cast<float>((i * 5) % 4));
}

// The body mesh and the glow overlay (null when the piece has no lights).
std::pair<std::shared_ptr<engine::Mesh>, std::shared_ptr<engine::Mesh>> StandIn(int index, float cellSize) {
  auto mesh = std::make_shared<engine::Mesh>();
  auto glow = std::make_shared<engine::Mesh>();
  mesh->name = "tile_" + std::to_string(index);
  glow->name = "tile_" + std::to_string(index) + "_lights";
  Builder b{*mesh, glow.get()};
  const Cell c{cellSize * 0.5f};
  switch (index) {
    case 10:
      Road(b, c, false, false, false, false, false);
      break;
    case 11:
    case 49:
      Road(b, c, false, true, false, false, false);
      break;
    case 12:
    case 20:
    case 22:
      Road(b, c, true, true, false, false, true);
      break;
    case 21:
    case 23:
      Road(b, c, true, true, false, false, false);
      break;
    case 13:
      Road(b, c, false, true, true, false, false);
      break;
    case 14:
      Road(b, c, true, true, true, false, false);
      break;
    case 15:
      Road(b, c, true, true, true, true, false);
      break;
    case 5:
    case 50: {
      // A square: a plaza over the 2 x 2 block with trees round a fountain.
      const float h = c.h * 2;
      b.Top({-h, -h}, {h, h}, 0.12f, index == 5 ? kPlaza : kGrass);
      b.Box({-3, 0, -3}, {3, 0.8f, 3}, kPavement);
      for (glm::vec2 p : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        Tree(b, p * (h * 0.6f), 7.0f);
      }
      break;
    }
    case 6:
      Building(b, c, 14.0f, kUptown, {0.0f, cellSize});
      break;  // over this cell and the one toward +z
    case 8: {
      b.Top({-c.h, -c.h}, {c.h, c.h}, 0.15f, kPavement);
      b.Top({-c.h * 0.9f, -c.h * 0.9f}, {c.h * 0.9f, c.h * 0.9f}, 0.17f, kLot);
      for (int i = -3; i <= 3; ++i) {
        const float x = static_cast<float>(i) * c.h * 0.25f;
        b.Top({x - 0.1f, -c.h * 0.8f}, {x + 0.1f, -c.h * 0.2f}, 0.18f, kLine);
      }
      break;
    }
    case 46:
    case 53:
      Woods(b, c, 9);
      break;
    case 47:
    case 54:
      Woods(b, c, 5);
      break;
    case 48:
    case 55:
      Woods(b, c, 2);
      break;
    default: {
      float height = 12.0f;
      Swatch wall = kUptown;
      if (index >= 16 && index <= 19) height = 8.0f + 7.0f * static_cast<float>(index - 16);
      if ((index >= 24 && index <= 27) || (index >= 56 && index <= 59)) {
        height = 6.0f + static_cast<float>(index % 4) * 1.5f;
        wall = kHouse;
      }
      if (index >= 28 && index <= 31) {
        height = 18.0f + static_cast<float>(index - 28) * 5.0f;
        wall = kMidtown;
      }
      if (index >= 32 && index <= 44) {
        height = (index >= 33 && index <= 40) ? 40.0f + static_cast<float>(index - 33) * 7.0f : 28.0f;
        wall = kDowntown;
      }
      Building(b, c, height, wall);
      break;
    }
  }
  mesh->mark_changed();
  if (glow->indices.empty()) return {mesh, nullptr};
  glow->mark_changed();
  return {mesh, glow};
}

// ---- the art's lit faces ----

// Slots of the art's palette (a 16 x 16 grid of swatches, slot = column + 16 x
// row, see docs/art.md) whose faces glow at night: lit tower glass, lit
// windows, shop fronts and lamp glass. Swatches are only ever added at the
// end of that palette, so these keep their places.
// Each has its night colour in a twin slot of the last two rows, in the same
// order (slot 224 on).
constexpr int kLitSlots[] = {36, 37, 38, 42, 43, 44, 61};
constexpr int kFirstGlowSlot = 224;

// The lit slot's position in kLitSlots, or -1.
int LitOrdinal(const glm::vec2& uv) {
  const int col = std::clamp(static_cast<int>(uv.x * 16.0f), 0, 15),
            row = std::clamp(static_cast<int>(uv.y * 16.0f), 0, 15);
  const int* at = std::find(std::begin(kLitSlots), std::end(kLitSlots), col + 16 * row);
  return at == std::end(kLitSlots) ? -1 : static_cast<int>(at - std::begin(kLitSlots));
}

glm::vec2 SlotUv(int slot) {
  return {(static_cast<float>(slot % 16) + 0.5f) / 16.0f, (static_cast<float>(slot / 16) + 0.5f) / 16.0f};
}

// The lit triangles of `mesh`, a hair in front of their faces and showing
// their night colour; null when none.
std::shared_ptr<engine::Mesh> LitFacesOf(const engine::Mesh& mesh) {
  auto glow = std::make_shared<engine::Mesh>();
  glow->name = mesh.name + "_lights";
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    if (a >= mesh.uvs.size() || b >= mesh.uvs.size() || c >= mesh.uvs.size()) continue;
    const int lit = LitOrdinal(mesh.uvs[a]);
    if (lit < 0 || LitOrdinal(mesh.uvs[b]) != lit || LitOrdinal(mesh.uvs[c]) != lit) continue;
    const glm::vec3 n =
        glm::normalize(glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]));
    for (uint32_t v : {a, b, c}) {
      glow->indices.push_back(static_cast<uint32_t>(glow->positions.size()));
      glow->positions.push_back(mesh.positions[v] + n * 0.06f);
      glow->normals.push_back(n);
      glow->uvs.push_back(SlotUv(kFirstGlowSlot + lit));  // the night colour
    }
  }
  if (glow->indices.empty()) return nullptr;
  glow->mark_changed();
  return glow;
}

// `glow`'s triangles appended to `piece` as its second sub-mesh (the first
// is the piece's own triangles); `piece` unchanged when there is no glow.
void AddGlow(engine::Mesh& piece, const engine::Mesh* glow) {
  if (!glow || glow->indices.empty()) return;
  const uint32_t base = static_cast<uint32_t>(piece.positions.size());
  const uint32_t bodyIndices = static_cast<uint32_t>(piece.indices.size());
  const size_t n = glow->positions.size();
  // A piece shaded flat (no normals) stays so; its glow then is too.
  const bool normals = !piece.normals.empty();
  if (normals) piece.normals.resize(base, glm::vec3(0, 1, 0));
  piece.uvs.resize(base, glm::vec2(0));
  piece.positions.insert(piece.positions.end(), glow->positions.begin(), glow->positions.end());
  for (size_t v = 0; v < n; ++v) {
    if (normals) piece.normals.push_back(v < glow->normals.size() ? glow->normals[v] : glm::vec3(0, 1, 0));
    piece.uvs.push_back(v < glow->uvs.size() ? glow->uvs[v] : glm::vec2(0));
  }
  // The glow draws with its own material, which reads no second set.
  if (!piece.uvs2.empty()) {
    piece.uvs2.resize(base, glm::vec2(0));
    piece.uvs2.insert(piece.uvs2.end(), piece.uvs.end() - static_cast<std::ptrdiff_t>(n), piece.uvs.end());
  }
  for (uint32_t i : glow->indices) piece.indices.push_back(base + i);
  piece.submeshes = {{0, bodyIndices}, {bodyIndices, static_cast<uint32_t>(glow->indices.size())}};
  piece.mark_changed();
}

struct SharedTables {
  std::map<std::string, TileMeshTablePtr> byDir;
};

}  // namespace

std::filesystem::path DefaultModelDir() { return std::filesystem::path(INKRIDE_MODEL_DIR); }

std::shared_ptr<const engine::CollisionMesh> TileMeshTable::CollisionOf(const engine::Mesh& mesh) {
  auto c = std::make_shared<engine::CollisionMesh>();
  c->vertices = mesh.positions;
  c->indices = mesh.indices;
  return c;
}

std::shared_ptr<const TileMeshTable> TileMeshTable::Blocks(float cellSize) {
  auto t = std::make_shared<TileMeshTable>();
  t->cellSize = cellSize;
  t->standIn = true;
  t->meshes.resize(TileMesh::Count);
  t->collision.resize(TileMesh::Count);
  for (int i = 1; i < TileMesh::Count; ++i) {
    std::shared_ptr<engine::Mesh> glow;
    std::tie(t->meshes[i], glow) = StandIn(i, cellSize);
    t->collision[i] = CollisionOf(*t->meshes[i]);
    AddGlow(*t->meshes[i], glow.get());
  }
  std::shared_ptr<engine::Texture2D> palette = engine::Texture2D::create(kSwatchCount, 1, true);
  palette->set_pixels(std::span<const glm::vec4>(kSwatches.data(), kSwatches.size()));
  t->material = std::make_shared<engine::Material>();
  t->material->name = "City palette";
  t->material->set_texture("_MainTex", engine::TextureBinding{"", palette, nullptr});
  t->lights = std::make_shared<engine::Material>(std::string(engine::kShaderTransparent));
  t->lights->name = "City lights";
  t->lights->set_color("_TintColor", glm::vec4(1, 1, 1, 0));  // dark until the day cycle says
  t->lights->set_texture("_MainTex", engine::TextureBinding{"", palette, nullptr});
  t->materials = {t->material, t->lights};
  return t;
}

std::shared_ptr<const TileMeshTable> TileMeshTable::Load(const std::filesystem::path& modelDir) {
  auto t = std::make_shared<TileMeshTable>();
  t->meshes.resize(TileMesh::Count);
  t->collision.resize(TileMesh::Count);
  std::shared_ptr<engine::Material> fileMaterial;
  for (int i = 1; i < TileMesh::Count; ++i) {
    const std::filesystem::path file = modelDir / ("tile_" + std::to_string(i) + ".glb");
    engine::ModelData model;
    std::string error;
    if (modelDir.empty() || !read_model_file(file, model, error)) {
      engine::log_warning(engine::cat("City tiles: cannot read ", file.string(), error.empty() ? "" : ": ", error,
                                      "; the city is drawn with plain blocks"));
      return Blocks();
    }
    t->meshes[i] = MergeModel(model, "tile_" + std::to_string(i));
    t->collision[i] = CollisionOf(*t->meshes[i]);
    AddGlow(*t->meshes[i], LitFacesOf(*t->meshes[i]).get());
    if (!fileMaterial && !model.materials.empty()) fileMaterial = model.materials.front();
  }
  // One material for the whole city: the file's (its palette), or the palette image beside the models.
  t->material = std::make_shared<engine::Material>();
  t->material->name = "City palette";
  const engine::TextureBinding* tex = fileMaterial ? fileMaterial->get_texture("_MainTex") : nullptr;
  t->material->set_texture(
      "_MainTex",
      tex && !tex->empty() ? *tex : engine::TextureBinding{(modelDir / "palette.png").string(), nullptr, nullptr});
  // What glows is the art's own: its emission map through the uv set it names.
  if (const engine::TextureBinding* glow = fileMaterial ? fileMaterial->get_texture("_EmissionMap") : nullptr;
      glow && !glow->empty()) {
    t->material->set_texture("_EmissionMap", *glow);
    t->material->set_float("_EmissionUV", fileMaterial->get_float("_EmissionUV"));
  }
  t->lights = std::make_shared<engine::Material>(std::string(engine::kShaderTransparent));
  t->lights->name = "City lights";
  t->lights->set_texture("_MainTex", *t->material->get_texture("_MainTex"));
  t->lights->set_color("_TintColor", glm::vec4(1, 1, 1, 0));  // dark until the day cycle says
  t->materials = {t->material, t->lights};
  return t;
}

std::shared_ptr<const TileMeshTable> TileMeshTable::Shared(const std::filesystem::path& modelDir) {
  auto& shared = engine::Engine::current().store().get<SharedTables>();
  TileMeshTablePtr& slot = shared.byDir[modelDir.string()];
  if (!slot) slot = Load(modelDir);
  return slot;
}

}  // namespace city
