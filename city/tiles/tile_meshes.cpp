#include "city/tiles/tile_meshes.h"

#include <array>
#include <functional>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "city/tiles/world_tile.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/model_gltf.h"
#include "engine/texture2d.h"

#ifndef INKRIDE_MODEL_DIR
#define INKRIDE_MODEL_DIR ""
#endif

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
    for (uint32_t i : src.indices) out->indices.push_back(base + i);
  }
  out->mark_changed();
  return out;
}

// ---- stand-in blocks ----

// Texels of the stand-in palette, one colour each, in a row.
enum Swatch {
  kAsphalt, kLine, kPavement, kGrass, kLeaves, kUptown, kHouse, kMidtown, kDowntown, kRoof, kWindow, kLot, kPlaza,
  kTrunk, kBikeLane, kLamp, kPole, kSwatchCount
};
constexpr std::array<glm::vec4, kSwatchCount> kSwatches = {{
    {0.23f, 0.24f, 0.27f, 1}, {0.93f, 0.88f, 0.62f, 1}, {0.66f, 0.64f, 0.60f, 1}, {0.38f, 0.62f, 0.31f, 1},
    {0.17f, 0.43f, 0.22f, 1}, {0.86f, 0.78f, 0.64f, 1}, {0.80f, 0.49f, 0.38f, 1}, {0.56f, 0.62f, 0.72f, 1},
    {0.40f, 0.46f, 0.58f, 1}, {0.32f, 0.31f, 0.33f, 1}, {0.98f, 0.86f, 0.52f, 1}, {0.30f, 0.31f, 0.34f, 1},
    {0.78f, 0.74f, 0.66f, 1}, {0.42f, 0.30f, 0.20f, 1}, {0.36f, 0.58f, 0.45f, 1}, {1.00f, 0.95f, 0.80f, 1},
    {0.25f, 0.26f, 0.28f, 1},
}};

struct Builder {
  engine::Mesh& mesh;
  // Triangles of the lit parts (windows, lamp heads), drawn with the lights
  // material as the mesh's second sub-mesh.
  std::vector<uint32_t> lights;
  // An axis-aligned box from `lo` to `hi`, every face its own four vertices.
  void Box(glm::vec3 lo, glm::vec3 hi, Swatch s) {
    std::vector<uint32_t>& out = (s == kWindow || s == kLamp) ? lights : mesh.indices;
    const glm::vec2 uv((static_cast<float>(s) + 0.5f) / static_cast<float>(kSwatchCount), 0.5f);
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Counter-clockwise seen from outside.
    const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
    const glm::vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
      if (f == 5 && lo.y <= 0.0f) continue;  // nobody sees the underside of what stands on the ground
      const uint32_t b = static_cast<uint32_t>(mesh.positions.size());
      for (int k = 0; k < 4; ++k) {
        mesh.positions.push_back(c[faces[f][k]]);
        mesh.normals.push_back(normals[f]);
        mesh.uvs.push_back(uv);
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.push_back(b + i);
    }
  }
  // The body first, then the lights.
  void Finish() {
    const uint32_t body = static_cast<uint32_t>(mesh.indices.size());
    mesh.indices.insert(mesh.indices.end(), lights.begin(), lights.end());
    mesh.submeshes = {engine::SubMesh{0, body}, engine::SubMesh{body, static_cast<uint32_t>(lights.size())}};
    mesh.mark_changed();
  }
};

// Footprint half-size of a cell (s) and the road's half-width.
struct Cell {
  float h;  // half the cell
  float road() const { return h * 0.6f; }
};

void Ground(Builder& b, Cell c, Swatch s, float top = 0.15f) { b.Box({-c.h, 0, -c.h}, {c.h, top, c.h}, s); }

