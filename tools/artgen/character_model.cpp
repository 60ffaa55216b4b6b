#include "tools/artgen/character_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Joint indices, parents first; ".L" is the person's left (+x, facing +z).
enum J {
  kHips,
  kSpine,
  kNeck,
  kHead,
  kUpperArmL,
  kLowerArmL,
  kHandL,
  kUpperArmR,
  kLowerArmR,
  kHandR,
  kUpperLegL,
  kLowerLegL,
  kFootL,
  kUpperLegR,
  kLowerLegR,
  kFootR,
  kJointCount
};

// Material slots of the body, in the order the outfit colours them.
enum Slot { kSkin, kShirt, kTrousers, kShoes };

constexpr float kHipsHeight = 0.98f;
constexpr float kThigh = 0.44f, kShin = 0.42f;      // hip to knee, knee to ankle
constexpr float kUpperArm = 0.28f, kForearm = 0.25f;  // shoulder to elbow, elbow to wrist

std::vector<Joint> skeleton() {
  std::vector<Joint> j(kJointCount);
  j[kHips] = {"Hips", -1, {0, kHipsHeight, 0}};
  j[kSpine] = {"Spine", kHips, {0, 0.12f, 0}};
  j[kNeck] = {"Neck", kSpine, {0, 0.36f, 0}};
  j[kHead] = {"Head", kNeck, {0, 0.08f, 0}};
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;
    const std::string n = side == 0 ? ".L" : ".R";
    const int arm = side == 0 ? kUpperArmL : kUpperArmR;
    j[static_cast<size_t>(arm)] = {"UpperArm" + n, kSpine, {s * 0.205f, 0.32f, 0}};
    j[static_cast<size_t>(arm + 1)] = {"LowerArm" + n, arm, {0, -kUpperArm, 0}};
    j[static_cast<size_t>(arm + 2)] = {"Hand" + n, arm + 1, {0, -kForearm, 0}};
    const int leg = side == 0 ? kUpperLegL : kUpperLegR;
    j[static_cast<size_t>(leg)] = {"UpperLeg" + n, kHips, {s * 0.1f, -0.04f, 0}};
    j[static_cast<size_t>(leg + 1)] = {"LowerLeg" + n, leg, {0, -kThigh, 0}};
    j[static_cast<size_t>(leg + 2)] = {"Foot" + n, leg + 1, {0, -kShin, 0}};
  }
  return j;
}

// A closed box (the limbs show their ends when raised).
void block(MeshBuilder& m, glm::vec3 lo, glm::vec3 hi, Swatch s) {
  m.box(lo, hi, s);
  m.quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, s);
}

