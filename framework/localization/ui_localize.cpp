#include "framework/localization/ui_localize.h"

#include "engine/core/engine.h"
#include "engine/text/text_locale.h"
#include "framework/localization/case_mapping.h"
#include "framework/localization/localization.h"
#include "framework/localization/localization_store.h"

namespace framework {

namespace {

// Hears the store's notification through a weak reference, so a component
// destroyed without being disabled is never called.
template <class T>
int listen(T* self) {
  engine::Ref<T> ref(self);
  return LocalizationStore::Instance().Subscribe([ref] {
    if (T* c = ref.get()) c->Localize();
  });
}

void stop_listening(int& id) {
  if (!id) return;
  if (engine::Engine* e = engine::Engine::current_or_null())
    if (LocalizationStore* s = e->store().find<LocalizationStore>()) s->Unsubscribe(id);
  id = 0;
}

}  // namespace

void UILocalize::on_enable() {
  if (!listener_) listener_ = listen(this);
  Localize();
}

void UILocalize::on_disable() { stop_listening(listener_); }

void UILocalize::Localize() {
  engine::UIText* text = get_component<engine::UIText>();
  if (!text) return;
  // The element's own text names the key only the first time: once shown,
  // it holds a translation.
  if (key.empty()) key = text->text;
  if (key.empty()) return;
  text->text = Transform(tr(key));
}

std::string UILocalizeToUpper::Transform(const std::string& text) const {
  return ToUpperCase(text, engine::text_locale().language);
}

std::string UILocalizeFirstUpper::Transform(const std::string& text) const {
  return FirstUpperCase(text, engine::text_locale().language);
}

void UILocalizeWithNumber::on_enable() {
  if (!listener_) listener_ = listen(this);
  Localize();
}

void UILocalizeWithNumber::start() { Localize(); }

void UILocalizeWithNumber::on_disable() { stop_listening(listener_); }

void UILocalizeWithNumber::Localize() {
  if (engine::UIText* t = txtText.get()) t->text = tr(key) + " " + std::to_string(number);
}

}  // namespace framework
