#include "engine/backend/backend_factory.h"

#include "engine/backend/headless_backend.h"
#include "engine/log.h"

namespace engine {

std::unique_ptr<Backend> make_backend(const BackendOptions& options) {
  if (!options.headless) log_info("No desktop backend in this build yet; running headless");
  return std::make_unique<HeadlessBackend>();
}

}  // namespace engine