std::vector<SkinnedPart> body() {
  std::vector<SkinnedPart> parts;
  auto add = [&](int joint, int slot, glm::vec3 lo, glm::vec3 hi, Swatch s) {
    SkinnedPart p;
    p.joint = joint;
    p.material = slot;
    block(p.mesh, lo, hi, s);
    parts.push_back(std::move(p));
  };
  add(kHips, kTrousers, {-0.17f, 0.86f, -0.11f}, {0.17f, 1.1f, 0.11f}, Swatch::Trousers);
  add(kSpine, kShirt, {-0.19f, 1.1f, -0.12f}, {0.19f, 1.45f, 0.12f}, Swatch::ShirtBlue);
  add(kNeck, kSkin, {-0.05f, 1.45f, -0.05f}, {0.05f, 1.53f, 0.05f}, Swatch::SkinTone);
  add(kHead, kSkin, {-0.11f, 1.52f, -0.11f}, {0.11f, 1.77f, 0.12f}, Swatch::SkinTone);
  add(kHead, kSkin, {-0.115f, 1.71f, -0.125f}, {0.115f, 1.8f, 0.09f}, Swatch::Hair);
  add(kHead, kSkin, {-0.025f, 1.6f, 0.12f}, {0.025f, 1.65f, 0.15f}, Swatch::SkinTone);  // nose: the face is +z
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;
    auto x = [s](float a, float b) { return glm::vec2(std::min(s * a, s * b), std::max(s * a, s * b)); };
    const int arm = side == 0 ? kUpperArmL : kUpperArmR;
    const int leg = side == 0 ? kUpperLegL : kUpperLegR;
    glm::vec2 r = x(0.16f, 0.25f);
    add(arm, kShirt, {r.x, 1.13f, -0.055f}, {r.y, 1.45f, 0.055f}, Swatch::ShirtBlue);
    r = x(0.168f, 0.242f);
    add(arm + 1, kSkin, {r.x, 0.9f, -0.04f}, {r.y, 1.13f, 0.04f}, Swatch::SkinTone);
    r = x(0.17f, 0.24f);
    add(arm + 2, kSkin, {r.x, 0.77f, -0.035f}, {r.y, 0.9f, 0.05f}, Swatch::SkinTone);
    r = x(0.015f, 0.185f);
    add(leg, kTrousers, {r.x, 0.5f, -0.08f}, {r.y, 0.94f, 0.08f}, Swatch::Trousers);
    r = x(0.03f, 0.17f);
    add(leg + 1, kTrousers, {r.x, 0.1f, -0.065f}, {r.y, 0.52f, 0.065f}, Swatch::Trousers);
    add(leg + 2, kShoes, {r.x, 0.0f, -0.08f}, {r.y, 0.1f, 0.2f}, Swatch::Shoes);
  }
  return parts;
}

glm::quat euler(float x_deg, float y_deg = 0, float z_deg = 0) {
  return glm::quat(glm::radians(glm::vec3(x_deg, y_deg, z_deg)));
}

// A clip built by sampling a pose function at `keys` + 1 evenly spaced times
// over `duration` (the last key repeats the first, so it loops).
struct PoseAt {
  std::vector<glm::quat> rotation = std::vector<glm::quat>(kJointCount, glm::quat(1, 0, 0, 0));
  glm::vec3 hips{0, kHipsHeight, 0};
};

template <class F>
Clip sampled_clip(const std::string& name, float duration, int keys, F pose) {
  Clip clip;
  clip.name = name;
  std::vector<PoseAt> poses;
  std::vector<float> times;
  for (int k = 0; k <= keys; ++k) {
    const float phase = static_cast<float>(k % keys) / static_cast<float>(keys);
    times.push_back(duration * static_cast<float>(k) / static_cast<float>(keys));
    poses.push_back(pose(phase));
  }
  for (int j = 0; j < kJointCount; ++j) {
    ClipTrack track;
    track.joint = j;
    track.times = times;
    bool moves = false;
    for (const PoseAt& p : poses) {
      track.rotations.push_back(p.rotation[static_cast<size_t>(j)]);
      moves = moves || std::abs(p.rotation[static_cast<size_t>(j)].w) < 0.99999f;
    }
    if (j == kHips) {
      for (const PoseAt& p : poses) track.translations.push_back(p.hips);
      moves = true;
    }
    // Keys flip to the nearer hemisphere so a blend takes the short way.
    for (size_t k = 1; k < track.rotations.size(); ++k) {
      if (glm::dot(track.rotations[k - 1], track.rotations[k]) < 0) track.rotations[k] = -track.rotations[k];
    }
    if (moves) clip.tracks.push_back(std::move(track));
  }
  return clip;
}

