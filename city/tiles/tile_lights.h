// The city's glow overlay: the lit parts of every tile (windows, lamps)
// merged into one object per chunk of cells under the tile container, drawn
// with the table's transparent lights material. Built once per generation,
// after the tiles; main thread.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

class WorldTile;
struct TileMeshTable;

// Adds the overlay objects under `container` for `tiles` (entries may be
// empty), chunkCells x chunkCells cells each; `width` is the grid's width in
// cells. Returns the number of objects made.
int BuildLightOverlay(engine::GameObject& container, const std::vector<engine::Ref<WorldTile>>& tiles, int width,
                      const TileMeshTable& table, int chunkCells = 16);
