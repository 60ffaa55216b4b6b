/*
 * Assembles the city's buildings as meshes from boxes, prisms, roofs and facades. A builder picks
 * sizes and colours by variant, lays the ground patch and then stacks upward from kLotY: walls, a
 * roof slab and the parts on top. Heights come from floors times floor height plus the slab's
 * thickness, in places written out as plain numbers, so a change to one of these has to be carried
 * through to what stands above it. Street fronts face positive z, and each call returns a mesh of
 * its own.
 */
#include "tools/artgen/building_models.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/artgen/facade.h"

namespace artgen {

namespace {

// The corners start at (x0, z0) and go along x first, the same turn as the tower tiers below, so
// facades and prisms get their outlines in one order.
std::array<glm::vec2, 4> outline(const Rect& r) {
  return {glm::vec2{r.x0, r.z0}, glm::vec2{r.x1, r.z0}, glm::vec2{r.x1, r.z1}, glm::vec2{r.x0, r.z1}};
}

Rect grow(const Rect& r, float d) { return {r.x0 - d, r.z0 - d, r.x1 + d, r.z1 + d}; }

// The cell's ground: paving or a yard, with a path from the front door to the
// pavement.
void lot(MeshBuilder& m, Swatch ground, float path_x, float path_width, Swatch path) {
  // The path is painted second because later paint cuts away what lies below it. Both can then
  // share one height without overlapping.
  FlatPainter p;
  p.paint({-10, -10, 10, 10}, ground);
  // A width of zero means no path, and its colour is then ignored. The path starts at z 0, which
  // is under the house, whose front is at 1.5 or 2, so no gap shows at the door.
  if (path_width > 0) p.paint({path_x - path_width / 2, 0, path_x + path_width / 2, 10}, path);
  p.emit(m, kLotY);
}

// A flat roof: a cornice slab proud of the walls, the roof top slightly lower
// inside a parapet.
void flat_roof(MeshBuilder& m, const Rect& r, float y, Swatch cornice, Swatch roof) {
  // The slab is 0.6 high. Callers add the same 0.6 themselves to find where rooftop parts stand,
  // so the two have to change together.
  m.box({r.x0 - 0.25f, y, r.z0 - 0.25f}, {r.x1 + 0.25f, y + 0.6f, r.z1 + 0.25f}, cornice, roof);
}

// c is the middle of the bottom face, which lets a caller pass the roof's height as its y.
void rooftop_box(MeshBuilder& m, glm::vec3 c, glm::vec3 size, Swatch s) {
  m.box(c - glm::vec3(size.x / 2, 0, size.z / 2), c + glm::vec3(size.x / 2, size.y, size.z / 2), s, Swatch::MetalDark);
}

void water_tower(MeshBuilder& m, glm::vec3 base) {
  for (float dx : {-0.9f, 0.9f}) {
    for (float dz : {-0.9f, 0.9f}) {
      m.box(base + glm::vec3(dx - 0.1f, 0, dz - 0.1f), base + glm::vec3(dx + 0.1f, 2.0f, dz + 0.1f), Swatch::MetalDark);
    }
  }
  m.cylinder(base + glm::vec3(0, 2.0f, 0), 1.4f, 2.6f, 8, Swatch::WoodDark, Swatch::WoodDark);
  m.cone(base + glm::vec3(0, 4.6f, 0), 1.55f, 1.1f, 8, Swatch::RoofSlate);
}

void stoop(MeshBuilder& m, float x, float z_front, Swatch s) {
  // Three steps up to a front door.
  for (int i = 0; i < 3; ++i) {
    // The boxes overlap and get lower as they reach farther out: 0.45 high and 0.4 deep, then 0.30
    // and 0.8, then 0.15 and 1.2. What stays visible of them forms the steps.
    const float fi = static_cast<float>(i);
    m.box({x - 1.1f, kLotY, z_front}, {x + 1.1f, kLotY + 0.45f - fi * 0.15f, z_front + 0.4f + fi * 0.4f}, s, s);
  }
}

void awning(MeshBuilder& m, float x0, float x1, float z, float y, Swatch s) {
  // A sloped canopy over the shop windows.
  m.quad({x0, y, z + 1.3f}, {x1, y, z + 1.3f}, {x1, y + 0.7f, z}, {x0, y + 0.7f, z}, s);
  // A strip 0.35 deep hangs from the lower edge of the slope and closes its front.
  m.quad({x0, y - 0.35f, z + 1.3f}, {x1, y - 0.35f, z + 1.3f}, {x1, y, z + 1.3f}, {x0, y, z + 1.3f}, s);
}

}  // namespace

MeshBuilder uptown_building(int variant) {
  struct Look {
    Swatch wall;
    int floors;
    GroundFloor ground;
    Rect body;
  };
  static constexpr std::array<Look, 5> kLooks = {{
      {Swatch::BrickRed, 4, GroundFloor::Door, {-8, -7, 8, 6.5f}},
      {Swatch::BrickSand, 3, GroundFloor::Shop, {-8.5f, -7, 8.5f, 7}},
      {Swatch::BrickBrown, 5, GroundFloor::Door, {-8, -7.5f, 8, 6}},
      {Swatch::BrickRed, 4, GroundFloor::Shop, {-8.5f, 0, 8.5f, 7}},
      {Swatch::Stone, 6, GroundFloor::Door, {-8, -7, 8, 6.5f}},
  }};
  // The modulo keeps a variant past the table in range, so 6 takes the look of 1. The rear wing
  // and the rooftop parts test the variant itself and are left out from 5 up.
  const Look& look = kLooks[static_cast<size_t>(variant) % kLooks.size()];
  MeshBuilder m;
  lot(m, Swatch::PavementDark, 0, 0, Swatch::Pavement);
  FacadeStyle style;
  style.wall = look.wall;
  style.ground = look.ground;
  // The variants count their seeds from a base of 100, so each has its own; the other builders
  // start from other bases.
  style.seed = 100 + static_cast<uint32_t>(variant);
  style.window_width = look.floors >= 5 ? 1.6f : 1.1f;
  style.pier = look.floors >= 5 ? 1.7f : 1.5f;
  // The height of the walls above kLotY, without the roof slab.
  const float top = static_cast<float>(look.floors) * style.floor_height;
  const auto front = outline(look.body);
  facades(m, front, kLotY, look.floors, style);
  flat_roof(m, look.body, kLotY + top, Swatch::Cornice, Swatch::RoofTar);

  if (variant == 3) {
    // The L: a lower rear wing behind the street front.
    const Rect wing{-8.5f, -8, -0.5f, 0};
    // A copy, so the wing's ground floor and seed do not change the style of the street front. The
    // wing's front edge at z 0 meets the back of the main body, which closes the L.
    FacadeStyle ws = style;
    ws.ground = GroundFloor::Windows;
    ws.seed = 177;
    const auto wo = outline(wing);
    facades(m, wo, kLotY, 3, ws);
    flat_roof(m, wing, kLotY + 3 * style.floor_height, Swatch::Cornice, Swatch::RoofTar);
  }
  if (look.ground == GroundFloor::Door) stoop(m, 0, look.body.z1, Swatch::Stone);
  if (look.ground == GroundFloor::Shop) {
    awning(m, look.body.x0 + 0.6f, look.body.x1 - 0.6f, look.body.z1, kLotY + 2.7f,
           variant == 1 ? Swatch::Awning : Swatch::AwningBlue);
  }
  // The top of the main roof slab, where the parts below stand. The wing's roof is lower and
  // carries none of them.
  const float roof_y = kLotY + top + 0.6f;
  switch (variant) {
    case 0:
      rooftop_box(m, {-4, roof_y, -3}, {2.5f, 1.2f, 2}, Swatch::Metal);
      break;
    case 1:
      rooftop_box(m, {3, roof_y, -2}, {3, 1.0f, 2.5f}, Swatch::Metal);
      break;
    case 2:
      water_tower(m, {4, roof_y, -3});
      break;
    case 3:
      rooftop_box(m, {4, roof_y, 3.5f}, {2, 1.4f, 2}, Swatch::BrickBrown);
      break;
    case 4:
      // A small penthouse set back from the street.
      m.box({-5, roof_y, -5}, {5, roof_y + 2.8f, 2}, Swatch::Cornice, Swatch::RoofGravel);
      // The tank's radius of 1.4 around z 3.5 reaches back to 2.1, just clear of the penthouse
      // wall at z 2.
      water_tower(m, {-5.5f, roof_y, 3.5f});
      break;
    default:
      break;
  }
  return m;
}

MeshBuilder neighbourhood_house(int variant, bool alternate) {
  struct Look {
    Swatch wall;
    Swatch roof;
    int floors;
    bool gable;
    float width, depth;
  };
  static constexpr std::array<Look, 8> kLooks = {{
      {Swatch::HouseCream, Swatch::RoofRed, 2, true, 10, 8},
      {Swatch::HouseBlue, Swatch::RoofSlate, 1, false, 11, 9},
      {Swatch::HouseMint, Swatch::RoofBrown, 2, false, 9, 9},
      {Swatch::HousePink, Swatch::RoofSlate, 1, true, 12, 8},
      // The alternates on the checkerboard: other colours, the house moved to
      // the other side of the lot, a garage beside it.
      {Swatch::HouseBlue, Swatch::RoofBrown, 1, true, 10, 9},
      {Swatch::HousePink, Swatch::RoofRed, 2, true, 9, 8},
      {Swatch::HouseCream, Swatch::RoofSlate, 2, false, 10, 9},
      {Swatch::HouseMint, Swatch::RoofRed, 1, false, 12, 9},
  }};
  // Rows 0 to 3 are the plain houses and 4 to 7 the alternates, so variant 1 takes row 1 or row 5.
  // Variants repeat after four and must not be negative, since the remainder would be negative
  // too.
  const int slot = (variant % 4) + (alternate ? 4 : 0);
  const Look& look = kLooks[static_cast<size_t>(slot)];
  const float side = alternate ? 1.0f : -1.0f;  // where the house sits across the lot
  // Moves the house by half the room left after a margin of 1.5. A width of 10 gives (10 - 5 -
  // 1.5) * 0.5 = 1.75, to the west for a plain house and to the east for an alternate.
  const float cx = side * (10.0f - look.width / 2 - 1.5f) * 0.5f;
  // The depth is centred on z -2.5, so a house 8 deep runs from -6.5 to 1.5 and leaves the front
  // yard free.
  const Rect body{cx - look.width / 2, -4.0f - look.depth / 2 + 1.5f, cx + look.width / 2,
                  -4.0f + look.depth / 2 + 1.5f};
  MeshBuilder m;
  lot(m, Swatch::Grass, cx, 1.4f, Swatch::Pavement);

  FacadeStyle style;
  style.wall = look.wall;
  style.ground = GroundFloor::Door;
  style.floor_height = 3.0f;
  style.window_width = 1.3f;
  style.window_height = 1.3f;
  style.pier = 1.6f;
  style.lit_share = 0.5f;
  style.seed = 200 + static_cast<uint32_t>(slot);
  const auto o = outline(body);
  facades(m, o, kLotY, look.floors, style);
  const float eaves = kLotY + static_cast<float>(look.floors) * style.floor_height;
  // Only the roof uses the grown rectangle, so it overhangs the walls by 0.4 on each side.
  const Rect roof = grow(body, 0.4f);
  if (look.gable) {
    m.gable_roof(roof, eaves, 2.6f, true, look.roof, look.wall);
  } else {
    m.hip_roof(roof, eaves, 2.4f, look.roof);
  }
  // Chimney, porch step, a hedge along the front with a gap for the path, a
  // tree in the yard.
  m.box({body.x1 - 2.2f, eaves + 0.5f, body.z0 + 1.5f}, {body.x1 - 1.4f, eaves + 3.4f, body.z0 + 2.3f},
        Swatch::BrickRed, Swatch::MetalDark);
  m.box({cx - 1.2f, kLotY, body.z1}, {cx + 1.2f, kLotY + 0.25f, body.z1 + 1.0f}, Swatch::Stone);
  // The two hedges stop 1.0 to either side of cx, leaving a gap of 2 for a path 1.4 wide.
  m.box({-9.6f, kLotY, 8.9f}, {cx - 1.0f, kLotY + 0.9f, 9.6f}, Swatch::Hedge);
  m.box({cx + 1.0f, kLotY, 8.9f}, {9.6f, kLotY + 0.9f, 9.6f}, Swatch::Hedge);
  // The tree stands across the lot from the house: x 6.5 for a plain house and -6.5 for an
  // alternate.
  const float tx = -side * 6.5f;
  m.cylinder({tx, kLotY, 3.5f}, 0.25f, 2.2f, 5, Swatch::TrunkBrown, Swatch::TrunkBrown);
  // The crown's lowest point is at 3.6 - 1.8 = 1.8, below the trunk's top at 2.2, so no gap shows
  // between them.
  m.ball({tx, kLotY + 3.6f, 3.5f}, {2.0f, 1.8f, 2.0f}, alternate ? Swatch::LeafLight : Swatch::LeafGreen);
  if (alternate) {
    // A garage with a flat roof beside the house and a drive to the street.
    const float gx0 = side > 0 ? -9.2f : 4.0f;
    const Rect garage{gx0, -6, gx0 + 5.0f, 0};
    m.box({garage.x0, kLotY, garage.z0}, {garage.x1, kLotY + 2.8f, garage.z1}, look.wall, Swatch::RoofTar);
    // The door stands 0.02 in front of the garage wall, because two faces in the same plane would
    // flicker. Its ends run from high x to low x, as the front edge does in outline().
    m.wall({garage.x1 - 0.5f, garage.z1 + 0.02f}, {garage.x0 + 0.5f, garage.z1 + 0.02f}, kLotY, kLotY + 2.2f,
           Swatch::MetalDark);
    // Raised by 0.02 so that it does not share a plane with the grass.
    m.floor_rect({garage.x0 + 0.5f, garage.z1, garage.x1 - 0.5f, 8.9f}, kLotY + 0.02f, Swatch::Gravel);
  }
  return m;
}

namespace {

// Full-height fins standing proud of a wall every `step` metres, and at the
// corners: they give offices their vertical rhythm for a few faces each.
void fins(MeshBuilder& m, const Rect& r, float y0, float y1, float step, Swatch s) {
  const float d = 0.35f, w = 0.25f;
  // The small allowance lets the fin at x1 through when repeated adding lands just above it, as
  // three steps of 16 / 3 from -8 may. The step must be above zero, and the far corner gets its
  // fin when the width is a whole number of steps.
  for (float x = r.x0; x <= r.x1 + 1e-3f; x += step) {
    m.box({x - w, y0, r.z1}, {x + w, y1, r.z1 + d}, s, s);
    m.box({x - w, y0, r.z0 - d}, {x + w, y1, r.z0}, s, s);
  }
  // Leaves out both ends, where the fins of the front and back already mark the corners.
  for (float z = r.z0 + step; z < r.z1 - 1e-3f; z += step) {
    m.box({r.x1, y0, z - w}, {r.x1 + d, y1, z + w}, s, s);
    m.box({r.x0 - d, y0, z - w}, {r.x0, y1, z + w}, s, s);
  }
}

}  // namespace

MeshBuilder midtown_building(int variant) {
  MeshBuilder m;
  lot(m, Swatch::Pavement, 0, 0, Swatch::Pavement);
  FacadeStyle style;
  // Wall heights below are written out as floors times this 3.5: 28 for 8 floors, 31.5 for 9 and
  // 35 for 10. A new value here means new numbers there, or roofs and fins part from the walls.
  style.floor_height = 3.5f;
  style.lit = Swatch::WindowLitCool;
  style.ground = GroundFloor::Lobby;
  style.seed = 300 + static_cast<uint32_t>(variant);
  style.lit_share = 0.45f;
  style.ribbon = true;
  style.ribbon_margin = 0;
  style.ribbon_segment = 4.0f;
  switch (variant) {
    case 0: {
      // Pale concrete bands and dark glass.
      style.wall = Swatch::ConcreteLight;
      style.window_height = 2.0f;
      const Rect body{-8.5f, -8, 8.5f, 7};
      const auto o = outline(body);
      facades(m, o, kLotY, 8, style);
      // The step equals the width of the body, so front and back have fins at the corners alone.
      // The sides are 15 deep, less than one step, and get none.
      fins(m, body, kLotY, kLotY + 28, 17.0f, Swatch::ConcreteGrey);
      flat_roof(m, body, kLotY + 28, Swatch::ConcreteGrey, Swatch::RoofGravel);
      rooftop_box(m, {-3, kLotY + 28.6f, -2}, {5, 2.2f, 4}, Swatch::ConcreteGrey);
      break;
    }
    case 1: {
      // Beige stone with fins every four metres.
      style.wall = Swatch::ConcreteBeige;
      style.window_height = 2.1f;
      const Rect body{-8, -8, 8, 7};
      const auto o = outline(body);
      facades(m, o, kLotY, 10, style);
      // Starts one floor up, which keeps the lobby clear. A step of 16 / 3 divides the front into
      // three equal bays with a fin at both corners.
      fins(m, body, kLotY + 3.5f, kLotY + 35, 16.0f / 3, Swatch::Stone);
      flat_roof(m, body, kLotY + 35, Swatch::Stone, Swatch::RoofGravel);
      // The mast's foot at 35.6 is the top of the roof slab.
      m.box({-0.15f, kLotY + 35.6f, -0.15f}, {0.15f, kLotY + 42, 0.15f}, Swatch::MetalDark);
      break;
    }
    case 2: {
      // A two-floor podium with a slimmer slab on top.
      style.wall = Swatch::ConcreteGrey;
      const Rect podium{-9, -9, 9, 8};
      const auto po = outline(podium);
      FacadeStyle ps = style;
      ps.window_height = 2.4f;
      ps.ribbon_segment = 6.0f;
      facades(m, po, kLotY, 2, ps);
      flat_roof(m, podium, kLotY + 7, Swatch::ConcreteLight, Swatch::RoofGravel);
      // Changed after ps was copied, so the podium keeps its lobby while the slab, which starts on
      // a roof, gets plain windows.
      style.ground = GroundFloor::Windows;
      style.window_height = 2.2f;
      style.ribbon_segment = 3.5f;
      const Rect slab{-7, -7, 7, 5};
      const auto so = outline(slab);
      // Two podium floors make 7 and the podium's roof slab 0.6, so these walls start at 7.6.
      facades(m, so, kLotY + 7.6f, 10, style);
      flat_roof(m, slab, kLotY + 7.6f + 35, Swatch::ConcreteLight, Swatch::RoofTar);
      break;
    }
    // Variant 3 and any other value without a case of its own land here, though the seed still
    // follows the variant.
    default: {
      // Slate fins over blue glass, a stepped crown.
      style.wall = Swatch::Slate;
      style.window = Swatch::GlassBlue;
      style.lit = Swatch::GlassBlueLit;
      style.window_height = 2.6f;
      const Rect body{-8, -8, 8, 7.5f};
      const auto o = outline(body);
      facades(m, o, kLotY, 9, style);
      fins(m, body, kLotY, kLotY + 31.5f, 4.0f, Swatch::Slate);
      flat_roof(m, body, kLotY + 31.5f, Swatch::Slate, Swatch::RoofGravel);
      // The crown's foot at 32.1 is the wall height of 31.5 plus the 0.6 slab.
      m.box({-5, kLotY + 32.1f, -5}, {5, kLotY + 35, 4.5f}, Swatch::Slate, Swatch::RoofTar);
      break;
    }
  }
  return m;
}

namespace {

// One stage of a tower: an outline and its floors of glass bands.
struct Tier {
  std::vector<glm::vec2> outline;
  int floors;
};

// hx and hz are half sizes and cz moves the middle along z: (5.5, 8, -0.5) is 11 wide and runs
// from z -8.5 to 7.5.
std::vector<glm::vec2> rect_tier(float hx, float hz, float cz = 0) {
  return {{-hx, cz - hz}, {hx, cz - hz}, {hx, cz + hz}, {-hx, cz + hz}};
}

// r is the distance to the corners, so the flat sides lie nearer. For 8 sides a turn of 0.3927 is
// half a step and makes flat sides face along x and z; with r 8.5 these are about 7.85 from the
// middle.
std::vector<glm::vec2> poly_tier(float r, int sides, float turn = 0.0f) {
  std::vector<glm::vec2> p;
  for (int i = 0; i < sides; ++i) {
    const float a = turn + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// A rectangle with its corners cut off.
std::vector<glm::vec2> chamfer_tier(float hx, float hz, float c) {
  // c has to be smaller than hx and hz, or the corners would cross. With (8, 8, 2.5) the front is
  // 16 - 5 = 11 long.
  return {{-hx + c, -hz}, {hx - c, -hz}, {hx, -hz + c}, {hx, hz - c},
          {hx - c, hz},   {-hx + c, hz}, {-hx, hz - c}, {-hx, -hz + c}};
}

// Caps a tier with its own outline, without the overhang of flat_roof, and gives the next tier a
// floor to stand on.
void slab_on(MeshBuilder& m, const std::vector<glm::vec2>& o, float y, float h, Swatch side, Swatch top) {
  m.prism(o, y, y + h, side, top);
}

}  // namespace

MeshBuilder downtown_tower(int variant) {
  struct Look {
    Swatch frame;
    Swatch glass;
    Swatch lit;
  };
  static constexpr std::array<Look, 4> kLooks = {{
      {Swatch::SteelLight, Swatch::GlassTeal, Swatch::GlassTealLit},
      {Swatch::SteelDark, Swatch::GlassBlue, Swatch::GlassBlueLit},
      {Swatch::SteelLight, Swatch::GlassDark, Swatch::GlassDarkLit},
      {Swatch::Stone, Swatch::GlassBlue, Swatch::GlassBlueLit},
  }};
  // Colours repeat every four variants while tiers and crown follow the variant itself, so 1, 5
  // and 9 share their glass but not their shape.
  const Look& look = kLooks[static_cast<size_t>(variant) % kLooks.size()];
  // Listed from the ground up. In the shapes below each upper tier stays inside the one beneath
  // it, so no wall hangs over the roof below.
  std::vector<Tier> tiers;
  enum class Crown { Flat, Spire, Pyramid, Helipad, Antennas };
  Crown crown = Crown::Flat;
  switch (variant) {
    case 0:
      tiers = {{rect_tier(8, 8), 16}, {rect_tier(6.5f, 6.5f), 8}};
      crown = Crown::Antennas;
      break;
    case 1:
      tiers = {{rect_tier(7.5f, 7.5f), 30}};
      crown = Crown::Helipad;
      break;
    case 2:
      tiers = {{poly_tier(8.5f, 8, 0.3927f), 22}};
      crown = Crown::Spire;
      break;
    case 3:
      tiers = {{rect_tier(8.5f, 7), 12}, {rect_tier(6.5f, 5.5f), 10}, {rect_tier(4.5f, 4), 8}};
      crown = Crown::Spire;
      break;
    case 4:
      tiers = {{chamfer_tier(8, 8, 2.5f), 24}};
      crown = Crown::Pyramid;
      break;
    case 5:
      tiers = {{rect_tier(8.5f, 6), 18}};
      crown = Crown::Flat;
      break;
    case 6:
      tiers = {{poly_tier(7.5f, 6, 0.5236f), 26}};
      crown = Crown::Antennas;
      break;
    case 7:
      tiers = {{rect_tier(8, 8), 10}, {chamfer_tier(6.5f, 6.5f, 2), 18}};
      crown = Crown::Pyramid;
      break;
    case 8:
      tiers = {{rect_tier(7, 8.5f), 34}};
      crown = Crown::Helipad;
      break;
    case 9:
      tiers = {{rect_tier(8.5f, 8.5f), 8}, {rect_tier(5.5f, 8, -0.5f), 22}};
      crown = Crown::Flat;
      break;
    case 10:
      tiers = {{poly_tier(8, 8, 0.3927f), 14}, {poly_tier(6, 8, 0.3927f), 10}};
      crown = Crown::Spire;
      break;
    case 11:
      tiers = {{chamfer_tier(8.5f, 7.5f, 1.5f), 20}, {chamfer_tier(6, 5.5f, 1.5f), 6}};
      crown = Crown::Antennas;
      break;
    // Variant 12 and any value without a case of its own get this three-step tower.
    default:
      tiers = {{rect_tier(8, 8), 12}, {rect_tier(7, 7), 12}, {rect_tier(5.5f, 5.5f), 12}};
      crown = Crown::Pyramid;
      break;
  }

  MeshBuilder m;
  lot(m, Swatch::PavementDark, 0, 0, Swatch::Pavement);
  // A stone plinth with a lit lobby along the street.
  const Rect plinth{-9.2f, -9.2f, 9.2f, 9.0f};
  FacadeStyle ps;
  ps.wall = Swatch::Stone;
  ps.floor_height = 5.0f;
  ps.ground = GroundFloor::Lobby;
  ps.lit = Swatch::ShopLit;
  ps.seed = 400 + static_cast<uint32_t>(variant);
  const auto po = outline(plinth);
  facades(m, po, kLotY, 1, ps);
  // Carries the current height from here up to the crown. The 5.0 repeats ps.floor_height, so the
  // two have to change together.
  float y = kLotY + 5.0f;
  // outline() returns an array and slab_on takes a vector, hence the copy.
  slab_on(m, std::vector<glm::vec2>(po.begin(), po.end()), y, 0.5f, look.frame, Swatch::RoofGravel);
  y += 0.5f;

  FacadeStyle style;
  style.wall = look.frame;
  style.window = look.glass;
  style.lit = look.lit;
  style.ribbon = true;
  style.ribbon_segment = 100.0f;  // one band per floor and wall, lit as a whole office floor
  style.ribbon_margin = 0;
  style.floor_height = 3.8f;
  style.window_height = 3.0f;
  style.lit_share = 0.5f;
  for (size_t t = 0; t < tiers.size(); ++t) {
    // Steps of 7 per variant leave room for seven tiers before two towers would share a seed; the
    // tallest stack above has three.
    style.seed = 410 + static_cast<uint32_t>(variant * 7 + static_cast<int>(t));
    facades(m, tiers[t].outline, y, tiers[t].floors, style);
    // Raised only after facades has used y as the base of the walls. For variant 1 the roof ends
    // at 5.5 + 30 * 3.8 + 0.6 = 120.1 above kLotY.
    y += static_cast<float>(tiers[t].floors) * style.floor_height;
    slab_on(m, tiers[t].outline, y, 0.6f, look.frame, Swatch::RoofTar);
    y += 0.6f;
  }
  // Relies on tiers not being empty, which holds because each case above, the default too, fills
  // it.
  const auto& top = tiers.back().outline;
  switch (crown) {
    case Crown::Flat:
      rooftop_box(m, {0, y, 0}, {6, 3, 5}, look.frame);
      break;
    case Crown::Spire:
      m.frustum({0, y, 0}, 2.5f, 1.2f, 4, 6, look.frame, look.frame);
      // The needle starts on top of the frustum, which is 4 high, and ends at y + 22.
      m.cone({0, y + 4, 0}, 0.6f, 18, 6, Swatch::SteelLight);
      break;
    case Crown::Pyramid: {
      float r = 0;
      // Finds the outline's farthest reach along either axis; p.y is the z direction here. Variant
      // 4 has r 8, which gives a cone of radius 7.2 and height 9.6.
      for (const auto& p : top) r = std::max(r, std::max(std::abs(p.x), std::abs(p.y)));
      // A tier with four corners gets a four-sided pyramid; any other outline gets eight sides.
      m.cone({0, y, 0}, r * 0.9f, r * 1.2f, static_cast<int>(top.size()) == 4 ? 4 : 8, look.glass);
      break;
    }
    case Crown::Helipad:
      m.cylinder({0, y, 0}, 5.0f, 0.8f, 10, Swatch::SteelDark, Swatch::LaneYellow);
      break;
    case Crown::Antennas:
      rooftop_box(m, {0, y, 0}, {7, 2.5f, 6}, look.frame);
      // The masts start on the roof of the box, 2.5 above y, and rise 11.5 from there.
      for (float x : {-2.0f, 2.0f}) m.box({x - 0.15f, y + 2.5f, -0.15f}, {x + 0.15f, y + 14, 0.15f}, Swatch::MetalDark);
      break;
  }
  return m;
}

MeshBuilder double_wide() {
  // A long mansion block over both cells (z from -10 to 30), shops on the
  // ground floor of both long sides since either may face a road.
  MeshBuilder m;
  // Painted here because lot() covers one cell, and this ground is 20 by 40.
  FlatPainter ground;
  ground.paint({-10, -10, 10, 30}, Swatch::PavementDark);
  ground.emit(m, kLotY);
  const Rect body{-7.5f, -8.5f, 7.5f, 28.5f};
  FacadeStyle style;
  style.wall = Swatch::BrickSand;
  style.window_width = 2.0f;
  style.pier = 2.2f;
  style.seed = 600;
  const auto o = outline(body);
  facades(m, o, kLotY, 4, style);
  // 12.8 over four floors is 3.2 each and must match the floor height the style is left with. The
  // 13.4 below adds the roof slab's 0.6.
  flat_roof(m, body, kLotY + 12.8f, Swatch::Cornice, Swatch::RoofTar);
  for (float z : {0.0f, 10.0f, 20.0f}) rooftop_box(m, {0, kLotY + 13.4f, z}, {4, 2.0f, 3}, Swatch::BrickBrown);
  awning(m, body.x0 + 1, body.x1 - 1, body.z1, kLotY + 2.7f, Swatch::Awning);
  // The second awning is described as if it faced positive z and is then turned half round about
  // the middle of both cells. Its z of 18.5 lands at 10 - 18.5 = -8.5, the rear wall of the body.
  m.set_transform(place({0, 0, 10}, 180));
  awning(m, -6.5f, 6.5f, 18.5f, kLotY + 2.7f, Swatch::AwningBlue);
  // Ends the half turn, so that geometry added after this point would not be turned as well.
  m.reset_transform();
  return m;
}

}  // namespace artgen