// Two bones in a plane (y up, z forward): the pitch of the first bone and the
// bend of the second (degrees about +x, bones hanging along -y at rest) that
// put the far end on `target` from `root`, the middle joint ahead of the line
// (a knee) or behind it (an elbow). Out of reach: stretched toward it.
glm::vec2 reach(glm::vec2 root, glm::vec2 target, float a, float b, bool bend_forward) {
  const glm::vec2 d = target - root;  // (y, z)
  const float dist = std::clamp(glm::length(d), std::abs(a - b) + 1e-3f, (a + b) * 0.999f);
  const float toward = std::atan2(d.y, -d.x);  // from straight down toward +z
  const float at_root = std::acos(std::clamp((a * a + dist * dist - b * b) / (2 * a * dist), -1.0f, 1.0f));
  const float at_mid = std::acos(std::clamp((a * a + b * b - dist * dist) / (2 * a * b), -1.0f, 1.0f));
  const float first = bend_forward ? toward + at_root : toward - at_root;
  const float bend = kPi - at_mid;
  // Swinging a hanging bone forward (toward +z) is a negative turn about +x.
  return glm::degrees(glm::vec2(-first, bend_forward ? bend : -bend));
}

// The bicycle's pedals and grips in the rider's frame (the bike's): crank
// axle, arm length, pedal offset and the grips, as the bicycle model has them.
constexpr glm::vec2 kCrankAxle{0.29f, -0.06f};  // (y, z)
constexpr float kCrankArm = 0.17f;
constexpr glm::vec2 kGrip{1.02f, 0.5f};

// Legs on the pedals at crank `phase` (0..1 is one turn: the crank turns by
// 360 x phase about +x, the right pedal starting at the top).
void pedal_legs(PoseAt& p, float phase, glm::vec2 hip_yz, float hip_pitch) {
  for (int side = 0; side < 2; ++side) {
    const float a = 2 * kPi * phase + (side == 0 ? kPi : 0.0f);  // the left pedal half a turn on
    const glm::vec2 pedal = kCrankAxle + kCrankArm * glm::vec2(std::cos(a), std::sin(a));
    const glm::vec2 ankle = pedal + glm::vec2(0.08f, -0.03f);
    glm::vec2 angles = reach(hip_yz, ankle, kThigh, kShin, true);
    const int leg = side == 0 ? kUpperLegL : kUpperLegR;
    p.rotation[static_cast<size_t>(leg)] = euler(angles.x - hip_pitch);
    p.rotation[static_cast<size_t>(leg + 1)] = euler(angles.y);
    // The sole stays near level, the toes dipping a little at the bottom.
    p.rotation[static_cast<size_t>(leg + 2)] = euler(-(angles.x + angles.y) + 10 * std::sin(a));
  }
}

// Arms from the leaning shoulders to the grips.
void grip_arms(PoseAt& p, glm::vec2 spine_yz, float lean_deg) {
  const float lean = glm::radians(lean_deg);
  const glm::vec2 shoulder = spine_yz + 0.32f * glm::vec2(std::cos(lean), std::sin(lean));
  // The grip seen from the leaning chest: turn the offset back by the lean.
  const glm::vec2 d = kGrip - shoulder;
  const glm::vec2 local{d.x * std::cos(lean) + d.y * std::sin(lean), -d.x * std::sin(lean) + d.y * std::cos(lean)};
  const glm::vec2 angles = reach({0, 0}, local, kUpperArm, kForearm, false);
  for (int arm : {kUpperArmL, kUpperArmR}) {
    const float s = arm == kUpperArmL ? 1.0f : -1.0f;
    p.rotation[static_cast<size_t>(arm)] = euler(angles.x, 0, s * 4);
    p.rotation[static_cast<size_t>(arm + 1)] = euler(angles.y);
  }
}

