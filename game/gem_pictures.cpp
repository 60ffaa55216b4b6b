/*
 * Paints two treasure chests and a burst of rays pixel by pixel and gives each out as the name of
 * a texture. Shapes are signed distance functions, in pixels and negative inside, with y growing
 * upwards. The chest painters stack layers on a Canvas, so the order of the calls decides what
 * covers what, and Keep turns the finished pixels into a texture. The burst does without a Canvas
 * and computes its alpha directly. The public functions go through Cached, which runs a painter
 * again when its earlier texture can no longer be found.
 */
#include "game/gem_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render2d/texture2d.h"

namespace game {

namespace {

constexpr glm::vec3 kOutline{0.22f, 0.13f, 0.09f};
constexpr glm::vec3 kWood{0.62f, 0.36f, 0.18f};
constexpr glm::vec3 kWoodDark{0.47f, 0.26f, 0.13f};
constexpr glm::vec3 kGold{1.00f, 0.78f, 0.26f};
constexpr glm::vec3 kGoldDark{0.85f, 0.58f, 0.14f};
constexpr glm::vec3 kInside{0.30f, 0.15f, 0.08f};
constexpr glm::vec3 kTeal{0.12f, 0.64f, 0.66f};

// The half size includes the rounded corners, so r must not exceed either half. The length term
// counts outside the box, the min term inside. With half {14, 60} and r 3, a point 20 to the right
// of the centre has q = {9, -57} and gets 9 + 0 - 3 = 6 pixels.
float RoundBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p - centre) - half + r;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Circle(glm::vec2 p, glm::vec2 centre, float r) { return glm::length(p - centre) - r; }

// Distance to a convex polygon given counter-clockwise (negative inside).
float Convex(glm::vec2 p, const std::vector<glm::vec2>& poly) {
  float d = -1e9f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    const glm::vec2 e = glm::normalize(b - a);
    // The edge turned a quarter clockwise points outwards. A point is inside when it lies behind
    // all edges, hence the maximum; beyond a corner the result is less than the true distance, so
    // a rim there comes out pointed.
    d = std::max(d, glm::dot(p - a, glm::vec2(e.y, -e.x)));
  }
  return d;
}

// Pixels painted back to front, each layer over what lies below with the
// coverage of its signed distance (in pixels) over a one-pixel ramp.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), glm::vec4(0.0f)) {}
  void Fill(const std::function<float(glm::vec2)>& sd, const std::function<glm::vec3(glm::vec2)>& colour,
            float alpha = 1.0f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        // An edge through the pixel's middle gives half coverage, half a pixel further in gives
        // full and half a pixel out none; a distance of -0.2 gives 0.7.
        const float a = std::clamp(0.5f - sd(p), 0.0f, 1.0f) * alpha;
        if (a <= 0) continue;
        glm::vec4& d = px_[static_cast<size_t>(y * w_ + x)];
        const glm::vec3 c = colour(p);
        const float out = a + d.a * (1 - a);
        // Colours are weighted by alpha and divided by the resulting alpha, so a half-covered
        // pixel over an empty one keeps its full colour at alpha 0.5 instead of turning dark. The
        // floor keeps a tiny coverage from blowing up the division.
        d = glm::vec4((c * a + glm::vec3(d) * d.a * (1 - a)) / std::max(out, 1e-6f), out);
      }
  }
  // The shape in `c`, with a dark rim `rim` pixels wide around it.
  void Solid(const std::function<float(glm::vec2)>& sd, glm::vec3 c, float rim = 5.0f) {
    // Taking the rim off the distance grows the shape outwards, so the fill that follows keeps its
    // full size. A rim of 0 lets the dark show just in the partly covered edge pixels.
    Fill([&](glm::vec2 p) { return sd(p) - rim; }, [](glm::vec2) { return kOutline; });
    Fill(sd, [c](glm::vec2) { return c; });
  }
  std::string Keep() {
    auto tex = engine::Texture2D::create(w_, h_, true);
    tex->set_pixels(px_);
    return tex->name();
  }

 private:
  int w_, h_;
  // Row by row from the bottom of the picture, with colour not multiplied by alpha.
  std::vector<glm::vec4> px_;
};

