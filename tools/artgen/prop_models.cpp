/*
 * Composes trees, street furniture and clouds from the mesh builder's simple solids. Functions
 * that take a builder add to the caller's mesh, while those that return one start empty and model
 * a single object at the origin. Bench and lamp reach their spot through the builder's transform;
 * the trees add the base to their coordinates, so a transform already set moves them too.
 */
#include "tools/artgen/prop_models.h"

#include <array>

namespace artgen {

void broadleaf_tree(MeshBuilder& m, glm::vec3 base, float size, Swatch leaves) {
  m.frustum(base, 0.22f * size, 0.14f * size, 2.2f * size, 5, Swatch::TrunkBrown, Swatch::TrunkBrown);
  m.ball(base + glm::vec3(0, 3.3f * size, 0), glm::vec3(1.9f, 1.7f, 1.9f) * size, leaves);
}

// The parts overlap so that no gap shows: at size 1 the trunk ends at 1.2 and the lower cone spans
// 1.0 to 3.8, the upper one 2.8 to 5.4.
void conifer_tree(MeshBuilder& m, glm::vec3 base, float size, Swatch needles) {
  m.cylinder(base, 0.18f * size, 1.2f * size, 5, Swatch::TrunkBrown, Swatch::TrunkBrown);
  m.cone(base + glm::vec3(0, 1.0f * size, 0), 1.8f * size, 2.8f * size, 6, needles);
  m.cone(base + glm::vec3(0, 2.8f * size, 0), 1.3f * size, 2.6f * size, 6, needles);
}

// Replaces the builder's transform and leaves identity behind, so a caller with a transform of its
// own must set it again afterwards. The same holds for street_light_at.
void bench_at(MeshBuilder& m, glm::vec3 base, float yaw) {
  m.set_transform(place(base, yaw));
  for (float x : {-0.75f, 0.75f}) m.box({x - 0.05f, 0, -0.25f}, {x + 0.05f, 0.42f, 0.2f}, Swatch::MetalDark);
  m.box({-0.9f, 0.42f, -0.25f}, {0.9f, 0.48f, 0.2f}, Swatch::Wood);
  m.box({-0.9f, 0.55f, -0.3f}, {0.9f, 0.9f, -0.24f}, Swatch::Wood);
  m.reset_transform();
}

void street_light_at(MeshBuilder& m, glm::vec3 base, float yaw) {
  m.set_transform(place(base, yaw));
  m.frustum({0, 0, 0}, 0.16f, 0.16f, 0.4f, 6, Swatch::LampPost, Swatch::LampPost);
  m.frustum({0, 0.4f, 0}, 0.09f, 0.06f, 5.6f, 6, Swatch::LampPost, Swatch::LampPost);
  m.box({-0.05f, 5.85f, 0}, {0.05f, 5.95f, 1.6f}, Swatch::LampPost);
  // The head: dark housing above, the glowing glass underneath.
  m.box({-0.25f, 5.75f, 1.3f}, {0.25f, 5.95f, 2.0f}, Swatch::LampPost);
  // The corners run counter-clockwise seen from below, so the glass faces down. It lies 1 cm under
  // the housing, whose box has no bottom face.
  m.quad({-0.22f, 5.74f, 1.33f}, {0.22f, 5.74f, 1.33f}, {0.22f, 5.74f, 1.97f}, {-0.22f, 5.74f, 1.97f},
         Swatch::LampGlow);
  m.reset_transform();
}

MeshBuilder street_light() {
  MeshBuilder m;
  street_light_at(m, {0, 0, 0}, 0);
  return m;
}

MeshBuilder bench() {
  MeshBuilder m;
  bench_at(m, {0, 0, 0}, 0);
  return m;
}

MeshBuilder bin() {
  MeshBuilder m;
  m.frustum({0, 0, 0}, 0.26f, 0.3f, 0.85f, 8, Swatch::BinGreen, Swatch::BinGreen);
  m.frustum({0, 0.85f, 0}, 0.32f, 0.2f, 0.12f, 8, Swatch::MetalDark, Swatch::MetalDark);
  return m;
}

MeshBuilder hydrant() {
  MeshBuilder m;
  m.cylinder({0, 0, 0}, 0.2f, 0.08f, 6, Swatch::HydrantRed, Swatch::HydrantRed);
  m.cylinder({0, 0.08f, 0}, 0.13f, 0.55f, 6, Swatch::HydrantRed, Swatch::HydrantRed);
  m.cone({0, 0.63f, 0}, 0.16f, 0.16f, 6, Swatch::HydrantRed);
  m.box({-0.24f, 0.38f, -0.05f}, {0.24f, 0.48f, 0.05f}, Swatch::Metal);
  // Starts at z = 0.1, inside the body's 0.13 radius, so the outlet joins it without a gap.
  m.box({-0.05f, 0.36f, 0.1f}, {0.05f, 0.5f, 0.2f}, Swatch::Metal);
  return m;
}

MeshBuilder tree() {
  MeshBuilder m;
  broadleaf_tree(m, {0, 0, 0}, 1.0f, Swatch::LeafGreen);
  return m;
}

MeshBuilder cloud() {
  MeshBuilder m;
  struct Puff {
    glm::vec3 centre;
    glm::vec3 size;
  };
  static constexpr std::array<Puff, 5> kPuffs = {{{{0, 0, 0}, {9, 6, 7}},
                                                  {{-8, 0, 1.5f}, {6.5f, 4.5f, 5.5f}},
                                                  {{8, 0, -1}, {7, 5, 6}},
                                                  {{-2.5f, 0, -4}, {6, 3.8f, 4.5f}},
                                                  {{3.5f, 0, 4}, {5.5f, 3.5f, 4}}}};
  // All centres lie at y = 0 and each ball is cut there, which gives the puffs one common
  // underside.
  for (size_t i = 0; i < kPuffs.size(); ++i) {
    m.ball(kPuffs[i].centre, kPuffs[i].size, i % 2 == 0 ? Swatch::CloudWhite : Swatch::CloudShade, true);
  }
  return m;
}

}  // namespace artgen
