// libFuzzer target: the whole save file reader (read from disk, decrypt,
// parse) over any file contents, under the default key.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "progress/user_data/save_file.h"

namespace {

const std::filesystem::path& FilePath() {
  static const std::filesystem::path path = [] {
    std::atexit([] { std::remove(FilePath().c_str()); });
    return std::filesystem::temp_directory_path() / ("inkride-fuzz-save-" + std::to_string(getpid()) + ".dat");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const progress::DesEncryption cipher("Pond.Maze.KR@1987");
  FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const progress::SaveReadResult r = progress::ReadSaveFile(FilePath(), cipher);
  if (!r.record && (r.error.empty() || r.failure == progress::SaveReadFailure::None)) std::abort();
  // The in-memory decoder must agree with the file reader.
  const progress::SaveReadResult direct = progress::DecodeSaveBytes(std::span(data, size), cipher);
  if (direct.record.has_value() != r.record.has_value() || direct.failure != r.failure) std::abort();
  return 0;
}
