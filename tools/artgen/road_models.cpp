/*
 * Builds road tiles in two steps: an index becomes a set of openings and marking flags, and that
 * description becomes a mesh. The cell is split into 3 x 3 blocks, and one test for carriageway
 * decides where asphalt lies, where raised pavement or verge goes and which edges get a kerb. Flat
 * surfaces are collected in painters, where a later rectangle replaces what it covers, so painting
 * order decides what is seen, and a painter is emitted once it is complete. Walls, barrier and
 * plants go straight into the mesh.
 */
#include "tools/artgen/road_models.h"

#include <array>
#include <cassert>

namespace artgen {

namespace {

// The four grid lines that bound three blocks along either axis. block() reads entry i + 1, so its
// indices must stay within 0 to 2.
constexpr std::array<float, 4> kCuts = {-kCellHalf, -kCarriagewayHalf, kCarriagewayHalf, kCellHalf};

Rect block(int i, int j) { return {kCuts[i], kCuts[j], kCuts[i + 1], kCuts[j + 1]}; }

// The 3 x 3 blocks of a cell (column i west to east, row j south to north):
// the middle is always carriageway, an edge-middle block when that side opens.
bool is_road_block(const RoadPiece& p, int i, int j) {
  if (i == 1 && j == 1) return true;
  if (i == 1 && j == 2) return p.openings & kNorth;
  if (i == 1 && j == 0) return p.openings & kSouth;
  if (i == 2 && j == 1) return p.openings & kEast;
  if (i == 0 && j == 1) return p.openings & kWest;
  return false;
}

constexpr float kLine = 0.15f;  // painted line width
constexpr float kDash = 2.5f;   // dashes every 5 m, so neighbouring cells continue the rhythm

// Centre-line dashes along z between z0 and z1 (cut to whole dashes of the
// 5 m rhythm that lie inside).
void dashes_along_z(FlatPainter& road, float z0, float z1) {
  // Dashes are centred at -7.5, -2.5, 2.5 and 7.5. One that crosses a limit is shortened, not
  // dropped: with z1 = 3, the dash from 1.25 to 3.75 ends at 3, while the one starting at 6.25
  // comes out with b below a and is skipped.
  for (float c = -7.5f; c <= 7.5f; c += 5.0f) {
    const float a = std::max(c - kDash / 2, z0);
    const float b = std::min(c + kDash / 2, z1);
    if (b > a) road.paint_over({-kLine / 2, a, kLine / 2, b}, Swatch::LaneWhite);
  }
}

void dashes_along_x(FlatPainter& road, float x0, float x1) {
  for (float c = -7.5f; c <= 7.5f; c += 5.0f) {
    const float a = std::max(c - kDash / 2, x0);
    const float b = std::min(c + kDash / 2, x1);
    if (b > a) road.paint_over({a, -kLine / 2, b, kLine / 2}, Swatch::LaneWhite);
  }
}

// Stripes parallel to the traffic, across the whole carriageway.
void zebra(FlatPainter& road, float z0, float z1) {
  // Gives eleven stripes 0.6 m wide, the first from -6.3 and the last ending at 6.3, so the
  // crossing is symmetric. The limit of 6.4 lies well away from any step, so rounding can't change
  // the count. The middle stripe, -0.3 to 0.3, covers the centre-line dash beneath it.
  for (float x = -6.3f; x < 6.4f; x += 1.2f) road.paint_over({x, z0, x + 0.6f, z1}, Swatch::LaneWhite);
}

// The asphalt must come first, because paint_over marks only what is already painted. Crossings
// come after lanes and lines so that their stripes stay on top.
void paint_road(const RoadPiece& p, FlatPainter& road) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (is_road_block(p, i, j)) road.paint(block(i, j), Swatch::Asphalt);
    }
  }
  // True for T-junctions and crossroads that open both ways as well, whereas straight requires
  // exactly these two openings. Lane, parking and edge-line flags have no effect unless this
  // holds.
  const bool north_south = (p.openings & (kNorth | kSouth)) == (kNorth | kSouth);
  const bool straight = p.openings == (kNorth | kSouth);
  const float k = kCarriagewayHalf;
  // Lengthwise markings run to the cell border on an open side and stop at the edge of the middle
  // block on a closed one.
  const float zs = (p.openings & kSouth) ? -kCellHalf : -k;
  const float zn = (p.openings & kNorth) ? kCellHalf : k;

  if (straight || p.openings == kSouth) {
    dashes_along_z(road, zs, p.openings == kSouth ? 3.0f : zn);
  } else {
    // Junctions and corners: dashes only on their short arms.
    if (p.openings & kSouth) dashes_along_z(road, -kCellHalf, -k);
    if (p.openings & kNorth) dashes_along_z(road, k, kCellHalf);
    if (p.openings & kWest) dashes_along_x(road, -kCellHalf, -k);
    if (p.openings & kEast) dashes_along_x(road, k, kCellHalf);
  }
  if (north_south && p.bike_lanes) {
    for (float side : {-1.0f, 1.0f}) {
      // On the negative side the outer edge has the smaller x, so min and max put each rectangle's
      // corners back in ascending order.
      const float inner = 5.4f * side, outer = k * side;
      road.paint_over({std::min(inner, outer), zs, std::max(inner, outer), zn}, Swatch::BikeLane);
      road.paint_over({std::min(5.25f * side, inner), zs, std::max(5.25f * side, inner), zn}, Swatch::LaneWhite);
    }
  }
  if (north_south && p.parking) {
    for (float side : {-1.0f, 1.0f}) {
      road.paint_over({std::min(4.85f * side, 5.0f * side), zs, std::max(4.85f * side, 5.0f * side), zn},
                      Swatch::LaneWhite);
      road.paint_over({std::min(5.0f * side, k * side), zs, std::max(5.0f * side, k * side), zn}, Swatch::AsphaltDark);
      // The dividers follow the dark bay surface, which would otherwise cover them. They are 5 m
      // apart, one bay length.
      for (float z = -7.5f; z <= 7.5f; z += 5.0f) {
        road.paint_over(
            {std::min(5.0f * side, k * side), z - kLine / 2, std::max(5.0f * side, k * side), z + kLine / 2},
            Swatch::LaneWhite);
      }
    }
  }
  if (north_south && p.edge_lines) {
    for (float side : {-1.0f, 1.0f}) {
      road.paint_over({std::min(6.3f * side, 6.45f * side), zs, std::max(6.3f * side, 6.45f * side), zn},
                      Swatch::LaneWhite);
    }
  }
  if (p.zebra_south) zebra(road, -9.6f, -6.8f);
  if (p.zebra_north) zebra(road, 6.8f, 9.6f);
  if (p.box_junction) {
    const float b = 5.6f;
    // Four strips 0.3 m wide outline the box; they overlap at the corners, where the later one
    // simply replaces the same yellow.
    road.paint_over({-b, -b, b, -b + kLine * 2}, Swatch::LaneYellow);
    road.paint_over({-b, b - kLine * 2, b, b}, Swatch::LaneYellow);
    road.paint_over({-b, -b, -b + kLine * 2, b}, Swatch::LaneYellow);
    road.paint_over({b - kLine * 2, -b, b, b}, Swatch::LaneYellow);
  }
  if (p.openings == kSouth && !p.border_end) {
    // The closed end: a stop bar where the street ends.
    road.paint_over({-6.4f, 5.6f, 6.4f, 6.0f}, Swatch::LaneWhite);
  }
}

