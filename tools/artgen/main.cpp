// artgen: builds the city's low-poly models into a folder at build time.
//
//   artgen OUT_DIR [NAME ...]             writes palette.png, NAME.glb for each
//                                         named model (all when none is named)
//                                         and models.json, the manifest
//   artgen --contact-sheet FILE           draws every model into one PNG
//   artgen --render NAME FILE [SIZE]      draws one model (SIZE pixels square, 512)
//
// A name the tool has no model for is refused. Exit status: 0 done, 1 writing
// failed, 2 bad arguments.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/image_io.h"
#include "tools/artgen/contact_sheet.h"
#include "tools/artgen/glb_writer.h"
#include "tools/artgen/model_set.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/part_model.h"
#include "tools/artgen/part_writer.h"

namespace {

constexpr const char* kUsage =
    "usage: artgen OUT_DIR [NAME ...] | artgen --contact-sheet FILE | artgen --render NAME FILE [SIZE]";

// Returns the exit status of the program. Plain models are searched before part models, so a name
// present in both sets draws the plain one. The picture is drawn by day.
int render_one(const std::string& name, const std::string& file, int size) {
  for (const auto& recipe : artgen::model_set()) {
    if (recipe.name != name) continue;
    return engine::write_png(file, artgen::render_model(recipe.build(), size, size, false)) ? 0 : 1;
  }
  for (const auto& recipe : artgen::part_model_set()) {
    if (recipe.name != name) continue;
    // render_model takes a single mesh, so a model made of parts is flattened into one first.
    return engine::write_png(file, artgen::render_model(recipe.build().flattened(), size, size, false)) ? 0 : 1;
  }
  std::fprintf(stderr, "artgen: no model is called %s\n", name.c_str());
  return 2;
}

// Names are checked before anything touches the disk, so a misspelt one leaves the folder as it
// was. A later failure returns at once: files written up to then remain, but models.json is not
// renewed.
int write_models(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  const auto set = artgen::model_set();
  const auto part_set = artgen::part_model_set();
  // An empty set stands for all models. Being a set, it also drops repeats, so a name given twice
  // is built once.
  std::set<std::string> wanted(names.begin(), names.end());
  for (const std::string& n : wanted) {
    bool known = false;
    for (const auto& recipe : set) known = known || recipe.name == n;
    for (const auto& recipe : part_set) known = known || recipe.name == n;
    if (!known) {
      std::fprintf(stderr, "artgen: no model is called %s\n", n.c_str());
      return 2;
    }
  }
  std::error_code ec;
  // This overload reports through ec instead of throwing. When the folder cannot be made, the
  // palette write below fails and gives the message.
  std::filesystem::create_directories(dir, ec);
  if (!engine::write_png(dir / artgen::kPaletteFile, artgen::palette_image())) {
    std::fprintf(stderr, "artgen: cannot write %s\n", (dir / artgen::kPaletteFile).string().c_str());
    return 1;
  }
  nlohmann::json manifest;
  manifest["palette"] = artgen::kPaletteFile;
  manifest["cell_size_m"] = 20;
  // Starts as an array so that the key holds a list from the outset. When names were given, only
  // those models are listed, and the new manifest replaces any earlier one in the folder.
  manifest["models"] = nlohmann::json::array();
  for (const auto& recipe : set) {
    if (!wanted.empty() && !wanted.count(recipe.name)) continue;
    const std::string file = recipe.name + ".glb";
    // Built once and used for both the budget check and the file. A mesh exactly at its budget
    // passes.
    const artgen::MeshBuilder mesh = recipe.build();
    // A model over its budget fails the build here rather than the frame rate later.
    if (mesh.triangle_count() > artgen::triangle_budget(recipe)) {
      std::fprintf(stderr, "artgen: %s has %zu triangles, over its budget of %zu\n", recipe.name.c_str(),
                   mesh.triangle_count(), artgen::triangle_budget(recipe));
      return 1;
    }
    artgen::WrittenModel written;
    std::string error;
    if (!artgen::write_glb(dir / file, recipe.name, mesh, written, error)) {
      std::fprintf(stderr, "artgen: %s\n", error.c_str());
      return 1;
    }
    nlohmann::json entry;
    entry["file"] = file;
    entry["role"] = recipe.role;
    // A negative index means the model has none; the key is then absent, and a reader of the
    // manifest has to allow for that.
    if (recipe.index >= 0) entry["index"] = recipe.index;
    entry["description"] = recipe.description;
    // The counts and bounds come from the writer, so the vertex number is the one after merging.
    entry["triangles"] = written.triangles;
    entry["vertices"] = written.vertices;
    // The JSON library reads a list of pairs that start with a string as an object and a list of
    // numbers as an array, which gives {"min": [x, y, z], "max": [x, y, z]}.
    entry["bounds"] = {{"min", {written.min.x, written.min.y, written.min.z}},
                       {"max", {written.max.x, written.max.y, written.max.z}}};
    manifest["models"].push_back(entry);
  }
  for (const auto& recipe : part_set) {
    if (!wanted.empty() && !wanted.count(recipe.name)) continue;
    const std::string file = recipe.name + ".glb";
    const artgen::PartModel model = recipe.build();
    // Having a skin decides the budget: a skinned model gets the character budget, any other part
    // model the vehicle one.
    const size_t budget = model.skinned() ? artgen::kCharacterBudget : artgen::kVehicleBudget;
    if (model.triangle_count() > budget) {
      std::fprintf(stderr, "artgen: %s has %zu triangles, over its budget of %zu\n", recipe.name.c_str(),
                   model.triangle_count(), budget);
      return 1;
    }
    artgen::WrittenModel written;
    std::string error;
    if (!artgen::write_part_glb(dir / file, recipe.name, model, written, error)) {
      std::fprintf(stderr, "artgen: %s\n", error.c_str());
      return 1;
    }
    nlohmann::json entry;
    entry["file"] = file;
    entry["role"] = recipe.role;
    entry["description"] = recipe.description;
    entry["triangles"] = written.triangles;
    entry["vertices"] = written.vertices;
    entry["bounds"] = {{"min", {written.min.x, written.min.y, written.min.z}},
                       {"max", {written.max.x, written.max.y, written.max.z}}};
    nlohmann::json parts = nlohmann::json::array();
    for (const auto& n : model.nodes) parts.push_back(n.name);
    // Left out when the model has no nodes, so the key is never an empty list.
    if (!parts.empty()) entry["parts"] = parts;
    // Joints, clips and materials are listed for skinned models only.
    if (model.skinned()) {
      nlohmann::json joints = nlohmann::json::array(), clips = nlohmann::json::array();
      for (const auto& j : model.joints) joints.push_back(j.name);
      for (const auto& c : model.clips) clips.push_back(c.name);
      entry["joints"] = joints;
      entry["clips"] = clips;
      entry["materials"] = model.materials;
    }
    manifest["models"].push_back(entry);
  }
  // Written last, so that every model it lists has already been written in this run.
  std::ofstream out(dir / "models.json");
  out << manifest.dump(2) << "\n";
  // A failed open leaves the stream in a failed state that the output above does not clear, so
  // testing here covers it too.
  if (!out) {
    std::fprintf(stderr, "artgen: cannot write %s\n", (dir / "models.json").string().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help wins over everything else, wherever it stands: "--render NAME --help" prints the usage
  // and exits with 0.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::printf("%s\n", kUsage);
      return 0;
    }
  // Has to come before argv[1] is read below.
  if (argc < 2) {
    std::fprintf(stderr, "artgen: no output folder given (artgen --help shows the usage)\n");
    return 2;
  }
  const std::string first = argv[1];
  // An option it does not know is never taken for a folder or a model name.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The two modes count only as the first argument, so "OUT_DIR --render" is refused. A negative
    // SIZE such as -5 also ends here, before it is parsed.
    if (!a.empty() && a[0] == '-' && !(i == 1 && (a == "--contact-sheet" || a == "--render"))) {
      std::fprintf(stderr, "artgen: unknown option '%s' (artgen --help shows the usage)\n", a.c_str());
      return 2;
    }
  }
  if (first == "--contact-sheet") {
    if (argc != 3) {
      std::fprintf(stderr, "artgen: --contact-sheet takes one FILE (artgen --help shows the usage)\n");
      return 2;
    }
    return artgen::write_contact_sheet(argv[2]) ? 0 : 1;
  }
  if (first == "--render") {
    int size = 512;
    if (argc == 5) {
      const std::string v = argv[4];
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
      // The whole text must be a number: "512px" stops at the p and is refused. Setting 0 is
      // needed because from_chars leaves size at 512 when the number overflows; the range check
      // below then rejects it.
      if (ec != std::errc() || end != v.data() + v.size()) size = 0;
    }
    // Past this check there are at least four arguments, so argv[2] and argv[3] exist.
    if ((argc != 4 && argc != 5) || size < 16 || size > 4096) {
      std::fprintf(stderr, "artgen: --render takes NAME FILE [SIZE 16..4096] (artgen --help shows the usage)\n");
      return 2;
    }
    return render_one(argv[2], argv[3], size);
  }
  // With only OUT_DIR given both pointers are equal and the list is empty, which write_models
  // takes as all models.
  std::vector<std::string> names(argv + 2, argv + argc);
  return write_models(first, names);
}
