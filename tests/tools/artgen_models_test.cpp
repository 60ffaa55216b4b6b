// The generated city models as the game loads them: every file of the set
// parses, is flat-shaded with UVs into the palette, stays in its cell and its
// budget, road pieces open where the road-type table turns them, and the
// manifest tells the truth. Also the tool's arguments and its mesh primitives.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/artgen/mesh_builder.h"
#include "tools/artgen/palette.h"

namespace {

// Points into the build tree, so the models have to be generated before these tests run.
const std::filesystem::path kModelDir = std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models";

// The files other parts of the game load by name.
std::vector<std::string> expected_files() {
  // 59 tiles and 8 props make 67 files, each a single mesh that load() can take.
  std::vector<std::string> files;
  for (int i = 1; i <= 59; ++i) files.push_back("tile_" + std::to_string(i) + ".glb");
  for (const char* n : {"ground", "water", "street_light", "bench", "bin", "hydrant", "tree", "cloud"}) {
    files.push_back(std::string(n) + ".glb");
  }
  return files;
}

// Vehicles and the person: several nodes (and a skin), checked on their own.
const std::set<std::string>& part_files() {
  static const std::set<std::string> files = {"car_hatchback.glb", "car_saloon.glb", "car_estate.glb",
                                              "van.glb",           "bicycle.glb",    "humanoid.glb"};
  return files;
}

// One face with its corners written out from the index buffer. uv picks the surface colour and
// emission_uv the glow, both from the same palette image.
struct Triangle {
  std::array<glm::vec3, 3> p;
  std::array<glm::vec3, 3> n;
  std::array<glm::vec2, 3> uv;
  std::array<glm::vec2, 3> emission_uv;
};

// An empty error means the file loaded; after an error the later fields keep their defaults.
// accessor_min and accessor_max are the bounds the file states, not measured ones. The -1 cannot
// be mistaken for the texture coordinate set 1 that the test expects.
struct LoadedModel {
  std::string error;
  std::vector<Triangle> triangles;
  glm::vec3 accessor_min{0}, accessor_max{0};
  std::string base_colour_uri, emissive_uri;
  int emissive_tex_coord = -1;
  std::vector<unsigned char> palette;  // the decoded image the material names
  int palette_width = 0, palette_height = 0;
};

// Flattens an accessor into one list, components side by side: 10 positions give 30 floats. T must
// match the stored component type, since the bytes are reinterpreted and not converted. A missing
// index of -1 becomes a huge size_t, and at() throws on it.
template <typename T>
std::vector<T> read_accessor(const tinygltf::Model& model, int index, int components) {
  const tinygltf::Accessor& a = model.accessors.at(static_cast<size_t>(index));
  const tinygltf::BufferView& v = model.bufferViews.at(static_cast<size_t>(a.bufferView));
  const auto& data = model.buffers.at(static_cast<size_t>(v.buffer)).data;
  // In glTF a stride of 0 means tightly packed, so three floats advance by 12 bytes. A set stride
  // is used for interleaved data.
  const size_t stride = v.byteStride ? v.byteStride : sizeof(T) * static_cast<size_t>(components);
  std::vector<T> out;
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + v.byteOffset + a.byteOffset + i * stride;
    for (int c = 0; c < components; ++c) out.push_back(reinterpret_cast<const T*>(p)[c]);
  }
  return out;
}