// Road pieces at yaw 0: arms toward -z (below), +z (above), -x (left), +x (right).
void Road(Builder& b, Cell c, bool up, bool down, bool left, bool right, bool bikeLane) {
  Ground(b, c, kPavement);
  const float r = c.road(), top = 0.17f, line = 0.18f;
  b.Box({-r, 0, -r}, {r, top, r}, kAsphalt);
  if (down) b.Box({-r, 0, -c.h}, {r, top, -r}, kAsphalt);
  if (up) b.Box({-r, 0, r}, {r, top, c.h}, kAsphalt);
  if (left) b.Box({-c.h, 0, -r}, {-r, top, r}, kAsphalt);
  if (right) b.Box({r, 0, -r}, {c.h, top, r}, kAsphalt);
  // Dashes down the middle of each arm.
  const float d = c.h * 0.12f, w = 0.15f;
  if (down) b.Box({-w, top, -c.h + d}, {w, line, -r + d}, kLine);
  if (up) b.Box({-w, top, r - d}, {w, line, c.h - d}, kLine);
  if (left) b.Box({-c.h + d, top, -w}, {-r + d, line, w}, kLine);
  if (right) b.Box({r - d, top, -w}, {c.h - d, line, w}, kLine);
  if (bikeLane) b.Box({r - 1.6f, top, -c.h}, {r - 0.2f, line, c.h}, kBikeLane);
  // A street lamp on the pavement at one corner, its head over the road.
  const float px = r + 1.2f, pz = -c.h * 0.5f;
  b.Box({px - 0.15f, 0.15f, pz - 0.15f}, {px + 0.15f, 6.0f, pz + 0.15f}, kPole);
  b.Box({px - 1.4f, 5.8f, pz - 0.2f}, {px, 6.0f, pz + 0.2f}, kPole);
  b.Box({px - 1.6f, 5.5f, pz - 0.35f}, {px - 0.8f, 5.8f, pz + 0.35f}, kLamp);
}

void Building(Builder& b, Cell c, float height, Swatch wall, float inset = 0.15f) {
  Ground(b, c, kPavement);
  const float e = c.h * (1.0f - inset);
  b.Box({-e, 0, -e}, {e, height, e}, wall);
  b.Box({-e * 0.9f, height, -e * 0.9f}, {e * 0.9f, height + 0.6f, e * 0.9f}, kRoof);
  // Rows of windows on the front (+z) and the sides, lit at night by the palette's glow.
  for (float y = 2.5f; y + 1.2f < height; y += 3.5f) {
    b.Box({-e * 0.8f, y, e}, {e * 0.8f, y + 1.2f, e + 0.05f}, kWindow);
    b.Box({-e * 0.8f, y, -e - 0.05f}, {e * 0.8f, y + 1.2f, -e}, kWindow);
    b.Box({e, y, -e * 0.8f}, {e + 0.05f, y + 1.2f, e * 0.8f}, kWindow);
    b.Box({-e - 0.05f, y, -e * 0.8f}, {-e, y + 1.2f, e * 0.8f}, kWindow);
  }
  // An awning over the door on the front.
  b.Box({-c.h * 0.25f, 2.6f, e}, {c.h * 0.25f, 2.9f, e + 1.5f}, kRoof);
}

void Tree(Builder& b, glm::vec2 at, float size) {
  b.Box({at.x - 0.3f, 0, at.y - 0.3f}, {at.x + 0.3f, size * 0.4f, at.y + 0.3f}, kTrunk);
  b.Box({at.x - size * 0.35f, size * 0.4f, at.y - size * 0.35f}, {at.x + size * 0.35f, size, at.y + size * 0.35f},
        kLeaves);
}

void Woods(Builder& b, Cell c, int trees) {
  Ground(b, c, kGrass, 0.1f);
  const glm::vec2 spots[9] = {{-0.5f, -0.5f}, {0.4f, -0.6f}, {-0.1f, 0.1f}, {0.6f, 0.3f}, {-0.6f, 0.6f},
                              {0.2f, 0.7f},   {-0.7f, -0.1f}, {0.1f, -0.3f}, {0.7f, -0.1f}};
  for (int i = 0; i < trees && i < 9; ++i) Tree(b, spots[i] * c.h, 6.0f + static_cast<float>((i * 5) % 4));
}

