/*
 * Paints the shop's pictures on the CPU and hands them out as texture names. Shapes are signed
 * distance functions; the painter turns each distance into edge coverage and blends one coloured
 * layer over the layers before it, so the order of calls decides what hides what. The public
 * functions build a text key and go through a cache kept in the current engine's store, which runs
 * the drawing code when the key is new or its texture can no longer be found. A last function
 * swaps recipe names in the eraser catalogue for the names of drawn textures.
 */
#include "progress/pens_erasers/shop_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/texture2d.h"
#include "progress/game_manager/catalogue.h"

namespace progress {

namespace {

using glm::vec2;
using glm::vec4;

constexpr vec4 kInk{0.18f, 0.19f, 0.26f, 1.0f};
constexpr float kPi = 3.14159265f;

// ---- distance functions (negative inside), in picture units ----

float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

// A rectangle with corner radius r: q is the offset from a core shrunk by r, the length term
// measures outside that core, the min term inside it, and r is taken off at the end. With half
// {0.5, 0.2}, r 0.1 and p 0.6 right of c, q is {0.2, -0.1} and the result 0.1, the gap to the edge
// at 0.5. Keep r no larger than the smaller half.
float Box(vec2 p, vec2 c, vec2 half, float r) {
  const vec2 q = glm::abs(p - c) - half + vec2(r);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Keeps the smallest squared distance to an edge and takes one root at the end; the sign starts
// positive and flips at each edge that a ray from p crosses. Either winding works. The list must
// not be empty, and neighbouring vertices must differ, since each edge is divided by its squared
// length.
float Polygon(vec2 p, const std::vector<vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const vec2 e = v[j] - v[i], w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // One end is tested with >= and the other with <, so a vertex exactly level with p is not
    // counted for both edges that meet there.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Turns the point clockwise, so a shape evaluated at the result appears turned counterclockwise by
// the same angle: with 45 degrees, the picture point {0.707, 0.707} lands on {1, 0}. A negative
// angle takes a position from the tilted frame back to the picture.
vec2 Rotate(vec2 p, float degrees) {
  const float a = degrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
  return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

vec4 Mix(vec4 a, vec4 b, float t) { return a + (b - a) * t; }
vec4 Shade(vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
vec4 Lighten(vec4 c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }

// A picture being painted: layers of shapes composited over each other with
// antialiased edges. x spans -1..1; y keeps the pixels square.
class Painter {
 public:
  // One pixel measures 2 / w units, 0.0125 for a picture 160 wide. The pixels start fully
  // transparent.
  Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, vec4(0.0f)), unit_(2.0f / w) {}

  // `shape(p)` is a distance, `paint(p)` the colour there; `soft` widens the
  // edge (in pixels) for shadows and glows.
  template <class Shape, class Paint>
  void Layer(Shape shape, Paint paint, float soft = 1.0f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const vec2 p = At(x, y);
        const float d = shape(p);
        // A pixel centre on the edge gets half coverage, and the ramp reaches 0 and 1 half a pixel
        // to either side, times `soft`. At 160 wide that is 0.00625 units each way, or about 0.044
        // with a softness of 7.
        const float cover = std::clamp(0.5f - d / (unit_ * soft), 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        const vec4 c = paint(p);
        vec4& o = px_[static_cast<size_t>(y) * w_ + x];
        const float a = c.a * cover;
        // Colours are stored unmultiplied, so the blend weights both by alpha and divides by the
        // result: 0.5 over 0.5 gives 0.75. A transparent paint over an empty pixel would divide by
        // zero, hence the check that follows.
        const float out_a = a + o.a * (1.0f - a);
        if (out_a <= 0.0f) continue;
        const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(o) * o.a * (1.0f - a)) / out_a;
        o = vec4(rgb, out_a);
      }
  }
  template <class Shape>
  void Fill(Shape shape, vec4 colour, float soft = 1.0f) {
    Layer(shape, [colour](vec2) { return colour; }, soft);
  }

  float unit() const { return unit_; }
  // The y range is plus or minus this value: 320 / 270, about 1.185, for the item frames, and 1
  // for square pictures.
  float half_height() const { return static_cast<float>(h_) / static_cast<float>(w_); }

  std::string Finish() {
    auto tex = engine::Texture2D::create(w_, h_, /*resident=*/true);
    tex->set_pixels(px_);
    return tex->name();
  }

 private:
  // Samples at the pixel's centre, hence the half added to each index; y grows with the row
  // number.
  vec2 At(int x, int y) const {
    return {(static_cast<float>(x) + 0.5f) * unit_ - 1.0f, (static_cast<float>(y) + 0.5f) * unit_ - half_height()};
  }
  int w_, h_;
  std::vector<vec4> px_;
  float unit_;
};

// A shape with its ink outline and a soft shadow under it, then its fill.
template <class Shape, class Paint>
void Outlined(Painter& pic, Shape shape, Paint paint, float outline = 0.045f) {
  // Sampling at a shifted point moves the shadow the opposite way, 0.035 right and 0.055 down.
  // Subtracting the outline from a distance grows the shape by that much. The shadow, ink and fill
  // must stay in this order, because the fill covers the ink and leaves just the rim showing.
  pic.Fill([&](vec2 p) { return shape(p + vec2(-0.035f, 0.055f)) - outline; }, {0, 0, 0, 0.20f}, 7.0f);
  pic.Fill([&](vec2 p) { return shape(p) - outline; }, kInk);
  pic.Layer(shape, paint);
}

// A small glossy spot, as light on a rubber surface.
void Gloss(Painter& pic, vec2 at, vec2 half) {
  // A corner radius equal to the smaller half rounds the short ends completely.
  pic.Fill([=](vec2 p) { return Box(p, at, half, std::min(half.x, half.y)); }, {1, 1, 1, 0.45f}, 2.0f);
}

std::string DrawPen(const engine::Gradient& gradient) {
  Painter pic(160, 160);
  // The pen's own axis: u from the back end to the tip, v across it.
  auto uv = [](vec2 p) { return Rotate(p, 45.0f); };
  // The cone starts at u 0.34 while the body ends at 0.37, so the two overlap and their union has
  // no gap.
  const std::vector<vec2> cone{{0.34f, 0.17f}, {0.84f, 0.0f}, {0.34f, -0.17f}};
  auto body = [&](vec2 p) { return Box(uv(p), {-0.15f, 0.0f}, {0.52f, 0.17f}, 0.07f); };
  auto whole = [&](vec2 p) { return std::min(body(p), Polygon(uv(p), cone) - 0.015f); };
  // Maps the body's length to the gradient: the back end at u -0.67 gives 0, and u 0.33 gives 1.
  auto along = [](float u) { return std::clamp((u + 0.67f) / 1.0f, 0.0f, 1.0f); };
  Outlined(pic, whole, [&](vec2 p) {
    const vec2 q = uv(p);
    vec4 c = gradient.evaluate(along(q.x));
    // The later test overrides the gradient: wood from u 0.36, then the gradient's end colour
    // beyond 0.66. The light and dark sides are applied after this, so they run over the wood and
    // tip as well.
    if (q.x > 0.36f) c = q.x > 0.66f ? gradient.evaluate(1.0f) : vec4{0.98f, 0.87f, 0.70f, 1.0f};  // wood, then the tip
    if (q.y > 0.06f) c = Lighten(c, 0.30f);
    if (q.y < -0.07f) c = Shade(c, 0.80f);
    // Keeps the pen opaque even where the gradient's own alpha is lower.
    c.a = 1.0f;
    return c;
  });
  // A metal band near the back end, and a dark cap behind it.
  pic.Layer([&](vec2 p) { return std::max(body(p), std::abs(uv(p).x + 0.47f) - 0.05f); },
            [&](vec2 p) { return uv(p).y > 0.0f ? vec4{0.86f, 0.88f, 0.92f, 1} : vec4{0.66f, 0.69f, 0.75f, 1}; });
  vec4 cap = Shade(gradient.evaluate(0.0f), 0.55f);
  cap.a = 1.0f;
  // The larger of two distances is the overlap of two shapes. Here it keeps the part of the body
  // with u below -0.56, so the cap follows the body's rounded end and stops short of the band,
  // which spans -0.52 to -0.42.
  pic.Fill([&](vec2 p) { return std::max(body(p), uv(p).x + 0.56f); }, cap);
  return pic.Finish();
}

// The recipe is a view, so it must refer to text that outlives the table, as the string literals
// below do.
struct EraserLook {
  std::string_view recipe;
  vec4 main, second;
};

// The first row is the fallback for unknown names. A recipe added here also needs its own branch
// in DrawEraser, or it is drawn as the plain block in its own colours.
constexpr std::array<EraserLook, 8> kEraserLooks{{
    {"eraser_block", {0.97f, 0.58f, 0.66f, 1}, {1.0f, 0.75f, 0.80f, 1}},
    {"eraser_sleeve", {0.97f, 0.97f, 0.95f, 1}, {0.20f, 0.45f, 0.86f, 1}},
    {"eraser_two_tone", {0.91f, 0.27f, 0.27f, 1}, {0.22f, 0.42f, 0.88f, 1}},
    {"eraser_round", {0.42f, 0.84f, 0.68f, 1}, {0.70f, 0.95f, 0.85f, 1}},
    {"eraser_star", {1.0f, 0.80f, 0.20f, 1}, {1.0f, 0.92f, 0.55f, 1}},
    {"eraser_heart", {0.93f, 0.30f, 0.42f, 1}, {1.0f, 0.55f, 0.62f, 1}},
    {"eraser_cloud", {0.56f, 0.78f, 0.98f, 1}, {0.85f, 0.93f, 1.0f, 1}},
    {"eraser_capsule", {0.70f, 0.55f, 0.95f, 1}, {0.48f, 0.34f, 0.80f, 1}},
}};

// Outer and inner corners alternate, starting straight up. Five points give ten corners 36 degrees
// apart, and the whole star sits 0.04 lower.
std::vector<vec2> Star(int points, float outer, float inner) {
  std::vector<vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = kPi / 2.0f + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back({r * std::cos(a), r * std::sin(a) - 0.04f});
  }
  return v;
}

// Picks the shape by recipe name and takes both colours from the look. The block, sleeve and
// capsule are evaluated in a frame tilted by 20 degrees; the others use picture coordinates
// directly.
std::string DrawEraser(const EraserLook& look) {
  Painter pic(160, 160);
  const vec4 a = look.main, b = look.second;
  auto tilt = [](vec2 p) { return Rotate(p, 20.0f); };
  auto block = [&](vec2 p) { return Box(tilt(p), {0, 0}, {0.66f, 0.32f}, 0.13f); };
  const std::string_view r = look.recipe;
  if (r == "eraser_sleeve") {
    Outlined(pic, block, [&](vec2 p) { return tilt(p).y > 0.12f ? Lighten(a, 0.4f) : a; });
    // The sleeve runs from -0.30 to 0.70 along the block and is 0.35 high on each side, against
    // the block's 0.66 and 0.32, so it wraps past the block's right end and edges.
    auto sleeve = [&](vec2 p) { return Box(tilt(p), {0.20f, 0}, {0.50f, 0.35f}, 0.05f); };
    pic.Fill([&](vec2 p) { return sleeve(p) - 0.03f; }, kInk);
    pic.Layer(sleeve, [&](vec2 p) { return tilt(p).y > 0.14f ? Lighten(b, 0.25f) : b; });
    // Adding to a distance shrinks the shape: the white stripe keeps 0.07 clear of the sleeve's
    // border.
    pic.Fill([&](vec2 p) { return std::max(sleeve(p) + 0.07f, std::abs(tilt(p).y) - 0.045f); }, {1, 1, 1, 0.95f});
  } else if (r == "eraser_two_tone") {
    Outlined(pic, block, [&](vec2 p) {
      const vec2 q = tilt(p);
      vec4 c = q.x < 0.0f ? a : b;
      return q.y > 0.12f ? Lighten(c, 0.3f) : c;
    });
    // A seam 0.05 wide over the colour change, clipped to the block so that it does not cut
    // through the outline.
    pic.Fill([&](vec2 p) { return std::max(block(p), std::abs(tilt(p).x) - 0.025f); }, kInk);
    // The spot's centre is given in the block's frame and turned back into the picture; the spot
    // itself stays level.
    Gloss(pic, Rotate({-0.38f, 0.18f}, -20.0f), {0.14f, 0.04f});
  } else if (r == "eraser_round") {
    auto disc = [](vec2 p) { return Circle(p, {0, 0}, 0.66f); };
    Outlined(pic, disc, [&](vec2) { return a; });
    // The absolute distance to a circle, less 0.06, is a ring: here from radius 0.38 to 0.50.
    pic.Fill([](vec2 p) { return std::abs(Circle(p, {0, 0}, 0.44f)) - 0.06f; }, b);
    pic.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.16f); }, Shade(a, 0.85f));
    Gloss(pic, {-0.28f, 0.36f}, {0.16f, 0.06f});
  } else if (r == "eraser_star") {
    const std::vector<vec2> star = Star(5, 0.86f, 0.40f);
    // Shrinking the star by 0.04 leaves room for the outline of 0.045, which then ends close to
    // the star's own corners.
    auto shape = [&](vec2 p) { return Polygon(p, star) + 0.04f; };
    Outlined(pic, shape, [&](vec2 p) { return p.x + p.y > 0.15f ? b : a; });
    Gloss(pic, {-0.12f, 0.30f}, {0.10f, 0.05f});
  } else if (r == "eraser_heart") {
    const std::vector<vec2> tip{{-0.70f, 0.12f}, {0.70f, 0.12f}, {0.0f, -0.72f}};
    auto shape = [&](vec2 p) {
      // The smallest distance joins the shapes: two circles form the lobes and the triangle fills
      // in down to the point. Being one shape, they get a single outline around them.
      return std::min({Circle(p, {-0.34f, 0.24f}, 0.38f), Circle(p, {0.34f, 0.24f}, 0.38f), Polygon(p, tip)});
    };
    Outlined(pic, shape, [&](vec2 p) { return p.y > 0.36f ? b : a; });
    Gloss(pic, {-0.40f, 0.40f}, {0.12f, 0.05f});
  } else if (r == "eraser_cloud") {
    auto shape = [](vec2 p) {
      return std::min({Circle(p, {-0.40f, -0.08f}, 0.32f), Circle(p, {0.0f, 0.14f}, 0.42f),
                       Circle(p, {0.44f, -0.04f}, 0.32f), Box(p, {0.02f, -0.20f}, {0.70f, 0.20f}, 0.20f)});
    };
    Outlined(pic, shape, [&](vec2 p) { return p.y > 0.12f ? b : a; });
    Gloss(pic, {-0.10f, 0.36f}, {0.16f, 0.05f});
  } else if (r == "eraser_capsule") {
    auto shape = [&](vec2 p) { return Box(tilt(p), {0, 0}, {0.70f, 0.30f}, 0.30f); };
    Outlined(pic, shape, [&](vec2 p) { return tilt(p).y > 0.10f ? Lighten(a, 0.3f) : a; });
    // A band of the second colour across the middle, from -0.16 to 0.16 along the capsule and
    // clipped to it.
    pic.Fill([&](vec2 p) { return std::max(shape(p), std::abs(tilt(p).x) - 0.16f); }, b);
    Gloss(pic, Rotate({-0.40f, 0.14f}, -20.0f), {0.12f, 0.05f});
  } else {
    // Handles the plain block as well as a look whose recipe matches no branch above.
    Outlined(pic, block, [&](vec2 p) { return tilt(p).y > 0.12f ? b : a; });
    // The rubbed-off corner shows the rubber's darker inside.
    pic.Fill([&](vec2 p) { return std::max(block(p), -(tilt(p).x - 0.42f)); }, Shade(a, 0.82f));
    Gloss(pic, Rotate({-0.30f, 0.20f}, -20.0f), {0.16f, 0.04f});
  }
  return pic.Finish();
}

