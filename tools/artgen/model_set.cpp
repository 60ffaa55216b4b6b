/*
 * Assembles the catalogue of everything the tool can build, numbered tiles first and then props.
 * Each entry pairs its texts with a callable, so making the list creates no geometry; a mesh is
 * built when a caller invokes that entry's build. Road tiles go through road_piece_for_index,
 * which turns the number into a layout, while the others bind a variant or name a builder function
 * directly. The index also decides which triangle budget an entry gets.
 */
#include "tools/artgen/model_set.h"

#include "tools/artgen/building_models.h"
#include "tools/artgen/ground_models.h"
#include "tools/artgen/prop_models.h"
#include "tools/artgen/road_models.h"

namespace artgen {

namespace {

// The name is derived from the index, so 24 gives tile_24, and a repeated index would give two
// entries the same file name.
ModelSpec tile(int index, std::string description, std::function<MeshBuilder()> build) {
  return {"tile_" + std::to_string(index), "tile", index, std::move(description), std::move(build)};
}

// The layout is looked up when build runs, so an index that road_piece_for_index doesn't know goes
// unnoticed until then. The index is captured by value because the closure outlives this call.
ModelSpec road(int index, std::string description) {
  return tile(index, std::move(description), [index] { return road_piece(road_piece_for_index(index)); });
}

}  // namespace

// Tiles are appended in index order without gaps, so tile n sits at position n - 1. Some indices
// share a model: 1, 7 and 9 all build uptown_building(0), 45 matches 47, and 52 matches 53.
std::vector<ModelSpec> model_set() {
  std::vector<ModelSpec> set;
  set.push_back(tile(1, "uptown brick block, plain", [] { return uptown_building(0); }));
  set.push_back(road(2, "crossroads (fallback for the intersection code)"));
  set.push_back(road(3, "straight with bike lanes (fallback for the main-road code)"));
  set.push_back(road(4, "straight with parking bays (fallback for the side-street code)"));
  set.push_back(tile(5, "square, plain: paved plaza with a fountain (2 x 2 cells)", square_plaza));
  set.push_back(tile(6, "double-wide brick block over its cell and the one north of it", double_wide));
  set.push_back(tile(7, "uptown brick block, plain", [] { return uptown_building(0); }));
  set.push_back(tile(8, "parking lot, entrance toward the road", parking_lot));
  set.push_back(tile(9, "uptown brick block (fallback for the reserved code)", [] { return uptown_building(0); }));
  set.push_back(road(10, "isolated road: a patch of asphalt with a planted island"));
  set.push_back(road(11, "dead end, open to the south"));
  set.push_back(road(12, "straight between two junctions: bike lanes, crossings at both ends"));
  set.push_back(road(13, "corner joining south and west"));
  set.push_back(road(14, "T-junction open to north, south and west"));
  set.push_back(road(15, "crossroads with a yellow box"));
  set.push_back(tile(16, "uptown: three floors of sand brick over shops", [] { return uptown_building(1); }));
  set.push_back(tile(17, "uptown: five floors of brown brick, water tower", [] { return uptown_building(2); }));
  set.push_back(tile(18, "uptown: L-shaped block over shops", [] { return uptown_building(3); }));
  set.push_back(tile(19, "uptown: six floors of stone, penthouse", [] { return uptown_building(4); }));
  set.push_back(road(20, "straight inside a north-south run, bike lanes"));
  set.push_back(road(21, "straight inside an east-west run, parking bays"));
  set.push_back(road(22, "transition with bike lanes: run to the north, crossing to the south"));
  set.push_back(road(23, "transition without bike lanes: run to the north, crossing to the south"));
  // v is captured by value, since a reference would dangle after the loop. Builders count variants
  // from 0 and the text from 1: v = 2 gives tile 26, "house 3".
  for (int v = 0; v < 4; ++v) {
    set.push_back(
        tile(24 + v, "neighbourhood house " + std::to_string(v + 1), [v] { return neighbourhood_house(v, false); }));
  }
  for (int v = 0; v < 4; ++v) {
    set.push_back(tile(28 + v, "midtown office " + std::to_string(v + 1), [v] { return midtown_building(v); }));
  }
  // Thirteen towers fill 32 to 44. is_downtown_index repeats that range by hand, so the two must
  // change together.
  for (int v = 0; v < 13; ++v) {
    set.push_back(tile(32 + v, "downtown tower " + std::to_string(v + 1), [v] { return downtown_tower(v); }));
  }
  set.push_back(tile(45, "woodland A, some trees (fallback)", [] { return woodland(false, 2); }));
  set.push_back(tile(46, "woodland A (broadleaf), few trees", [] { return woodland(false, 1); }));
  set.push_back(tile(47, "woodland A (broadleaf), some trees", [] { return woodland(false, 2); }));
  set.push_back(tile(48, "woodland A (broadleaf), many trees", [] { return woodland(false, 3); }));
  set.push_back(road(49, "dead end at the city border: barrier and grass verge"));
  set.push_back(tile(50, "square, second variant: park with a pavilion (2 x 2 cells)", square_park));
  set.push_back(tile(51, "square park (fallback)", square_park));
  set.push_back(tile(52, "woodland B, few trees (fallback)", [] { return woodland(true, 1); }));
  set.push_back(tile(53, "woodland B (conifers), few trees", [] { return woodland(true, 1); }));
  set.push_back(tile(54, "woodland B (conifers), some trees", [] { return woodland(true, 2); }));
  set.push_back(tile(55, "woodland B (conifers), many trees", [] { return woodland(true, 3); }));
  // The variants of tiles 24 to 27 with the second argument true, each 32 above its counterpart:
  // 57 pairs with 25.
  for (int v = 0; v < 4; ++v) {
    set.push_back(tile(56 + v, "neighbourhood house " + std::to_string(v + 1) + ", checkerboard alternate",
                       [v] { return neighbourhood_house(v, true); }));
  }
  // Props skip tile() to give their own name and role; -1 keeps them out of the tile numbering.
  set.push_back({"ground", "ground", -1, "a 20 m cell of grass at y = 0", ground});
  set.push_back({"water", "water", -1, "a 20 m cell of water, edges at y = -0.3", water});
  set.push_back({"street_light", "street_light", -1, "6 m lamp post, the lamp toward +z", street_light});
  set.push_back({"bench", "bench", -1, "park bench facing +z", bench});
  set.push_back({"bin", "bin", -1, "litter bin", bin});
  set.push_back({"hydrant", "hydrant", -1, "fire hydrant", hydrant});
  set.push_back({"tree", "tree", -1, "broadleaf tree", tree});
  set.push_back({"cloud", "cloud", -1, "flat-bottomed cloud puffs, bottom at y = 0", cloud});
  return set;
}

bool is_downtown_index(int index) { return index >= 32 && index <= 44; }

// Only the index counts here: tile 40 gets 1200 triangles, tile 24 gets 600.
size_t triangle_budget(const ModelSpec& recipe) { return is_downtown_index(recipe.index) ? kTowerBudget : kTileBudget; }

}  // namespace artgen