void barrier(MeshBuilder& m, float z) {
  // Posts and a striped board across the carriageway.
  for (float x : {-6.2f, -2.1f, 2.1f, 6.2f})
    m.box({x - 0.08f, kRoadY, z - 0.08f}, {x + 0.08f, 1.2f, z + 0.08f}, Swatch::MetalDark);
  float x = -6.6f;
  bool red = true;
  while (x < 6.6f) {
    // Panels are 1.1 m wide in alternating colours. The cap keeps the last one from passing 6.6
    // and brings x to the limit, which ends the loop.
    const float w = std::min(1.1f, 6.6f - x);
    m.box({x, 0.75f, z - 0.12f}, {x + w, 1.1f, z - 0.08f}, red ? Swatch::BarrierRed : Swatch::BarrierWhite);
    red = !red;
    x += w;
  }
}

}  // namespace

MeshBuilder road_piece(const RoadPiece& p) {
  MeshBuilder m;
  FlatPainter road;
  paint_road(p, road);
  road.emit(m, kRoadY);

  FlatPainter pavement;
  FlatPainter verge;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (is_road_block(p, i, j)) continue;
      const Rect r = block(i, j);
      // At a city border the whole north row turns to grass; the dead end opens only south, so
      // none of that row is carriageway.
      const bool grass = p.border_end && j == 2;
      (grass ? verge : pavement).paint(r, grass ? Swatch::Grass : Swatch::Pavement);
      // Kerbs toward every neighbouring carriageway block.
      const std::array<std::pair<Side, std::array<int, 2>>, 4> around = {
          {{Side::North, {i, j + 1}}, {Side::East, {i + 1, j}}, {Side::South, {i, j - 1}}, {Side::West, {i - 1, j}}}};
      for (const auto& [side, at] : around) {
        const int ni = at[0], nj = at[1];
        // This test must come before the road test: is_road_block returns false outside the grid,
        // and the border would then get no skirt.
        if (ni < 0 || ni > 2 || nj < 0 || nj > 2) {
          // The cell border: a skirt down to the ground so that a lower
          // neighbour never shows a gap under the pavement.
          m.side_wall(r, side, 0.0f, kPavementY, grass ? Swatch::Soil : Swatch::PavementDark);
          continue;
        }
        if (!is_road_block(p, ni, nj)) continue;
        m.side_wall(r, side, kRoadY, kPavementY, Swatch::Kerb);
        // The kerb stone's top edge.
        const float w = 0.3f;
        // Starts as the whole block and is narrowed to a 0.3 m strip along the side facing the
        // road. It is painted after the block, so it replaces that part of the surface and lies
        // flush with it.
        Rect edge = r;
        switch (side) {
          case Side::North:
            edge.z0 = r.z1 - w;
            break;
          case Side::East:
            edge.x0 = r.x1 - w;
            break;
          case Side::South:
            edge.z1 = r.z0 + w;
            break;
          case Side::West:
            edge.x1 = r.x0 + w;
            break;
        }
        (grass ? verge : pavement).paint(edge, Swatch::Kerb);
      }
    }
  }
  pavement.emit(m, kPavementY);
  verge.emit(m, kPavementY);

  if (p.border_end) {
    barrier(m, 6.6f);
    m.ball({-3.5f, kPavementY, 8.6f}, {1.2f, 0.9f, 1.0f}, Swatch::Hedge, true);
    m.ball({0.5f, kPavementY, 8.8f}, {1.0f, 0.7f, 0.9f}, Swatch::LeafDark, true);
    m.ball({4.0f, kPavementY, 8.5f}, {1.3f, 1.0f, 1.1f}, Swatch::Hedge, true);
  }
  if (p.island) {
    // The height is chosen so that the top ends at kPavementY + 0.1, where the bush's flat
    // underside rests.
    m.cylinder({0, kRoadY, 0}, 2.6f, kPavementY - kRoadY + 0.1f, 8, Swatch::Kerb, Swatch::Grass);
    m.ball({0, kPavementY + 0.1f, 0}, {1.4f, 1.1f, 1.4f}, Swatch::Hedge, true);
  }
  return m;
}