std::string DrawFrame(ShopFrame frame) {
  Painter pic(270, 320);
  const float hh = pic.half_height();
  // The same card outline serves the three frames, so the chosen ring lines up with the card under
  // it.
  auto card = [hh](vec2 p) { return Box(p, {0, 0}, {0.93f, hh - 0.07f}, 0.16f); };
  switch (frame) {
    case ShopFrame::Unlocked:
      pic.Fill([&](vec2 p) { return card(p + vec2(0, 0.03f)); }, {0.10f, 0.12f, 0.20f, 0.16f}, 6.0f);
      pic.Fill(card, {0.80f, 0.84f, 0.90f, 1});
      // The inset leaves a rim of the darker card colour 0.025 wide. The tint runs from pale blue
      // above to white below, with the whole blend falling between hh / 2 and -hh / 2.
      pic.Layer([&](vec2 p) { return card(p) + 0.025f; },
                [hh](vec2 p) { return Mix({0.93f, 0.96f, 1.0f, 1}, {1, 1, 1, 1}, std::clamp(0.5f - p.y / hh, 0.0f, 1.0f)); });
      break;
    case ShopFrame::Locked: {
      pic.Fill([&](vec2 p) { return card(p + vec2(0, 0.03f)); }, {0.10f, 0.12f, 0.20f, 0.12f}, 6.0f);
      pic.Fill(card, {0.72f, 0.74f, 0.80f, 1});
      pic.Fill([&](vec2 p) { return card(p) + 0.025f; }, {0.89f, 0.90f, 0.93f, 1});
      // Faint diagonal stripes across the locked card.
      pic.Fill([&](vec2 p) {
        // The stripes repeat each 0.22 of x + y and are 0.07 wide on that scale; the added 10 just
        // shifts where they fall. The card's inset distance keeps them off the rim.
        const float s = std::fmod(std::abs(p.x + p.y) + 10.0f, 0.22f);
        return std::max(card(p) + 0.025f, std::abs(s - 0.11f) - 0.035f);
      }, {1, 1, 1, 0.45f});
      // A padlock in the top left corner.
      const vec2 at{-0.64f, hh - 0.30f};
      // The shackle is a ring cut off below at.y + 0.02. The lock's body reaches up to at.y + 0.04
      // and is painted next, hiding the cut ends.
      pic.Fill([&](vec2 p) { return std::max(std::abs(Circle(p, at + vec2(0, 0.04f), 0.10f)) - 0.03f, at.y + 0.02f - p.y); },
               {0.42f, 0.44f, 0.51f, 1});
      pic.Fill([&](vec2 p) { return Box(p, at + vec2(0, -0.07f), {0.15f, 0.11f}, 0.04f); }, {0.42f, 0.44f, 0.51f, 1});
      pic.Fill([&](vec2 p) { return Circle(p, at + vec2(0, -0.07f), 0.03f); }, {0.89f, 0.90f, 0.93f, 1});
      break;
    }
    case ShopFrame::Selected:
      // A ring over the card with a soft glow outside it; the middle stays clear.
      pic.Fill([&](vec2 p) { return std::abs(card(p)) - 0.05f; }, {0.30f, 0.75f, 0.42f, 0.35f}, 8.0f);
      // The absolute distance turns the card into a band centred on its edge, 0.032 to each side;
      // it goes over the wider glow.
      pic.Fill([&](vec2 p) { return std::abs(card(p)) - 0.032f; }, {0.25f, 0.70f, 0.38f, 1});
      break;
  }
  return pic.Finish();
}

