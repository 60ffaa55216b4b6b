/*
 * Keeps one text locale per engine, in that engine's store.
 */
#include "engine/text/text_locale.h"

#include "engine/core/engine.h"

namespace engine {

TextLocale& text_locale() { return Engine::current().store().get<TextLocale>(); }

}  // namespace engine
