/*
 * Builds the open cells of the city as meshes centred on the origin: single cells reach 10 m each
 * way, squares 20 m. Except for plain ground and water, a cell first paints its flat pattern into
 * a FlatPainter, where later paint replaces earlier paint, and emits it at one height. Solid
 * shapes, trees, benches and lamps are then added on top in the same coordinates. Positions come
 * from fixed tables and formulas, so a cell has the same layout on every call.
 */
#include "tools/artgen/ground_models.h"

#include <array>
#include <cmath>

#include "tools/artgen/building_models.h"
#include "tools/artgen/facade.h"
#include "tools/artgen/prop_models.h"
#include "tools/artgen/road_models.h"

namespace artgen {

MeshBuilder ground() {
  MeshBuilder m;
  m.floor_rect({-10, -10, 10, 10}, 0.0f, Swatch::Grass);
  return m;
}

MeshBuilder water() {
  // A 4 x 4 grid of facets; inner points bob a little, edge points stay at
  // the rest height so that neighbouring water cells join without seams.
  MeshBuilder m;
  constexpr int kN = 4;
  constexpr float kRest = -0.3f;
  // Height depends only on the grid indices, so facets that share a point agree on it and the
  // surface has no cracks. The 9 inner points stay between -0.42 and -0.18; point (1, 1) gives
  // -0.3 + 0.12 * sin(8), about -0.18.
  auto height = [](int i, int j) {
    if (i == 0 || j == 0 || i == kN || j == kN) return kRest;
    return kRest + 0.12f * std::sin(static_cast<float>(i * 3 + j * 5));
  };
  const float step = 20.0f / kN;
  for (int i = 0; i < kN; ++i) {
    for (int j = 0; j < kN; ++j) {
      const float x0 = -10 + step * static_cast<float>(i), z0 = -10 + step * static_cast<float>(j);
      const glm::vec3 p00{x0, height(i, j), z0}, p10{x0 + step, height(i + 1, j), z0};
      const glm::vec3 p01{x0, height(i, j + 1), z0 + step}, p11{x0 + step, height(i + 1, j + 1), z0 + step};
      // The two triangles of a square get opposite swatches, so the diagonal shows. Square (0, 0)
      // starts with WaterDeep, (0, 1) with Water.
      const Swatch s = (i + j) % 3 == 0 ? Swatch::WaterDeep : Swatch::Water;
      // Both triangles run counter-clockwise seen from above, which makes their normals point up.
      m.triangle(p00, p01, p11, s);
      m.triangle(p00, p11, p10, s == Swatch::Water ? Swatch::WaterDeep : Swatch::Water);
    }
  }
  return m;
}

namespace {

// `c` is the middle of the basin's underside. Each part starts where the one below ends: 0.55,
// then 0.55 + 1.5 = 2.05, then 2.05 + 0.4 = 2.45. Changing one height means moving the parts above
// it.
void fountain(MeshBuilder& m, glm::vec3 c) {
  // A round basin full to the brim, a column, an upper bowl and the spout.
  m.cylinder(c, 5.0f, 0.55f, 8, Swatch::FountainStone, Swatch::Water);
  m.cylinder(c + glm::vec3(0, 0.55f, 0), 0.5f, 1.5f, 6, Swatch::FountainStone, Swatch::FountainStone);
  m.frustum(c + glm::vec3(0, 2.05f, 0), 0.8f, 1.6f, 0.4f, 6, Swatch::FountainStone, Swatch::Water);
  m.cone(c + glm::vec3(0, 2.45f, 0), 0.35f, 1.2f, 5, Swatch::CloudShade);
}

}  // namespace

MeshBuilder square_plaza() {
  MeshBuilder m;
  // The order of the paint calls is the pattern: each call cuts its rectangle out of what lies
  // there, so no two patches share the same spot and flicker.
  FlatPainter p;
  p.paint({-20, -20, 20, 20}, Swatch::Pavement);
  // A paving pattern: a ring of darker stone and two crossing bands.
  p.paint({-12, -12, 12, 12}, Swatch::PavementDark);
  // Leaves a dark ring 12 - 10.5 = 1.5 m wide around the stone.
  p.paint({-10.5f, -10.5f, 10.5f, 10.5f}, Swatch::Stone);
  p.paint({-1.5f, -20, 1.5f, 20}, Swatch::PavementDark);
  p.paint({-20, -1.5f, 20, 1.5f}, Swatch::PavementDark);
  p.emit(m, kLotY);
  fountain(m, {0, kLotY, 0});
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      // Planters with trees at the corners of the stone ring, benches between.
      const glm::vec3 c{sx * 14.5f, kLotY, sz * 14.5f};
      // The planter covers 12.9 to 16.1 m from the middle on both axes, clear of the dark ring
      // that ends at 12.
      m.box(c - glm::vec3(1.6f, 0, 1.6f), c + glm::vec3(1.6f, 0.5f, 1.6f), Swatch::FountainStone, Swatch::Soil);
      // Raised by 0.5 to stand on the planter's top. Diagonally opposite corners share a leaf
      // colour, since sx * sz has the same sign there.
      broadleaf_tree(m, c + glm::vec3(0, 0.5f, 0), 1.2f, sx * sz > 0 ? Swatch::LeafGreen : Swatch::LeafLight);
      bench_at(m, {sx * 7.5f, kLotY, sz * 11.5f}, sz > 0 ? 180.0f : 0.0f);
    }
  }
  street_light_at(m, {-3, kLotY, 17}, 180);
  street_light_at(m, {3, kLotY, -17}, 0);
  return m;
}

