// Writes a model of named parts as binary glTF: one node per part (with its
// own mesh when it has faces), and for a skinned model the joints as nodes,
// the body as a skinned mesh (JOINTS_0 / WEIGHTS_0, inverse bind matrices, a
// primitive per material slot) and every clip as an animation. Any thread.
#pragma once

#include <filesystem>
#include <string>

#include "tools/artgen/glb_writer.h"
#include "tools/artgen/part_model.h"

namespace artgen {

// False (with `error` set) when the file cannot be written or the model is empty.
bool write_part_glb(const std::filesystem::path& path, const std::string& name, const PartModel& model,
                    WrittenModel& out, std::string& error);

}  // namespace artgen