// Fallback indices share a case with the regular piece: 2 with 15, 3 with 20, 4 with 21. An
// unknown index stops at the assert; with asserts disabled it yields a default RoadPiece.
RoadPiece road_piece_for_index(int index) {
  RoadPiece p;
  switch (index) {
    case 10:
      p.island = true;
      break;
    case 11:
      p.openings = kSouth;
      break;
    case 49:
      p.openings = kSouth;
      p.border_end = true;
      break;
    // A one-cell straight between two junctions: crossings at both ends.
    case 12:
      p.openings = kNorth | kSouth;
      p.bike_lanes = true;
      p.zebra_south = p.zebra_north = true;
      break;
    case 13:
      p.openings = kSouth | kWest;
      break;
    case 14:
      p.openings = kNorth | kSouth | kWest;
      break;
    case 15:
    case 2:
      p.openings = kNorth | kEast | kSouth | kWest;
      p.box_junction = true;
      break;
    case 20:
    case 3:
      p.openings = kNorth | kSouth;
      p.bike_lanes = true;
      break;
    case 21:
    // Bays are painted along z only, so this piece opens north and south as well.
    case 4:
      p.openings = kNorth | kSouth;
      p.parking = true;
      break;
    // Transitions: the run continues north, the junction lies south.
    case 22:
      p.openings = kNorth | kSouth;
      p.bike_lanes = true;
      p.zebra_south = true;
      break;
    case 23:
      p.openings = kNorth | kSouth;
      p.edge_lines = true;
      p.zebra_south = true;
      break;
    default:
      assert(false && "not a road mesh index");
      break;
  }
  return p;
}

}  // namespace artgen
