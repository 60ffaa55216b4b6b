// Text components that show a key's text from the localisation store and
// show it again whenever the language changes: as written (UILocalize), in
// upper case, in lower case with a capital first letter, and followed by a
// number. Scene components; main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace framework {

// The store's text component: shows `key`'s text in the text element of its
// own object. With no key, the element's text when first localised is the key.
class UILocalize : public engine::Behaviour<UILocalize> {
 public:
  std::string key;

  UILocalize() = default;
  UILocalize(const UILocalize& other) : Behaviour(other), key(other.key) {}

  void on_enable() override;
  // Again at start: a key set after the component was added is shown.
  void start() override { Localize(); }
  void on_disable() override;
  // Shows the key's current text now.
  void Localize();

 protected:
  virtual std::string Transform(const std::string& text) const { return text; }

 private:
  int listener_ = 0;
};

class UILocalizeToUpper : public engine::Behaviour<UILocalizeToUpper, UILocalize> {
 protected:
  std::string Transform(const std::string& text) const override;
};

class UILocalizeFirstUpper : public engine::Behaviour<UILocalizeFirstUpper, UILocalize> {
 protected:
  std::string Transform(const std::string& text) const override;
};

// `txtText` shows `key`'s text, a space and `number`.
class UILocalizeWithNumber : public engine::Behaviour<UILocalizeWithNumber> {
 public:
  engine::Ref<engine::UIText> txtText;
  std::string key;
  int number = 0;

  UILocalizeWithNumber() = default;
  UILocalizeWithNumber(const UILocalizeWithNumber& other)
      : Behaviour(other), txtText(other.txtText), key(other.key), number(other.number) {}

  void on_enable() override;
  void start() override;
  void on_disable() override;
  void Localize();

 private:
  int listener_ = 0;
};

}  // namespace framework