MeshBuilder square_park() {
  MeshBuilder m;
  FlatPainter p;
  p.paint({-20, -20, 20, 20}, Swatch::Grass);
  // Gravel paths from every side to a round-ish middle.
  p.paint({-1.5f, -20, 1.5f, 20}, Swatch::Gravel);
  p.paint({-20, -1.5f, 20, 1.5f}, Swatch::Gravel);
  // Painted after the two paths, so it replaces their crossing with one patch.
  p.paint({-6, -6, 6, 6}, Swatch::Gravel);
  p.paint({-16, -16, -9, -9}, Swatch::GrassDark);
  p.paint({9, 9, 16, 16}, Swatch::GrassDark);
  p.emit(m, kLotY);
  // A pavilion in the middle.
  for (float x : {-3.0f, 3.0f}) {
    for (float z : {-3.0f, 3.0f})
      m.box({x - 0.2f, kLotY, z - 0.2f}, {x + 0.2f, kLotY + 3.0f, z + 0.2f}, Swatch::FenceWhite);
  }
  // The slab rests on the 3 m posts and the roof starts at its top, 3.3. The roof reaches 0.6 m
  // past the slab on each side.
  m.box({-3.6f, kLotY + 3.0f, -3.6f}, {3.6f, kLotY + 3.3f, 3.6f}, Swatch::FenceWhite);
  // Over a square the ridge shrinks to a point, which gives a pyramid.
  m.hip_roof({-4.2f, -4.2f, 4.2f, 4.2f}, kLotY + 3.3f, 2.2f, Swatch::RoofSlate);
  // x, z and size. The last two trees stand in the middle of the dark grass patches: (9 + 16) / 2
  // = 12.5.
  static constexpr std::array<std::array<float, 3>, 7> kTrees = {{{-14, -5, 1.3f},
                                                                  {-14, 13, 1.4f},
                                                                  {-7, 15, 1.0f},
                                                                  {14, -13, 1.3f},
                                                                  {15, 5, 1.2f},
                                                                  {-12.5f, -12.5f, 1.5f},
                                                                  {12.5f, 12.5f, 1.5f}}};
  for (size_t i = 0; i < kTrees.size(); ++i) {
    const auto& t = kTrees[i];
    broadleaf_tree(m, {t[0], kLotY, t[1]}, t[2],
                   i % 3 == 0 ? Swatch::LeafDark : (i % 3 == 1 ? Swatch::LeafGreen : Swatch::LeafAutumn));
  }
  bench_at(m, {-6.5f, kLotY, 2.5f}, 90);
  bench_at(m, {6.5f, kLotY, -2.5f}, -90);
  bench_at(m, {2.5f, kLotY, 7.0f}, 180);
  street_light_at(m, {-2.5f, kLotY, 12}, 90);
  street_light_at(m, {2.5f, kLotY, -12}, -90);
  return m;
}