PoseAt riding(float phase, bool standing) {
  PoseAt p;
  const float sway = std::sin(2 * kPi * phase);
  const float lean = standing ? 38.0f : 50.0f;
  // Out of the saddle the hips move forward over the crank, as high as the
  // legs still reach the lower pedal.
  p.hips = standing ? glm::vec3(0.03f * sway, 1.06f, -0.04f) : glm::vec3(0, 1.07f, -0.24f);
  const float hip_pitch = standing ? 0.0f : 0.0f;
  p.rotation[kHips] = euler(hip_pitch, 0, standing ? 7 * sway : 0);
  p.rotation[kSpine] = euler(lean, standing ? 4 * sway : 0, standing ? -7 * sway : 0);
  p.rotation[kNeck] = euler(-lean * 0.6f);
  p.rotation[kHead] = euler(-lean * 0.3f);
  const glm::vec2 hips_yz{p.hips.y - 0.04f, p.hips.z};
  pedal_legs(p, phase, hips_yz, hip_pitch);
  grip_arms(p, {p.hips.y + 0.12f, p.hips.z}, lean);
  return p;
}

PoseAt walking(float phase) {
  PoseAt p;
  const float a = 2 * kPi * phase;
  const float swing = std::sin(a);
  p.hips.y = kHipsHeight - 0.025f + 0.025f * std::cos(2 * a);
  p.rotation[kHips] = euler(0, 6 * swing);
  p.rotation[kSpine] = euler(4, -8 * swing);
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;  // the legs swing in opposition
    const int leg = side == 0 ? kUpperLegL : kUpperLegR;
    const int arm = side == 0 ? kUpperArmL : kUpperArmR;
    const float leg_swing = -26 * s * swing;  // negative: forward
    // The knee bends while the leg swings through (moving forward).
    const float knee = 8 + 42 * std::max(0.0f, s * std::cos(a));
    p.rotation[static_cast<size_t>(leg)] = euler(leg_swing);
    p.rotation[static_cast<size_t>(leg + 1)] = euler(knee);
    p.rotation[static_cast<size_t>(leg + 2)] = euler(-0.5f * knee + 0.3f * -leg_swing);
    p.rotation[static_cast<size_t>(arm)] = euler(22 * s * swing, 0, s * 5);
    p.rotation[static_cast<size_t>(arm + 1)] = euler(-18 - 10 * std::max(0.0f, -s * swing));
  }
  return p;
}

PoseAt standing(float phase) {
  PoseAt p;
  const float breath = std::sin(2 * kPi * phase);
  p.hips.y = kHipsHeight - 0.005f;
  p.rotation[kSpine] = euler(1.5f * breath);
  p.rotation[kHead] = euler(-1.0f * breath, 3 * std::sin(2 * kPi * phase + 1));
  p.rotation[kUpperArmL] = euler(0, 0, 4 + breath);
  p.rotation[kUpperArmR] = euler(0, 0, -4 - breath);
  p.rotation[kLowerArmL] = euler(-8);
  p.rotation[kLowerArmR] = euler(-8);
  return p;
}

PoseAt waving(float phase) {
  PoseAt p = standing(phase);
  const float wave = std::sin(2 * kPi * phase * 2);  // two waves a loop
  // The right arm up and out, the forearm swinging side to side.
  p.rotation[kUpperArmR] = euler(-10, 0, -145);
  p.rotation[kLowerArmR] = euler(-10, 0, -20 + 28 * wave);
  p.rotation[kHandR] = euler(0, 0, 10 * wave);
  p.rotation[kHead] = euler(-4, -8);
  return p;
}

}  // namespace

PartModel humanoid() {
  PartModel m;
  m.joints = skeleton();
  m.materials = {"skin", "shirt", "trousers", "shoes"};
  m.parts = body();
  // The first clip is the animator's default state.
  m.clips.push_back(sampled_clip("Standing", 2.0f, 4, standing));
  m.clips.push_back(sampled_clip("Walking", 1.0f, 8, walking));
  m.clips.push_back(sampled_clip("RideBikeLoop", 1.0f, 12, [](float t) { return riding(t, false); }));
  m.clips.push_back(sampled_clip("RideBikeStandingLoop", 1.0f, 12, [](float t) { return riding(t, true); }));
  m.clips.push_back(sampled_clip("Wave", 1.2f, 8, waving));
  return m;
}

}  // namespace artgen
