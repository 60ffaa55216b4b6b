/*
 * Fetches the current engine's shared language setting from its store.
 */
#include "engine/text_locale.h"

#include "engine/engine.h"

namespace engine {

TextLocale& text_locale() { return Engine::current().store().get<TextLocale>(); }

}  // namespace engine