// A small faceted gem: crown light, pavilion in two shades.
void Gem(Canvas& c, glm::vec2 at, float s, glm::vec3 colour) {
  // Corners in units of s around the gem's middle, point downwards, in the counter-clockwise order
  // that Convex needs.
  const std::vector<glm::vec2> outline = {at + s * glm::vec2(-1.0f, 0.25f), at + s * glm::vec2(0.0f, -1.0f),
                                          at + s * glm::vec2(1.0f, 0.25f), at + s * glm::vec2(0.6f, 0.8f),
                                          at + s * glm::vec2(-0.6f, 0.8f)};
  c.Solid([outline](glm::vec2 p) { return Convex(p, outline); }, colour * 0.8f, 3.0f);
  const std::vector<glm::vec2> crown = {at + s * glm::vec2(-0.96f, 0.27f), at + s * glm::vec2(0.96f, 0.27f),
                                        at + s * glm::vec2(0.58f, 0.77f), at + s * glm::vec2(-0.58f, 0.77f)};
  c.Fill([crown](glm::vec2 p) { return Convex(p, crown); },
         [colour](glm::vec2) { return glm::mix(colour, glm::vec3(1.0f), 0.45f); });
  const std::vector<glm::vec2> left = {at + s * glm::vec2(-0.96f, 0.25f), at + s * glm::vec2(-0.3f, 0.25f),
                                       at + s * glm::vec2(0.0f, -0.94f)};
  c.Fill([left](glm::vec2 p) { return Convex(p, left); }, [colour](glm::vec2) { return colour; });
  c.Fill([at, s](glm::vec2 p) { return Circle(p, at + s * glm::vec2(-0.4f, 0.52f), s * 0.12f); },
         [](glm::vec2) { return glm::vec3(1.0f); });
}

// The chest's body: planks, two gold bands and a rim along the bottom.
void Body(Canvas& c, float w, float top) {
  // The body stands from y 18 up to `top` and takes 84 percent of the width. For w 320 and top 170
  // the centre is {160, 94} and the half size {134.4, 76}.
  const glm::vec2 centre(w * 0.5f, (top + 18.0f) * 0.5f);
  const glm::vec2 half(w * 0.42f, (top - 18.0f) * 0.5f);
  auto body = [=](glm::vec2 p) { return RoundBox(p, centre, half, 14.0f); };
  c.Solid(body, kWood);
  // Solid takes a single colour, so the same shape is filled a second time to lay the planks over
  // the plain wood; the rim around it stays.
  c.Fill(body, [=](glm::vec2 p) {
    // Planks: a darker seam every 34 pixels and a little shade towards the bottom.
    const float seam = std::fmod(p.y - 18.0f, 34.0f);
    // Seams are counted from the body's foot, so they cover y 18 to 22, 52 to 56 and so on
    // upwards.
    const glm::vec3 wood = seam < 4.0f ? kWoodDark : kWood;
    return wood * (0.85f + 0.15f * (p.y - 18.0f) / (top - 18.0f));
  });
  // The larger of two distances is the overlap of the shapes. The bands are made two pixels taller
  // than the body at each end and then cut along its rounded outline.
  for (float x : {w * 0.23f, w * 0.77f})
    c.Solid([=](glm::vec2 p) { return std::max(RoundBox(p, {x, centre.y}, {14.0f, half.y + 2}, 3.0f), body(p)); },
            kGold, 0.0f);
  c.Fill([=](glm::vec2 p) { return std::max(RoundBox(p, {centre.x, 30.0f}, {half.x + 2, 10.0f}, 3.0f), body(p)); },
         [](glm::vec2) { return kGoldDark; });
}

std::string PaintChest() {
  const int W = 320, H = 280;
  Canvas c(W, H);
  const float w = static_cast<float>(W);
  Body(c, w, 170.0f);
  // The lid: a rounded top over the body.
  auto lid = [=](glm::vec2 p) {
    // The smaller distance joins the shapes. The tall box (y 160 to 250) gives the round top, and
    // the low one (160 to 196) fills its rounded lower corners so the lid sits flat on the body.
    return std::min(RoundBox(p, {w * 0.5f, 205.0f}, {w * 0.44f, 45.0f}, 40.0f),
                    RoundBox(p, {w * 0.5f, 178.0f}, {w * 0.44f, 18.0f}, 6.0f));
  };
  c.Solid(lid, kWood);
  c.Fill(lid, [=](glm::vec2 p) { return glm::mix(kWoodDark, kWood * 1.12f, std::clamp((p.y - 160) / 90, 0.f, 1.f)); });
  for (float x : {w * 0.23f, w * 0.77f})
    c.Solid([=](glm::vec2 p) { return std::max(RoundBox(p, {x, 205.0f}, {14.0f, 60.0f}, 3.0f), lid(p)); }, kGold,
            0.0f);
  // Painted after body and lid, this strip from y 157 to 171 hides the join, where the lid's foot
  // at 160 overlaps the body's top at 170.
  c.Solid([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 164.0f}, {w * 0.45f, 7.0f}, 4.0f); }, kGoldDark, 3.0f);
  // The lock plate and its keyhole.
  c.Solid([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 150.0f}, {30.0f, 34.0f}, 10.0f); }, kGold, 4.0f);
  c.Fill([=](glm::vec2 p) {
    // The round hole ends at y 148 and the slot starts at 150, so the two overlap and leave no
    // gap.
    return std::min(Circle(p, {w * 0.5f, 156.0f}, 8.0f), RoundBox(p, {w * 0.5f, 140.0f}, {4.0f, 10.0f}, 2.0f));
  },
         [](glm::vec2) { return kOutline; });
  // A highlight along the lid.
  c.Fill([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 232.0f}, {w * 0.28f, 5.0f}, 5.0f); },
         [](glm::vec2) { return glm::vec3(1.0f); }, 0.35f);
  return c.Keep();
}