// Kept in the engine's store rather than in a static, so the names belong to the same engine as
// the textures they name.
struct ShopPictureStore {
  std::map<std::string, std::string> made;  // what was asked for -> texture name
};

// A hit returns without calling `make`, so the key must contain whatever can change the picture.
template <class Make>
std::string Cached(const std::string& key, Make make) {
  auto& made = engine::Engine::current().store().get<ShopPictureStore>().made;
  // A remembered name counts only while its texture can still be found; otherwise the picture is
  // drawn again and the entry overwritten.
  if (auto it = made.find(key); it != made.end() && engine::Texture2D::find(it->second)) return it->second;
  std::string name = make();
  made[key] = name;
  return name;
}

}  // namespace

std::string ShopFrameSprite(ShopFrame frame) {
  return Cached("frame/" + std::to_string(static_cast<int>(frame)), [frame] { return DrawFrame(frame); });
}

std::string PenIconSprite(int index, const engine::Gradient& gradient) {
  // The gradient's keys are part of the cache key, so the same index with other colours gets a
  // picture of its own.
  std::string key = "pen/" + std::to_string(index);
  for (const engine::GradientKey& k : gradient.keys)
    key += engine::cat("/", k.time, ":", k.color.r, ",", k.color.g, ",", k.color.b, ",", k.color.a);
  return Cached(key, [&gradient] { return DrawPen(gradient); });
}

