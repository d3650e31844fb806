// LimitPhoneEmoij: keeps emoji out of the input field on its object: characters outside the Basic
// Multilingual Plane (emoji among them) and stray UTF-16 surrogates enter as U+FFFD.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/InputField.h"

namespace game {

class LimitPhoneEmoij : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(LimitPhoneEmoij, velmar::ScriptBehaviour)

 public:
  velmar::Ref<velmar::InputField> input;

  /// Takes the input field on the object and installs onValidateInput as its per-character validator.
  void Start() override;
  /// U+FFFD for a surrogate code unit (0xD800 … 0xDFFF) and, since this engine hands whole code points, for a
  /// character beyond U+FFFF (a phone keyboard's emoji): one replacement character per emoji. Every other
  /// character unchanged.
  [[nodiscard]] static char32_t onValidateInput(const std::string& text, int32_t charIndex, char32_t addedChar);
};

}  // namespace game