MeshBuilder parking_lot() {
  MeshBuilder m;
  FlatPainter p;
  p.paint({-10, -10, 10, 10}, Swatch::Pavement);
  // Asphalt runs to z = 10 on the road side only; the other three sides keep a 0.8 m strip of
  // pavement.
  p.paint({-9.2f, -9.2f, 9.2f, 10}, Swatch::Asphalt);
  // Two rows of bays facing a central aisle; the street row leaves a gap in
  // the middle, the way in from the road (+z).
  for (float x = -9.2f; x <= 9.3f; x += 2.6f) {
    // Lines fall at x = -9.2, -6.6, -4.0, -1.4, 1.2, 3.8, 6.4 and 9.0. The street row skips -1.4
    // and 1.2, which opens the way in.
    p.paint_over({x - 0.06f, -9.2f, x + 0.06f, -4.2f}, Swatch::LaneWhite);
    if (std::abs(x) > 3.0f) p.paint_over({x - 0.06f, 3.0f, x + 0.06f, 8.0f}, Swatch::LaneWhite);
  }
  p.paint_over({-9.2f, -4.3f, 9.2f, -4.15f}, Swatch::LaneWhite);
  p.paint_over({-9.2f, 2.95f, -3.9f, 3.1f}, Swatch::LaneWhite);
  p.paint_over({3.9f, 2.95f, 9.2f, 3.1f}, Swatch::LaneWhite);
  // Arrows down the aisle toward the exit.
  for (float x : {-4.0f, 4.0f}) p.paint_over({x - 0.2f, -2.5f, x + 0.2f, 1.5f}, Swatch::LaneWhite);
  // Same outline as the island below; it also cuts away whatever was painted there.
  p.paint({-1.0f, -1.5f, 1.0f, 1.0f}, Swatch::Grass);
  // The island's box starts at kRoadY, 1 cm lower than this surface, so no gap shows around its
  // foot.
  p.emit(m, kRoadY + 0.01f);
  // A kerbed island with a tree in the middle of the aisle, a pay machine.
  m.box({-1.0f, kRoadY, -1.5f}, {1.0f, kPavementY, 1.0f}, Swatch::Kerb, Swatch::Grass);
  // z = -0.25 is the middle of the island, which runs from -1.5 to 1.
  broadleaf_tree(m, {0, kPavementY, -0.25f}, 0.9f, Swatch::LeafGreen);
  m.box({8.6f, 0, 8.6f}, {9.4f, 1.6f, 9.2f}, Swatch::Metal, Swatch::MetalDark);
  street_light_at(m, {-9.6f, kLotY, -1.0f}, 90);
  street_light_at(m, {9.6f, kLotY, -1.0f}, -90);
  return m;
}

MeshBuilder woodland(bool kind_b, int band) {
  MeshBuilder m;
  FlatPainter p;
  p.paint({-10, -10, 10, 10}, kind_b ? Swatch::GrassDark : Swatch::Grass);
  p.paint({-6, 2, -1, 7}, kind_b ? Swatch::Soil : Swatch::GrassDark);
  p.emit(m, kLotY);
  // Tree spots spread over the cell; denser bands use more of them.
  static constexpr std::array<std::array<float, 3>, 12> kSpots = {{{-5.5f, -4.5f, 1.2f},
                                                                   {4.5f, 3.5f, 1.3f},
                                                                   {-2.0f, 6.5f, 1.0f},
                                                                   {6.5f, -5.5f, 1.1f},
                                                                   {0.5f, -1.0f, 1.4f},
                                                                   {-7.5f, 2.5f, 0.9f},
                                                                   {2.5f, -7.5f, 1.0f},
                                                                   {7.5f, 7.0f, 0.9f},
                                                                   {-3.5f, -8.0f, 0.8f},
                                                                   {-7.8f, 7.8f, 1.0f},
                                                                   {3.0f, 7.8f, 0.8f},
                                                                   {8.0f, 0.5f, 1.0f}}};
  // Bands take the first 3, 7 or 12 spots, so a denser band keeps the trees of a sparser one and
  // adds more. Table order therefore decides which spots a sparse cell uses, and the count must
  // not exceed the table's size.
  const int count = band <= 1 ? 3 : (band == 2 ? 7 : 12);
  for (int i = 0; i < count; ++i) {
    const auto& s = kSpots[static_cast<size_t>(i)];
    const glm::vec3 at{s[0], kLotY, s[1]};
    if (kind_b) {
      conifer_tree(m, at, s[2] * 1.25f, i % 2 == 0 ? Swatch::Pine : Swatch::PineDark);
    } else {
      // Spots 3, 7 and 11 turn autumn; of the rest, even ones are green and odd ones dark.
      const Swatch leaves = i % 4 == 3 ? Swatch::LeafAutumn : (i % 2 == 0 ? Swatch::LeafGreen : Swatch::LeafDark);
      broadleaf_tree(m, at, s[2], leaves);
    }
  }
  // Undergrowth: a few bushes and rocks.
  for (int i = 0; i < 2 + band; ++i) {
    // 2.4 radians is about 137 degrees, so successive pieces land on far sides of the circle and
    // do not line up.
    const float a = static_cast<float>(i) * 2.4f;
    const glm::vec3 c{std::cos(a) * 5.0f, kLotY, std::sin(a) * 5.0f + 0.5f};
    if (i % 2 == 0) {
      // Flat-bottomed balls centred at ground height show only their upper half, so nothing is
      // spent below the ground.
      m.ball(c, {0.9f, 0.7f, 0.9f}, kind_b ? Swatch::PineDark : Swatch::Hedge, true);
    } else {
      m.ball(c, {0.6f, 0.4f, 0.5f}, Swatch::ConcreteGrey, true);
    }
  }
  return m;
}

}  // namespace artgen
