/*
 * Turns wall segments of a building outline into flat coloured quads for wall, windows, doors and
 * shop fronts. facades walks a closed outline, adjusts the style for each edge and hands it to
 * facade, which splits the width into solid and open bands once and then stacks the floors from
 * the bottom up. Which windows are lit comes from hashing the seed, the wall's position and the
 * window's place, so the same input gives the same building again. The order of a wall's two end
 * points decides which way its quads face.
 */
#include "tools/artgen/facade.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

namespace artgen {

// Unsigned arithmetic wraps, so overflow here is well defined. The arguments are not
// interchangeable: a is the running seed, b the value folded into it.
uint32_t mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

namespace {

// One vertical strip of a wall; size is its width in world units and open marks glass rather than
// masonry. The sizes in a list add up to the wall width, apart from rounding.
struct Band {
  float size;
  bool open;
};

// Columns across a wall: windows centred with equal piers, margins at the ends.
std::vector<Band> window_columns(float width, float window_width, float pier) {
  std::vector<Band> cols;
  // Solves n windows plus n + 1 piers <= width, so the margins are never narrower than a pier.
  // Width 10, window 1.2 and pier 0.8 give floor(9.2 / 2.0) = 4 windows and margins of (10 - 4.8 -
  // 2.4) / 2 = 1.4. A wall too narrow for one window becomes a single solid band.
  const int n = static_cast<int>(std::floor((width - pier) / (window_width + pier)));
  if (n < 1) {
    cols.push_back({width, false});
    return cols;
  }
  const float margin = (width - static_cast<float>(n) * window_width - static_cast<float>(n - 1) * pier) / 2;
  cols.push_back({margin, false});
  for (int i = 0; i < n; ++i) {
    if (i > 0) cols.push_back({pier, false});
    cols.push_back({window_width, true});
  }
  cols.push_back({margin, false});
  return cols;
}

// Glass without piers: the segment length is only a target and is stretched to fill the wall.
// Width 20, segment 3 and margin_max 0.5 leave 19, which makes 6 panes of about 3.17.
std::vector<Band> ribbon_columns(float width, float segment, float margin_max) {
  std::vector<Band> cols;
  const float margin = std::min(margin_max, width * 0.1f);
  const float inner = width - 2 * margin;
  const int n = std::max(1, static_cast<int>(std::round(inner / segment)));
  if (margin > 0) cols.push_back({margin, false});
  for (int i = 0; i < n; ++i) cols.push_back({inner / static_cast<float>(n), true});
  if (margin > 0) cols.push_back({margin, false});
  return cols;
}

}  // namespace

void facade(MeshBuilder& m, glm::vec2 a, glm::vec2 b, float y0, int floors, const FacadeStyle& style) {
  const glm::vec2 edge = a - b;
  const float width = glm::length(edge);
  if (width < 0.05f || floors < 1) return;
  // Laid out from b toward a, so that the quads face the outside (see wall()).
  const glm::vec3 origin{b.x, 0, b.y};
  const glm::vec3 along{edge.x / width, 0, edge.y / width};
  // s runs along the wall from b and t is the world height. Bands of no size are dropped here, so
  // callers need not test for them.
  auto put = [&](float s0, float s1, float t0, float t1, Swatch sw) {
    if (s1 - s0 < 1e-4f || t1 - t0 < 1e-4f) return;
    const glm::vec3 p0 = origin + along * s0;
    const glm::vec3 p1 = origin + along * s1;
    m.quad(p0 + glm::vec3(0, t0, 0), p1 + glm::vec3(0, t0, 0), p1 + glm::vec3(0, t1, 0), p0 + glm::vec3(0, t1, 0), sw);
  };

  const float fh = style.floor_height;
  // The head takes 40% of the height the window leaves, but at least 0.2, and the sill gets the
  // rest: a 3.2 floor with a 1.7 window has head 0.6 and sill 0.9.
  const float head = std::max(0.2f, (fh - style.window_height) * 0.4f);
  const float sill = fh - style.window_height - head;
  const auto cols = style.ribbon ? ribbon_columns(width, style.ribbon_segment, style.ribbon_margin)
                                 : window_columns(width, style.window_width, style.pier);
  // The end points go into the seed so that walls sharing a style seed still light different
  // windows.
  const uint32_t wall_seed = mix(style.seed, static_cast<uint32_t>(std::lround(a.x * 7 + a.y * 13 + b.x * 17)));

  float t = 0;
  // One solid band runs from the head of a floor to the sill of the next.
  float solid_from = 0;
  for (int f = 0; f < floors; ++f) {
    const bool ground = f == 0 && style.ground != GroundFloor::Windows;
    const float base = static_cast<float>(f) * fh;
    if (ground && style.ground == GroundFloor::Blank) {
      continue;  // the solid band simply grows over the ground floor
    }
    float open0 = base + sill;
    float open1 = base + sill + style.window_height;
    if (ground && (style.ground == GroundFloor::Shop || style.ground == GroundFloor::Lobby)) {
      open0 = base + 0.3f;
      open1 = base + fh - 0.5f;
    }
    put(0, width, y0 + solid_from, y0 + open0, style.wall);
    float s = 0;
    if (ground && (style.ground == GroundFloor::Shop || style.ground == GroundFloor::Lobby)) {
      const float margin = std::min(0.8f, width * 0.1f);
      const Swatch glass = style.ground == GroundFloor::Shop ? Swatch::ShopLit : style.lit;
      put(0, margin, y0 + open0, y0 + open1, style.wall);
      // Panes are at least 4 wide unless the whole front is narrower. A 20 wide wall has margins
      // of 0.8 and 18.4 between them, so 4 panes of 4.6, with the door in pane 2.
      const int n = std::max(1, static_cast<int>((width - 2 * margin) / 4.0f));
      const float w = (width - 2 * margin) / static_cast<float>(n);
      for (int i = 0; i < n; ++i) {
        const bool door = i == n / 2;
        const float s0 = margin + w * static_cast<float>(i);
        if (door) {
          // A door reaches the ground; the transom above it is glass.
          put(s0 + w * 0.3f, s0 + w * 0.7f, y0 + base, y0 + base + 2.3f, Swatch::Door);
        }
        put(s0, s0 + w, y0 + open0, y0 + open1, glass);
        if (i + 1 < n) put(s0 + w - 0.12f, s0 + w, y0 + open0, y0 + open1, style.wall);
      }
      put(width - margin, width, y0 + open0, y0 + open1, style.wall);
    } else {
      // window_columns puts windows at odd indices, so an even middle steps back by one: 9 bands
      // give 3, 7 bands give 3. A single solid band wraps to a huge index that matches no column,
      // so such a wall gets no door.
      const size_t door_col = cols.size() / 2 - ((cols.size() / 2) % 2 == 0 ? 1 : 0);
      for (size_t c = 0; c < cols.size(); ++c) {
        const float s1 = s + cols[c].size;
        if (!cols[c].open) {
          // Merge runs of wall into one quad.
          size_t e = c;
          float run_end = s1;
          while (e + 1 < cols.size() && !cols[e + 1].open) run_end += cols[++e].size;
          put(s, run_end, y0 + open0, y0 + open1, style.wall);
          s = run_end;
          c = e;
          continue;
        }
        // The hash is reduced to 0 .. 999 and compared with the share: lit_share 0.25 lights the
        // results 0 to 249, about a quarter of the windows.
        Swatch glass = (mix(wall_seed, static_cast<uint32_t>(f * 131 + static_cast<int>(c))) % 1000) <
                               static_cast<uint32_t>(style.lit_share * 1000)
                           ? style.lit
                           : style.window;
        if (ground && style.ground == GroundFloor::Door && c == door_col) {
          // The door stops at the window head if that is below 2.4, and wall fills whatever is
          // left up to the head.
          put(s, s1, y0 + base, y0 + base + std::min(2.4f, open1 - base), Swatch::Door);
          put(s, s1, y0 + base + std::min(2.4f, open1 - base), y0 + open1, style.wall);
        } else {
          put(s, s1, y0 + open0, y0 + open1, glass);
        }
        s = s1;
      }
    }
    solid_from = open1;
    t = base + fh;
  }
  // The max matters for a single blank storey, where the loop leaves t at 0 and the wall must
  // still reach full height.
  put(0, width, y0 + solid_from, y0 + std::max(t, static_cast<float>(floors) * fh), style.wall);
}

void facades(MeshBuilder& m, std::span<const glm::vec2> outline, float y0, int floors, const FacadeStyle& style) {
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 a = outline[i];
    // The modulo joins the last point to the first, so the outline must not repeat its starting
    // point.
    const glm::vec2 b = outline[(i + 1) % outline.size()];
    FacadeStyle s = style;
    // Only the wall facing the road (+z, walked westward) keeps the ground floor.
    const bool front = (b.x < a.x) && std::abs(b.y - a.y) < 1e-3f && a.y > 0;
    if (!front && (s.ground == GroundFloor::Door || s.ground == GroundFloor::Shop)) s.ground = GroundFloor::Windows;
    s.seed = mix(style.seed, static_cast<uint32_t>(i));
    facade(m, a, b, y0, floors, s);
  }
}

}  // namespace artgen