std::string PaintOpenChest() {
  const int W = 320, H = 300;
  Canvas c(W, H);
  const float w = static_cast<float>(W);
  // The lid thrown back: a flat band above the body, seen from below.
  auto lid = [=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 250.0f}, {w * 0.40f, 30.0f}, 24.0f); };
  c.Solid(lid, kWoodDark);
  c.Fill([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 246.0f}, {w * 0.34f, 18.0f}, 16.0f); },
         [](glm::vec2) { return kInside; });
  // The dark inside, then the heap of gems over the rim.
  c.Solid([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 176.0f}, {w * 0.42f, 22.0f}, 12.0f); }, kInside);
  const glm::vec3 colours[] = {kTeal, {0.49f, 0.42f, 0.95f}, {0.95f, 0.44f, 0.37f}, kTeal, {0.30f, 0.75f, 0.42f}};
  const glm::vec2 at[] = {{100, 196}, {160, 208}, {222, 196}, {130, 184}, {194, 184}};
  // The gems must come before Body, whose front then hides their lower tips: a gem at height 184
  // reaches down to 158, while the body rises to 172. The two lowest gems are last in the list and
  // so lie in front of the others.
  for (int i = 0; i < 5; ++i) Gem(c, at[i], 26.0f, colours[i]);
  Body(c, w, 172.0f);
  c.Solid([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 166.0f}, {w * 0.45f, 7.0f}, 4.0f); }, kGoldDark, 3.0f);
  c.Solid([=](glm::vec2 p) { return RoundBox(p, {w * 0.5f, 140.0f}, {28.0f, 24.0f}, 9.0f); }, kGold, 4.0f);
  return c.Keep();
}

std::string PaintBurst() {
  const int N = 256;
  const glm::vec2 centre(N * 0.5f);
  std::vector<glm::vec4> px(static_cast<size_t>(N * N));
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // Pixel middles are half a pixel off the centre, so d is never zero and atan2 has a
      // direction to work with.
      const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - centre;
      // The radius is 1 at the middle of a side and larger in the corners, where the fade is
      // clamped to zero, so no ray is cut off by the square.
      const float r = glm::length(d) / (N * 0.5f);
      const float ang = std::atan2(d.y, d.x);
      // Twelve rays around the circle, full where the cosine is 0.75 or more and gone at 0.35 or
      // less, with a soft flank between.
      const float ray = std::clamp((std::cos(ang * 12.0f) - 0.35f) * 2.5f, 0.0f, 1.0f);
      const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
      const float glow = std::exp(-r * r * 9.0f);
      // Rays and glow add up, and the clamp matters near the middle, where they could reach 1.7.
      // Halfway out, the middle of a ray gets 0.8 * 0.25 + 0.9 * 0.105, about 0.3.
      const float a = std::clamp(ray * fade * fade * 0.8f + glow * 0.9f, 0.0f, 1.0f);
      px[static_cast<size_t>(y * N + x)] = glm::vec4(1.0f, 1.0f, 1.0f, a);
    }
  auto tex = engine::Texture2D::create(N, N, true);
  tex->set_pixels(px);
  return tex->name();
}

// One painting per engine: a picture whose texture has gone (a new engine
// may reuse its name for another) is painted again.
std::string Cached(const char* key, std::string (*paint)()) {
  // The map outlives an engine, so it holds weak pointers and does not keep the textures of an
  // ended one alive.
  static std::map<std::string, std::weak_ptr<engine::Texture2D>> kept;
  auto it = kept.find(key);
  // Both tests are needed: the lock fails once the texture is gone, and the comparison catches one
  // still held somewhere while its name now finds another texture or none.
  if (it != kept.end())
    if (auto tex = it->second.lock(); tex && engine::Texture2D::find(tex->name()) == tex) return tex->name();
  const std::string name = paint();
  // Overwrites a stale entry under the same key, so the next call finds the new painting.
  kept[key] = engine::Texture2D::find(name);
  return name;
}

}  // namespace

std::string ChestPicture() { return Cached("chest", PaintChest); }
std::string OpenChestPicture() { return Cached("open_chest", PaintOpenChest); }
std::string BurstPicture() { return Cached("burst", PaintBurst); }

}  // namespace game
