// Build step: merges the source tables given on the command line into one
// table per language in the output folder. Exits with status 1 (and says
// why) on a duplicate key or a malformed table, which fails the build.
#include <fstream>
#include <iostream>
#include <sstream>

#include "framework/localization/table_merge.h"

namespace tables = framework::localization_tables;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: tablegen OUT_DIR [TABLE.csv...]\n";
    return 2;
  }
  const std::string out_dir = argv[1];
  std::vector<tables::SourceFile> files;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "tablegen: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    files.push_back({argv[i], text.str()});
  }
  const tables::Merged merged = tables::merge(files);
  if (!merged.errors.empty()) {
    for (const auto& e : merged.errors) std::cerr << "tablegen: " << e << "\n";
    return 1;
  }
  for (const auto& lang : merged.languages) {
    const std::string path = out_dir + "/" + tables::resource_name(lang) + ".csv";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << tables::write_language_table(merged.by_language.at(lang));
    if (!out) {
      std::cerr << "tablegen: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
