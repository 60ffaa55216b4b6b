// libFuzzer target: the remote values reader over any text, both as a reply
// (or the local values file) and as the file of activated values. Whatever
// the text, it must not crash, and what it accepts keeps within its limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/remote_config/remote_values_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (auto values = services::ReadRemoteValues(text, &why)) {
    for (const auto& [key, value] : *values)
      if (value.size() > services::kMaxRemoteValueText) std::abort();
  } else if (why.empty()) {
    std::abort();  // a refusal always says why
  }
  if (auto activated = services::ReadActivatedValues(text))
    if (activated->fetch_time_ms < 0) std::abort();
  // Nesting in depth, inside the one object the reader accepts.
  const size_t depth = size % 200000;
  const std::string deep = "{\"k\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
  if (depth + 1 > static_cast<size_t>(services::kMaxRemoteDepth) && services::ReadRemoteValues(deep, &why))
    std::abort();
  return 0;
}
