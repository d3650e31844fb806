/*
 * Installs a static per-character filter on the input field found beside it at Start; without such
 * a field it does nothing, and text is accepted as typed.
 */
#include "host/ui/LimitPhoneEmoij.h"

#include "engine/scene/SceneObject.h"

namespace game {

void LimitPhoneEmoij::Start() {
  input = velmar::Ref<velmar::InputField>(sceneObject()->GetComponent<velmar::InputField>());
  if (velmar::VelmarObject::IsNull(input.Get())) return;
  input->onValidateInput = &LimitPhoneEmoij::onValidateInput;
}

char32_t LimitPhoneEmoij::onValidateInput(const std::string&, int32_t, char32_t addedChar) {
  if ((addedChar >= 0xD800 && addedChar <= 0xDFFF) || addedChar > 0xFFFF) return 0xFFFD;
  return addedChar;
}

}  // namespace game
