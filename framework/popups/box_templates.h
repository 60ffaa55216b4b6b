// Registers the box template of every BoxPaths path with the resources. Each
// template reads its texts, sizes and colours from the JSON file at its path.
// Called by BoxController before it loads a box; main thread only.
#pragma once

namespace framework {

// Registers what is not registered yet; safe to call again.
void RegisterBoxTemplates();

}  // namespace framework