LoadedModel load(const std::filesystem::path& file) {
  LoadedModel out;
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  if (!loader.LoadBinaryFromFile(&model, &err, &warn, file.string())) {
    out.error = "does not parse: " + err;
    return out;
  }
  // The rest of the function looks only at the first mesh, primitive and material, so any other
  // shape is refused here instead of being checked in part.
  if (model.meshes.size() != 1 || model.meshes[0].primitives.size() != 1 || model.materials.size() != 1) {
    out.error = "expected one mesh, one primitive, one material";
    return out;
  }
  const tinygltf::Primitive& prim = model.meshes[0].primitives[0];
  // Checked up front so that a missing attribute is reported by name; the at() calls below would
  // throw instead.
  for (const char* attr : {"POSITION", "NORMAL", "TEXCOORD_0", "TEXCOORD_1"}) {
    if (!prim.attributes.count(attr)) {
      out.error = std::string("no ") + attr;
      return out;
    }
  }
  const auto pos = read_accessor<float>(model, prim.attributes.at("POSITION"), 3);
  const auto nrm = read_accessor<float>(model, prim.attributes.at("NORMAL"), 3);
  const auto uv0 = read_accessor<float>(model, prim.attributes.at("TEXCOORD_0"), 2);
  const auto uv1 = read_accessor<float>(model, prim.attributes.at("TEXCOORD_1"), 2);
  const auto& pa = model.accessors.at(static_cast<size_t>(prim.attributes.at("POSITION")));
  if (pa.minValues.size() == 3 && pa.maxValues.size() == 3) {
    out.accessor_min = {pa.minValues[0], pa.minValues[1], pa.minValues[2]};
    out.accessor_max = {pa.maxValues[0], pa.maxValues[1], pa.maxValues[2]};
  }
  std::vector<uint32_t> indices;
  const auto& ia = model.accessors.at(static_cast<size_t>(prim.indices));
  // read_accessor does not convert, so the type has to follow the stored width. 16-bit indices are
  // widened, and the code below handles one type.
  if (ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
    for (uint16_t i : read_accessor<uint16_t>(model, prim.indices, 1)) indices.push_back(i);
  } else {
    indices = read_accessor<uint32_t>(model, prim.indices, 1);
  }
  // Comparing t + 2 avoids the wrap-around that size() - 2 would have on an empty list. Vertex 5,
  // for example, has its position at floats 15 to 17 and its UV at 10 and 11.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    Triangle tri;
    for (size_t k = 0; k < 3; ++k) {
      const size_t v = indices[t + k];
      tri.p[k] = {pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]};
      tri.n[k] = {nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2]};
      tri.uv[k] = {uv0[v * 2], uv0[v * 2 + 1]};
      tri.emission_uv[k] = {uv1[v * 2], uv1[v * 2 + 1]};
    }
    out.triangles.push_back(tri);
  }
  const tinygltf::Material& mat = model.materials[0];
  // A material names a texture, and the texture names an image. An absent link is -1 at either
  // step and gives an empty name, which fails the comparison with palette.png.
  auto uri_of = [&](int texture) -> std::string {
    if (texture < 0 || static_cast<size_t>(texture) >= model.textures.size()) return "";
    const int source = model.textures[static_cast<size_t>(texture)].source;
    if (source < 0 || static_cast<size_t>(source) >= model.images.size()) return "";
    return model.images[static_cast<size_t>(source)].uri;
  };
  out.base_colour_uri = uri_of(mat.pbrMetallicRoughness.baseColorTexture.index);
  out.emissive_uri = uri_of(mat.emissiveTexture.index);
  out.emissive_tex_coord = mat.emissiveTexture.texCoord;
  if (!model.images.empty()) {
    out.palette = model.images[0].image;
    out.palette_width = model.images[0].width;
    out.palette_height = model.images[0].height;
  }
  return out;
}

// Loaded once for the whole program: the set is read-only.
const std::map<std::string, LoadedModel>& models() {
  // The lambda runs once, on the first call. Missing files are left out instead of failing here,
  // so the first test can name them; for other callers at() throws.
  static const std::map<std::string, LoadedModel> all = [] {
    std::map<std::string, LoadedModel> m;
    for (const std::string& f : expected_files()) {
      if (std::filesystem::exists(kModelDir / f)) m[f] = load(kModelDir / f);
    }
    return m;
  }();
  return all;
}

