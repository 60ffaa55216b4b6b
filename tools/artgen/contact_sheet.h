// Draws every model of the set into one picture with a small software
// rasteriser (z-buffered, flat-shaded, palette colours), so the art can be
// looked at without the game's renderer. Used by the tool; any thread.
#pragma once

#include <filesystem>

#include "engine/assets/image_io.h"
#include "tools/artgen/mesh_builder.h"

namespace artgen {

// One model seen from the front-right and above, fitted into a width x height
// picture on a sky-coloured background; at night only the emission lights it.
engine::Image render_model(const MeshBuilder& mesh, int width, int height, bool night);

// A street through the four districts by day and by night, then all models in
// a grid, each labelled with its file name; false when the file cannot be
// written.
bool write_contact_sheet(const std::filesystem::path& file);

}  // namespace artgen
