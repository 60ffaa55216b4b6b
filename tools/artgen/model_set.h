// The list of every model the tool writes: file name, role, mesh index and
// the code that builds it. Read by the tool's main and its tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/mesh_builder.h"

namespace artgen {

struct ModelSpec {
  std::string name;         // file name without ".glb"
  std::string role;         // "tile" or what a prop is for
  int index = -1;           // the mesh index of a tile, -1 otherwise
  std::string description;  // one line for the manifest and the docs
  std::function<MeshBuilder()> build;
};

// Every model, tiles 1 .. 59 first, in a fixed order.
std::vector<ModelSpec> model_set();

// Triangle budgets: a tile model, a downtown tower, anything else.
inline constexpr size_t kTileBudget = 600;
inline constexpr size_t kTowerBudget = 1200;
inline constexpr size_t kPropBudget = 300;

bool is_downtown_index(int index);
size_t triangle_budget(const ModelSpec& recipe);

}  // namespace artgen