const LoadedModel& tile(int index) { return models().at("tile_" + std::to_string(index) + ".glb"); }

// Reads the texel under a UV, four bytes to a texel with the alpha ignored, as values from 0 to
// 255. A UV of exactly 1 would land one past the edge, hence the clamp to the last row or column.
// The model must have a decoded image.
glm::vec3 palette_colour(const LoadedModel& m, glm::vec2 uv) {
  const int x = std::min(m.palette_width - 1, static_cast<int>(uv.x * static_cast<float>(m.palette_width)));
  const int y = std::min(m.palette_height - 1, static_cast<int>(uv.y * static_cast<float>(m.palette_height)));
  const unsigned char* p = &m.palette[(static_cast<size_t>(y) * m.palette_width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Compares with a tolerance because UVs are floats read back from a file.
bool same_uv(glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-5f; }

TEST(ArtgenModels, EveryFileExistsParsesAndSamplesThePalette) {
  for (const std::string& f : expected_files()) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(std::filesystem::exists(kModelDir / f)) << "missing from " << kModelDir;
    const LoadedModel& m = models().at(f);
    ASSERT_EQ(m.error, "");
    EXPECT_FALSE(m.triangles.empty());
    EXPECT_EQ(m.base_colour_uri, "palette.png");
    EXPECT_EQ(m.emissive_uri, "palette.png");
    EXPECT_EQ(m.emissive_tex_coord, 1);
    EXPECT_EQ(m.palette_width, artgen::kPaletteSize);
    EXPECT_EQ(m.palette_height, artgen::kPaletteSize);
  }
}

TEST(ArtgenModels, FacesAreFlatWithNormalsAndUvsIntoOneSwatch) {
  for (const auto& [file, m] : models()) {
    SCOPED_TRACE(file);
    // Counts the faults and checks the totals at the end, so a broken model gives three messages
    // and not one for every corner.
    size_t bent = 0, outside = 0, mixed = 0;
    for (const Triangle& t : m.triangles) {
      // The winding (counter-clockwise from the front) and the stored normals
      // must agree, or the face is culled from the wrong side.
      const glm::vec3 face = glm::normalize(glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
      for (size_t k = 0; k < 3; ++k) {
        if (glm::length(t.n[k] - face) > 1e-3f) ++bent;
        for (float c : {t.uv[k].x, t.uv[k].y, t.emission_uv[k].x, t.emission_uv[k].y}) {
          if (c < 0 || c > 1) ++outside;
        }
      }
      // A face takes a single flat colour when its corners share a UV; with different UVs the
      // colour would be interpolated across the palette.
      if (!same_uv(t.uv[0], t.uv[1]) || !same_uv(t.uv[0], t.uv[2]) || !same_uv(t.emission_uv[0], t.emission_uv[2])) {
        ++mixed;
      }
    }
    EXPECT_EQ(bent, 0u) << "corners whose normal is not the face's";
    EXPECT_EQ(outside, 0u) << "UVs outside 0..1";
    EXPECT_EQ(mixed, 0u) << "faces spread over several swatches";
  }
}

// The same range as the last list in the district height test; these tiles get the larger triangle
// budget and no height cap.
bool is_downtown(int index) { return index >= 32 && index <= 44; }

// The tile's footprint at yaw 0: one cell, a square's 2 x 2 block centred on
// the origin, or a double-wide's cell and the one north of it.
struct Footprint {
  // x grows to the east and z to the north, the same directions road_edges() uses.
  float x0, z0, x1, z1;
};
Footprint footprint(int index) {
  // A cell is 20 units wide, so a 2 x 2 block spans 40 in both directions. The double-wide spans z
  // from -10 to 30: its own cell and the one to the north.
  if (index == 5 || index == 50 || index == 51) return {-20, -20, 20, 20};
  if (index == 6) return {-10, -10, 10, 30};
  return {-10, -10, 10, 10};
}

TEST(ArtgenModels, TilesStayInTheirCellsAndBudgets) {
  for (int index = 1; index <= 59; ++index) {
    SCOPED_TRACE(index);
    const LoadedModel& m = tile(index);
    const Footprint f = footprint(index);
    const float eps = 0.3f;  // cornices may overhang the lot a little, never the neighbour
    // For a one-cell tile the widened limits are -10.3 and 10.3.
    EXPECT_GE(m.accessor_min.x, f.x0 - eps);
    EXPECT_GE(m.accessor_min.z, f.z0 - eps);
    EXPECT_LE(m.accessor_max.x, f.x1 + eps);
    EXPECT_LE(m.accessor_max.z, f.z1 + eps);
    EXPECT_GE(m.accessor_min.y, -0.5f);
    EXPECT_LE(m.triangles.size(), is_downtown(index) ? 1200u : 600u);
    if (!is_downtown(index)) {
      EXPECT_LE(m.accessor_max.y, 60.0f) << "only downtown towers rise above the city";
    }
  }
  for (const char* prop : {"ground.glb", "water.glb", "street_light.glb", "bench.glb", "bin.glb", "hydrant.glb",
                           "tree.glb", "cloud.glb"}) {
    EXPECT_LE(models().at(prop).triangles.size(), 300u) << prop;
  }
}

// Uses the bounds stated in the file; the manifest test checks those against the real vertices.
float height(int index) { return tile(index).accessor_max.y; }

TEST(ArtgenModels, DistrictsReadApartByHeight) {
  // Neighbourhood houses < uptown blocks < midtown offices < downtown towers,
  // every variant of one district against every variant of the next.
  const std::vector<std::vector<int>> districts = {{24, 25, 26, 27, 56, 57, 58, 59},
                                                   {1, 7, 16, 17, 18, 19},
                                                   {28, 29, 30, 31},
                                                   {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}};
  // Comparing each district with the next is enough: if every house is lower than every uptown
  // block and those are lower than every midtown office, the order holds across the whole list.
  for (size_t d = 0; d + 1 < districts.size(); ++d) {
    for (int lower : districts[d]) {
      for (int higher : districts[d + 1]) EXPECT_LT(height(lower), height(higher)) << lower << " vs " << higher;
    }
  }
}

TEST(ArtgenModels, LitWindowsGlowAndNothingElseDoes) {
  // A black texel at the emission UV means no glow. The first corner speaks for the face, since a
  // face stays in one swatch. Comparing floats with 0 is exact here because they come from whole
  // bytes.
  auto glowing_faces = [](const LoadedModel& m) {
    size_t n = 0;
    for (const Triangle& t : m.triangles) n += palette_colour(m, t.emission_uv[0]) != glm::vec3(0) ? 1 : 0;
    return n;
  };
  // The list takes tiles from each of the four districts and adds the double-wide, tile 6.
  for (int index : {1, 7, 16, 17, 18, 19, 24, 28, 31, 32, 40, 44, 56, 6}) {
    EXPECT_GT(glowing_faces(tile(index)), 0u) << "tile " << index << " shows no lit window at night";
  }
  for (int index : {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 49, 46, 53}) {
    EXPECT_EQ(glowing_faces(tile(index)), 0u) << "tile " << index;
  }
  EXPECT_GT(glowing_faces(models().at("street_light.glb")), 0u);
  EXPECT_EQ(glowing_faces(models().at("ground.glb")), 0u);
}

// Which cell edges carry road surface (upward faces at the road's height).
enum Edge { kNorth = 1, kEast = 2, kSouth = 4, kWest = 8 };

// Returns a bit set of the edges that road corners touch after the turn, so a straight open to
// north and south gives 1 + 4 = 5.
int road_edges(const LoadedModel& m, float yaw_degrees) {
  const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
  int edges = 0;
  for (const Triangle& t : m.triangles) {
    // Drops walls and slopes. One normal is enough because the faces are flat.
    if (t.n[0].y < 0.99f) continue;
    for (const glm::vec3& p0 : t.p) {
      // Only corners between 0.016 and 0.024 high count as road; higher or lower surfaces may
      // reach the edge without opening it.
      if (std::abs(p0.y - 0.02f) > 0.004f) continue;
      const glm::vec3 p = glm::vec3(turn * glm::vec4(p0, 1.0f));
      // The tolerance absorbs the rounding of the turn, as the cosine of 90 degrees is not exactly
      // 0 in floats. A road vertex right at a cell corner would set two bits, so road surface has
      // to stay clear of the corners.
      if (std::abs(p.z - 10) < 1e-3f) edges |= kNorth;
      if (std::abs(p.x - 10) < 1e-3f) edges |= kEast;
      if (std::abs(p.z + 10) < 1e-3f) edges |= kSouth;
      if (std::abs(p.x + 10) < 1e-3f) edges |= kWest;
    }
  }
  return edges;
}

TEST(ArtgenModels, RoadPiecesOpenWhereTheRoadTypeTableTurnsThem) {
  // Road neighbours -> (mesh, yaw) as the tiles choose them; the piece turned
  // by that yaw must reach exactly the neighbouring road cells. Straights are
  // checked with every straight mesh, the border dead end with the dead end's yaws.
  struct Case {
    int neighbours;
    std::vector<int> meshes;
    float yaw;
  };
  const std::vector<int> straights = {12, 20, 21, 22, 23};
  // Dead end 11 opens to the south at yaw 0, around (0, -10) in x and z. Turned by -90 that point
  // moves to (10, 0), the east edge, which is the kEast row. Turned by 90 it moves to (-10, 0),
  // the west edge.
  const std::vector<Case> cases = {
      {0, {10}, 0},
      {kNorth, {11, 49}, 180},
      {kEast, {11, 49}, -90},
      {kSouth, {11, 49}, 0},
      {kWest, {11, 49}, 90},
      {kNorth | kSouth, straights, 0},
      {kNorth | kSouth, {20, 22}, 180},  // a transition turned toward a run to the south
      {kEast | kWest, straights, 90},
      {kEast | kWest, {21, 23}, 270},  // a transition turned toward a run to the west
      {kNorth | kEast, {13}, 180},
      {kEast | kSouth, {13}, -90},
      {kSouth | kWest, {13}, 0},
      {kWest | kNorth, {13}, 90},
      {kNorth | kEast | kSouth, {14}, 180},
      {kEast | kSouth | kWest, {14}, -90},
      {kSouth | kWest | kNorth, {14}, 0},
      {kWest | kNorth | kEast, {14}, 90},
      {kNorth | kEast | kSouth | kWest, {15, 2}, 0},
  };
  for (const Case& c : cases) {
    for (int mesh : c.meshes) {
      // Equality catches an opening too many as well as one too few.
      EXPECT_EQ(road_edges(tile(mesh), c.yaw), c.neighbours) << "mesh " << mesh << " at yaw " << c.yaw;
    }
  }
}

TEST(ArtgenModels, BikeLanesOnlyOnTheNorthSouthPieces) {
  // Finds the lane by its colour, computing the UV with the generator's own swatch_uv(), so moving
  // a swatch within the palette does not break the test.
  auto has_bike_lane = [](const LoadedModel& m) {
    for (const Triangle& t : m.triangles) {
      if (same_uv(t.uv[0], artgen::swatch_uv(artgen::Swatch::BikeLane))) return true;
    }
    return false;
  };
  // 20 and 22 are the transitions used at yaws 0 and 180 in the table above, 21 and 23 those used
  // at 90 and 270, which is why only the first pair has lanes.
  for (int index : {12, 20, 22}) EXPECT_TRUE(has_bike_lane(tile(index))) << index;
  for (int index : {10, 11, 13, 14, 15, 21, 23, 49}) EXPECT_FALSE(has_bike_lane(tile(index))) << index;
}

TEST(ArtgenModels, ManifestMatchesTheFiles) {
  std::ifstream in(kModelDir / "models.json");
  ASSERT_TRUE(in) << "no models.json";
  const nlohmann::json manifest = nlohmann::json::parse(in);
  EXPECT_EQ(manifest.at("palette"), "palette.png");
  // Collects the names to catch repeats here and to compare the full list at the end.
  std::set<std::string> listed;
  for (const auto& e : manifest.at("models")) {
    const std::string file = e.at("file");
    SCOPED_TRACE(file);
    EXPECT_TRUE(listed.insert(file).second) << "listed twice";
    if (part_files().count(file)) continue;  // models of several parts: artgen_parts_test.cpp
    // Stops the test here, since the lookup on the next line would throw for an unknown file.
    ASSERT_TRUE(models().count(file)) << "not a file of the set";
    const LoadedModel& m = models().at(file);
    EXPECT_EQ(e.at("triangles").get<size_t>(), m.triangles.size());
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(e.at("bounds").at("min").at(axis).get<float>(), m.accessor_min[axis], 1e-4f);
      EXPECT_NEAR(e.at("bounds").at("max").at(axis).get<float>(), m.accessor_max[axis], 1e-4f);
    }
    // A tile's name is built from its index, so index 13 belongs to tile_13.glb. A prop's name is
    // its role, so bench.glb has the role "bench" and no index.
    if (file.rfind("tile_", 0) == 0) {
      EXPECT_EQ(e.at("role"), "tile");
      EXPECT_EQ("tile_" + std::to_string(e.at("index").get<int>()) + ".glb", file);
    } else {
      EXPECT_EQ(e.at("role").get<std::string>() + ".glb", file);
      EXPECT_FALSE(e.contains("index"));
    }
    // The stated bounds are the vertices' real extent.
    glm::vec3 lo(1e9f), hi(-1e9f);
    // Measured from the triangles' corners, starting from inverted bounds so that the first corner
    // sets both ends.
    for (const Triangle& t : m.triangles) {
      for (const glm::vec3& p : t.p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    EXPECT_LT(glm::length(lo - m.accessor_min) + glm::length(hi - m.accessor_max), 1e-3f);
  }
  auto expected = expected_files();
  expected.insert(expected.end(), part_files().begin(), part_files().end());
  // Equal sets mean that nothing is missing from the manifest and nothing extra is in it. The
  // vehicles and the person are listed there too, although load() does not handle them.
  EXPECT_EQ(listed, std::set<std::string>(expected.begin(), expected.end()));
}

TEST(ArtgenTool, RefusesUnknownNamesAndWritesOnlyWhatIsAsked) {
  testsupport::TempDir dir;
  // tile_60 is one past the last tile. The valid tile_1 comes before it and still must not be
  // written, so all names have to be checked before any output.
  const auto bad = testsupport::RunTool(ARTGEN_PATH, (dir.path() / "a").string() + " tile_1 tile_60");
  EXPECT_EQ(bad.status, 2) << bad.out;
  EXPECT_NE(bad.out.find("tile_60"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a" / "tile_1.glb"));

  const auto usage = testsupport::RunTool(ARTGEN_PATH, "");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.out.find("artgen --help"), std::string::npos) << usage.out;

  const auto good = testsupport::RunTool(ARTGEN_PATH, (dir.path() / "b").string() + " tile_13 bench");
  ASSERT_EQ(good.status, 0) << good.out;
  std::set<std::string> written;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "b")) written.insert(e.path().filename());
  // Asking for two models also writes the palette they refer to and a manifest.
  EXPECT_EQ(written, (std::set<std::string>{"bench.glb", "models.json", "palette.png", "tile_13.glb"}));
  const LoadedModel corner = load(dir.path() / "b" / "tile_13.glb");
  EXPECT_EQ(corner.error, "");
  // The same openings as tile 13 at yaw 0 in the road table, so a model written alone is as good
  // as one from the full set.
  EXPECT_EQ(road_edges(corner, 0), kSouth | kWest);
}

// Closed primitives must face outward everywhere: a face turned inward is
// culled on the outside and the shape shows holes.
TEST(ArtgenMeshBuilder, ClosedShapesFaceOutward) {
  using artgen::MeshBuilder;
  using artgen::Swatch;
  // make is a plain function pointer, so the lambdas below cannot capture anything. centre must
  // lie inside the shape, as each face is judged from there.
  struct Shape {
    const char* name;
    glm::vec3 centre;
    void (*make)(MeshBuilder&);
  };
  const std::vector<Shape> shapes = {
      {"box",
       {1, 1.5f, -2},
       [](MeshBuilder& m) {
         m.box({0, 0, -3}, {2, 3, -1}, Swatch::Stone);
       }},
      {"prism",
       {0.5f, 1, 0.4f},
       [](MeshBuilder& m) {
         // An uneven outline, but still convex. The check needs that: seen from an inner point,
         // outward faces are sure to point away only on a convex shape.
         const std::array<glm::vec2, 5> o = {glm::vec2{0, 0}, {1, 0}, {1.3f, 0.6f}, {0.5f, 1.2f}, {-0.3f, 0.6f}};
         m.prism(o, 0, 2, Swatch::Stone, Swatch::RoofTar);
       }},
      {"cylinder",
       {3, 1, 3},
       [](MeshBuilder& m) {
         m.cylinder({3, 0, 3}, 1, 2, 7, Swatch::Stone, Swatch::Stone);
       }},
      {"frustum",
       {0, 0.5f, 0},
       [](MeshBuilder& m) {
         m.frustum({0, 0, 0}, 1, 0.5f, 1, 6, Swatch::Stone, Swatch::Stone);
       }},
      {"cone",
       {0, 0.4f, 0},
       [](MeshBuilder& m) {
         m.cone({0, 0, 0}, 1, 2, 6, Swatch::Pine);
       }},
      {"ball",
       {2, 2, 2},
       [](MeshBuilder& m) {
         m.ball({2, 2, 2}, {1, 0.8f, 1.2f}, Swatch::LeafGreen);
       }},
      {"puff",
       {0, 0.2f, 0},
       [](MeshBuilder& m) {
         m.ball({0, 0, 0}, {2, 1, 1.5f}, Swatch::CloudWhite, true);
       }},
      {"turned box", {5, 0.5f, 0}, [](MeshBuilder& m) {
         // The turn is about the box's own vertical axis, so its centre simply moves to (5, 0.5,
         // 0). The shape shows whether normals and winding follow the transform.
         m.set_transform(artgen::place({5, 0, 0}, 37));
         m.box({-1, 0, -0.5f}, {1, 1, 0.5f}, Swatch::Wood);
       }}};
  for (const Shape& s : shapes) {
    MeshBuilder m;
    s.make(m);
    ASSERT_GT(m.triangle_count(), 0u) << s.name;
    const auto& v = m.vertices();
    // Vertices come in threes, one triple for each triangle, with no index list.
    for (size_t i = 0; i < v.size(); i += 3) {
      const glm::vec3 mid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
      // On the box, the middle of a triangle in the x = 2 wall is 1 away from the centre in x, so
      // the outward normal (1, 0, 0) gives +1 and an inward one -1.
      EXPECT_GT(glm::dot(v[i].normal, mid - s.centre), 0.0f) << s.name << " face " << i / 3 << " faces inward";
    }
  }
}

TEST(ArtgenMeshBuilder, SideWallsFaceAwayFromTheirRectangle) {
  const artgen::Rect r{-1, -2, 3, 4};
  // North is +z and east is +x, as in the road tests.
  const std::vector<std::pair<artgen::Side, glm::vec3>> cases = {{artgen::Side::North, {0, 0, 1}},
                                                                 {artgen::Side::East, {1, 0, 0}},
                                                                 {artgen::Side::South, {0, 0, -1}},
                                                                 {artgen::Side::West, {-1, 0, 0}}};
  for (const auto& [side, normal] : cases) {
    artgen::MeshBuilder m;
    m.side_wall(r, side, 0, 1, artgen::Swatch::Kerb);
    // One wall is a single rectangle, hence two triangles.
    ASSERT_EQ(m.triangle_count(), 2u);
    for (const auto& v : m.vertices()) EXPECT_LT(glm::length(v.normal - normal), 1e-5f);
  }
}

// Painting cuts what lies below: the patches never overlap and always cover
// exactly the area painted, so markings lie flush in the road.
TEST(ArtgenMeshBuilder, PaintedPatchesTileTheAreaWithoutOverlap) {
  artgen::FlatPainter p;
  p.paint({-10, -10, 10, 10}, artgen::Swatch::Asphalt);
  p.paint({-0.1f, -12, 0.1f, 12}, artgen::Swatch::LaneWhite);  // sticks out of the road on both ends
  p.paint({-3, -3, 3, 3}, artgen::Swatch::LaneYellow);
  p.paint_over({5, 8, 15, 15}, artgen::Swatch::BikeLane);  // only its part on the road counts
  // Removes a 1 x 1 corner after the painting, so cutting is tested on an area that is already
  // filled.
  p.cut({-10, -10, -9, -9});
  artgen::MeshBuilder m;
  p.emit(m, 0.02f);
  float area = 0;
  const auto& v = m.vertices();
  std::vector<std::array<glm::vec3, 3>> tris;
  for (size_t i = 0; i < v.size(); i += 3) {
    // Half the length of the cross product is a triangle's area. The sum by itself could hide an
    // overlap that makes up for a gap, which is why the samples follow.
    area += glm::length(glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position)) / 2;
    EXPECT_GT(v[i].normal.y, 0.999f);
  }
  // The road is 20 x 20 = 400. The line is 0.2 wide and sticks out by 2 at each end, adding 0.8;
  // with the corner of 1 gone, 399.8 remains. The yellow square and the bike lane replace road and
  // add nothing.
  const float expected = 400 + 0.2f * 4 - 1;  // the road, the line's two ends, less the cut corner
  EXPECT_NEAR(area, expected, 1e-3f);
  // Sample points (off every patch edge and diagonal): each lies under exactly one face.
  for (float x = -11.93f; x < 12; x += 0.5f) {
    for (float z = -11.81f; z < 12; z += 0.47f) {
      int hits = 0;
      for (size_t i = 0; i < v.size(); i += 3) {
        const glm::vec2 a{v[i].position.x, v[i].position.z}, b{v[i + 1].position.x, v[i + 1].position.z},
            c{v[i + 2].position.x, v[i + 2].position.z};
        // Twice the signed area of p, q, r; the sign tells on which side of the line from p to q
        // the point r lies.
        auto side = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
          return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        };
        const glm::vec2 s{x, z};
        const float d0 = side(a, b, s), d1 = side(b, c, s), d2 = side(c, a, s);
        // A point is inside when it is on the same side of all three edges. Both signs are
        // accepted, so the triangle's winding in the x-z plane does not matter.
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) ++hits;
      }
      const bool on_road = std::abs(x) < 10 && std::abs(z) < 10 && !(x < -9 && z < -9);
      const bool on_line = std::abs(x) < 0.1f && std::abs(z) < 12;
      // Two hits would mean overlapping patches, and none inside the painted area would mean a
      // hole.
      EXPECT_EQ(hits, (on_road || on_line) ? 1 : 0) << x << ", " << z;
    }
  }
}

}  // namespace