std::vector<std::string_view> EraserRecipes() {
  std::vector<std::string_view> names;
  for (const EraserLook& l : kEraserLooks) names.push_back(l.recipe);
  return names;
}

// An unknown name is cached under the block's recipe, so it shares that texture; the error line is
// still written on each such call.
std::string EraserRecipeSprite(std::string_view recipe) {
  const EraserLook* look = &kEraserLooks[0];
  if (auto it = std::find_if(kEraserLooks.begin(), kEraserLooks.end(), [&](const EraserLook& l) { return l.recipe == recipe; });
      it != kEraserLooks.end())
    look = &*it;
  else
    engine::log_error(engine::cat("Eraser picture \"", recipe, "\" is not a known recipe; drawn as a block"));
  return Cached("eraser/" + std::string(look->recipe), [look] { return DrawEraser(*look); });
}

void ResolveEraserPictures(std::vector<BaseEraser>& erasers) {
  // Names are checked against this list first, so the fallback to the block, with its error line,
  // is not reached from here.
  const std::vector<std::string_view> recipes = EraserRecipes();
  for (BaseEraser& e : erasers)
    if (std::find(recipes.begin(), recipes.end(), e.sprEraser) != recipes.end()) e.sprEraser = EraserRecipeSprite(e.sprEraser);
}

}  // namespace progress