std::shared_ptr<engine::Mesh> StandIn(int index, float cellSize) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "tile_" + std::to_string(index);
  Builder b{*mesh};
  const Cell c{cellSize * 0.5f};
  switch (index) {
    case 10: Road(b, c, false, false, false, false, false); break;
    case 11: case 49: Road(b, c, false, true, false, false, false); break;
    case 12: case 20: case 22: Road(b, c, true, true, false, false, true); break;
    case 21: case 23: Road(b, c, true, true, false, false, false); break;
    case 13: Road(b, c, false, true, true, false, false); break;
    case 14: Road(b, c, true, true, true, false, false); break;
    case 15: Road(b, c, true, true, true, true, false); break;
    case 5: case 50: {
      // A square: a plaza over the 2 x 2 block with trees round a fountain.
      const Cell big{c.h * 2};
      Ground(b, big, index == 5 ? kPlaza : kGrass);
      b.Box({-3, 0, -3}, {3, 0.8f, 3}, kPavement);
      for (glm::vec2 p : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        Tree(b, p * (big.h * 0.6f), 7.0f);
      }
      break;
    }
    case 6: {
      // A double-wide: one long building over this cell and the one toward +z.
      Ground(b, c, kPavement);
      b.Box({-c.h, 0, c.h}, {c.h, 0.15f, c.h * 3}, kPavement);
      const float e = c.h * 0.85f;
      b.Box({-e, 0, -e}, {e, 14.0f, c.h * 2 + e}, kUptown);
      b.Box({-e * 0.9f, 14.0f, -e * 0.9f}, {e * 0.9f, 14.6f, c.h * 2 + e * 0.9f}, kRoof);
      for (float y = 2.5f; y < 12.0f; y += 3.5f) {
        b.Box({e, y, -e * 0.8f}, {e + 0.05f, y + 1.2f, c.h * 2 + e * 0.8f}, kWindow);
        b.Box({-e - 0.05f, y, -e * 0.8f}, {-e, y + 1.2f, c.h * 2 + e * 0.8f}, kWindow);
      }
      break;
    }
    case 8: {
      Ground(b, c, kPavement);
      b.Box({-c.h * 0.9f, 0, -c.h * 0.9f}, {c.h * 0.9f, 0.17f, c.h * 0.9f}, kLot);
      for (int i = -3; i <= 3; ++i) {
        const float x = static_cast<float>(i) * c.h * 0.25f;
        b.Box({x - 0.1f, 0.17f, -c.h * 0.8f}, {x + 0.1f, 0.18f, -c.h * 0.2f}, kLine);
      }
      break;
    }
    case 46: case 53: Woods(b, c, 9); break;
    case 47: case 54: Woods(b, c, 5); break;
    case 48: case 55: Woods(b, c, 2); break;
    default: {
      float height = 12.0f;
      Swatch wall = kUptown;
      if (index >= 16 && index <= 19) height = 8.0f + 8.0f * static_cast<float>(index - 16);
      if ((index >= 24 && index <= 27) || (index >= 56 && index <= 59)) {
        height = 6.0f + static_cast<float>(index % 4) * 1.5f;
        wall = kHouse;
      }
      if (index >= 28 && index <= 31) {
        height = 18.0f + static_cast<float>(index - 28) * 4.0f;
        wall = kMidtown;
      }
      if (index >= 32 && index <= 44) {
        height = (index >= 33 && index <= 40) ? 40.0f + static_cast<float>(index - 33) * 6.0f : 28.0f;
        wall = kDowntown;
      }
      Building(b, c, height, wall);
      break;
    }
  }
  b.Finish();
  return mesh;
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
    t->meshes[i] = StandIn(i, cellSize);
    t->collision[i] = CollisionOf(*t->meshes[i]);
  }
  std::shared_ptr<engine::Texture2D> palette = engine::Texture2D::create(kSwatchCount, 1, true);
  palette->set_pixels(std::span<const glm::vec4>(kSwatches.data(), kSwatches.size()));
  t->material = std::make_shared<engine::Material>();
  t->material->name = "City palette";
  t->material->set_texture("_MainTex", engine::TextureBinding{"", palette, nullptr});
  t->lights = std::make_shared<engine::Material>();
  t->lights->name = "City lights";
  t->lights->set_texture("_MainTex", engine::TextureBinding{"", palette, nullptr});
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
    if (!fileMaterial && !model.materials.empty()) fileMaterial = model.materials.front();
  }
  // One material for the whole city: the file's (its palette), or the palette image beside the models.
  t->material = std::make_shared<engine::Material>();
  t->material->name = "City palette";
  const engine::TextureBinding* tex = fileMaterial ? fileMaterial->get_texture("_MainTex") : nullptr;
  t->material->set_texture("_MainTex", tex && !tex->empty() ? *tex
                                                            : engine::TextureBinding{(modelDir / "palette.png").string(),
                                                                                     nullptr, nullptr});
  return t;
}

std::shared_ptr<const TileMeshTable> TileMeshTable::Shared(const std::filesystem::path& modelDir) {
  auto& shared = engine::Engine::current().store().get<SharedTables>();
  TileMeshTablePtr& slot = shared.byDir[modelDir.string()];
  if (!slot) slot = Load(modelDir);
  return slot;
}
