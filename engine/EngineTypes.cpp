/*
 * Walks a fixed list of component classes and has the field registry ensure each one, so that they
 * can be found by name later. Naming a class as a template argument is also what makes this file
 * refer to it, which matters when the engine is linked as a static library. The list runs by
 * layer, and within a layer a base comes before the classes derived from it. To add a component,
 * include its header above and put its line below that of its base.
 */
#include "engine/EngineTypes.h"

#include <mutex>

#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

void RegisterEngineTypes() {
  // Callers arriving during the first call wait until it finishes, and later calls return at once.
  // Should the lambda throw, the flag stays unset and the next call runs the list again.
  static std::once_flag once;
  std::call_once(once, [] {
    // Scene layer (its fields are the registry's own).
    FieldRegistry::Ensure<Transform>();
    FieldRegistry::Ensure<Behaviour>();
    FieldRegistry::Ensure<ScriptBehaviour>();
    // Render layer.
    FieldRegistry::Ensure<Camera>();
    // Stands ahead of the specific renderers below, in keeping with bases first.
    FieldRegistry::Ensure<Renderer>();
    FieldRegistry::Ensure<SpriteRenderer>();
    FieldRegistry::Ensure<MeshFilter>();
    FieldRegistry::Ensure<MeshRenderer>();
    FieldRegistry::Ensure<SkinnedMeshRenderer>();
    // Particles and audio have no group of their own and are listed with the render layer.
    FieldRegistry::Ensure<ParticleSystem>();
    FieldRegistry::Ensure<ParticleRenderer>();
    FieldRegistry::Ensure<AudioSource>();
    // Physics layer, bases first.
    FieldRegistry::Ensure<Collider>();
    FieldRegistry::Ensure<BoxCollider>();
    FieldRegistry::Ensure<CharacterController>();
    FieldRegistry::Ensure<Collider2D>();
    FieldRegistry::Ensure<BoxCollider2D>();
    // UI layer, bases before the classes that derive from them.
    FieldRegistry::Ensure<RectFrame>();
    FieldRegistry::Ensure<UIBehaviour>();
    FieldRegistry::Ensure<Canvas>();
    FieldRegistry::Ensure<CanvasScaler>();
    FieldRegistry::Ensure<CanvasGroup>();
    // Graphic, then MaskableGraphic, then the drawable elements: keep this order when moving
    // lines.
    FieldRegistry::Ensure<Graphic>();
    FieldRegistry::Ensure<MaskableGraphic>();
    FieldRegistry::Ensure<Text>();
    FieldRegistry::Ensure<Image>();
    FieldRegistry::Ensure<RawImage>();
    // Precedes Button and the other interactive controls further down.
    FieldRegistry::Ensure<Selectable>();
    FieldRegistry::Ensure<Button>();
    FieldRegistry::Ensure<LayoutElement>();
    FieldRegistry::Ensure<ScrollView>();
    FieldRegistry::Ensure<Toggle>();
    FieldRegistry::Ensure<ToggleGroup>();
    FieldRegistry::Ensure<Slider>();
    FieldRegistry::Ensure<Scrollbar>();
    FieldRegistry::Ensure<InputField>();
    FieldRegistry::Ensure<InputFieldCaret>();
    FieldRegistry::Ensure<Dropdown>();
    FieldRegistry::Ensure<EventSystem>();
    FieldRegistry::Ensure<GraphicRaycaster>();
    FieldRegistry::Ensure<Mask>();
    FieldRegistry::Ensure<RectMask2D>();
  });
}

}  // namespace velmar
