#include "framework/localization/localization.h"

#include "engine/core/engine.h"
#include "framework/localization/localization_store.h"
#include "framework/localization/localize_service.h"

namespace framework {

std::string tr(std::string_view key) {
  // Without an engine there is no store: the key stands for itself.
  if (!engine::Engine::current_or_null()) return std::string(key);
  LocalizationStore& store = LocalizationStore::Instance();
  // A text asked for before the boot's Init (a tool, a test) still reads the
  // tables; only the device-language choice waits for Init.
  if (!store.HasLoader()) store.SetLoader(&LocalizeService::LoadFunction);
  return store.Get(key);
}

}  // namespace framework

namespace framework {

std::string tr_format(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string text = tr(key);
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + std::string(name) + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace framework
