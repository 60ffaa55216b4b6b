#include "framework/localization/localization.h"

namespace framework {

// Until the language tables are read, every key stands for itself.
std::string tr(std::string_view key) { return std::string(key); }

}  // namespace framework
