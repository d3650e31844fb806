#include "host/HostTypes.h"

#include <mutex>

#include "engine/EngineTypes.h"
#include "engine/scene/FieldRegistry.h"
#include "host/base/Invoker.h"
#include "host/boot/IosSdk.h"
#include "host/boot/Logo.h"
#include "host/boot/SystemSDK.h"
#include "host/boot/root.h"
#include "host/map/MapViewportChecker.h"
#include "host/map/TileMap.h"
#include "host/map/TransformFollower.h"
#include "host/map/UnitFollower.h"
#include "host/map/UnitStateListener.h"
#include "host/map/WebPMapLoader.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/RangeLoader.h"
#include "host/res/ResLoader.h"
#include "host/res/SceneObjectLinkLoader.h"
#include "host/script/CustomBehaviour.h"
#include "host/script/ElementsMapper.h"
#include "host/script/UserData.h"
#include "host/fx/AfterImageEffects.h"
#include "host/fx/Besizer.h"
#include "host/fx/EffectBinder.h"
#include "host/fx/ParticleFollower.h"
#include "host/fx/CameraEffect.h"
#include "host/fx/SpecialAnimationPlayer.h"
#include "host/fx/TweenAlpha.h"
#include "host/fx/TweenColor.h"
#include "host/fx/TweenImageFillAmount.h"
#include "host/fx/TweenSlider.h"
#include "host/fx/TweenPath.h"
#include "host/fx/TweenPosition.h"
#include "host/fx/TweenRotation.h"
#include "host/fx/TweenScale.h"
#include "host/fx/TweenSkinAlpha.h"
#include "host/fx/TweenTarget.h"
#include "host/fx/UIButtonScale.h"
#include "host/ui/Gradient.h"
#include "host/ui/LagPosition.h"
#include "host/ui/LimitPhoneEmoij.h"
#include "host/ui/UGUIAltas.h"
#include "host/ui/UIBlack.h"
#include "host/ui/UIClickListener.h"
#include "host/ui/UIFixer.h"
#include "host/ui/UIListMarkers.h"
#include "host/ui/ActiveToggle.h"
#include "host/ui/DebugUILine.h"
#include "host/ui/InputListener.h"
#include "host/ui/JoystickListener.h"
#include "host/ui/PageScrollView.h"
#include "host/ui/UIEventPass.h"
#include "host/ui/UIPointerListeners.h"
#include "host/ui/UIPolygon.h"
#include "host/ui/UIRaycaster.h"
#include "host/ui/UITouchListener.h"
#include "host/ui/UIText.h"
#include "host/ui/UITextAltas.h"
#include "host/ui/UITextUrl.h"

namespace game {

void RegisterHostTypes() {
  velmar::RegisterEngineTypes();
  static std::once_flag once;
  std::call_once(once, [] {
    using velmar::FieldRegistry;
    // Script-facing data components and the UI listener.
    FieldRegistry::Ensure<CustomBehaviour>();
    FieldRegistry::Ensure<ElementsMapper>();
    FieldRegistry::Ensure<UserData>();  // script values only: nothing a document could hold
    // Its rectangle is taken at every press, so a stored one would never be read.
    FieldRegistry::Ensure<UIClickListener>();
    FieldRegistry::Ensure<UIPointerUpListener>();
    FieldRegistry::Ensure<UIPointerDownListener>();
    FieldRegistry::Ensure<UIPointerExitListener>();
    FieldRegistry::Ensure<UIDragListener>();
    FieldRegistry::Ensure<UITouchListener>();  // the two delays
    FieldRegistry::Ensure<UIEventPass>();
    FieldRegistry::Ensure<UIRaycaster>();
    FieldRegistry::Ensure<UIPolygon>();         // start angle and spoke lengths
    FieldRegistry::Ensure<JoystickListener>();  // knob and its radius
    FieldRegistry::Ensure<InputListener>();     // script callbacks only
    FieldRegistry::Ensure<ActiveToggle>();      // state objects, group, state
    FieldRegistry::Ensure<ActiveToggleGroup>();
    FieldRegistry::Ensure<PageScrollView>();    // item size, spacing, scale and glide
    // Rich text: the text's atlas and the atlas's templates; the link listener finds its text on creation.
    FieldRegistry::Ensure<UIText>();
    FieldRegistry::Ensure<UITextAltas>();
    FieldRegistry::Ensure<UITextUrl>();
    // The other host components scenes and templates may carry.
    FieldRegistry::Ensure<root>();
    FieldRegistry::Ensure<Logo>();
    FieldRegistry::Ensure<Invoker>();
    FieldRegistry::Ensure<IosSdk>();
    FieldRegistry::Ensure<SystemSDK>();
    FieldRegistry::Ensure<BuildinAssetManager>();
    FieldRegistry::Ensure<RangeLoader>();
    FieldRegistry::Ensure<ResLoader>();
    FieldRegistry::Ensure<SceneObjectLinkLoader>();
    FieldRegistry::Ensure<TileMap>();
    FieldRegistry::Ensure<WebPMapLoader>();
    FieldRegistry::Ensure<UnitStateListener>();
    FieldRegistry::Ensure<UnitFollower>();
    FieldRegistry::Ensure<MapViewportChecker>();
    FieldRegistry::Ensure<TransformFollower>();
    // The tweens templates may carry.
    FieldRegistry::Ensure<UITweener>();
    FieldRegistry::Ensure<TweenAlpha>();
    FieldRegistry::Ensure<TweenColor>();
    FieldRegistry::Ensure<TweenImageFillAmount>();
    FieldRegistry::Ensure<TweenSlider>();
    FieldRegistry::Ensure<TweenPath>();
    FieldRegistry::Ensure<TweenPosition>();
    FieldRegistry::Ensure<TweenRotation>();
    FieldRegistry::Ensure<TweenScale>();
    FieldRegistry::Ensure<TweenSkinAlpha>();
    FieldRegistry::Ensure<TweenTarget>();
    FieldRegistry::Ensure<Besizer>();
    FieldRegistry::Ensure<SpecialAnimationPlayer>();
    // The unit effects of templates: after-images, bound effects, particle followers.
    FieldRegistry::Ensure<AfterImageEffects>();
    FieldRegistry::Ensure<EffectBinder>();
    FieldRegistry::Ensure<ParticleFollower>();
    FieldRegistry::Ensure<CameraEffect>();
    // The small UI helpers and the list markers the templates carry.
    FieldRegistry::Ensure<UGUIAltas>();
    FieldRegistry::Ensure<UIFixer>();
    FieldRegistry::Ensure<Gradient>();
    FieldRegistry::Ensure<LimitPhoneEmoij>();
    FieldRegistry::Ensure<UIBlack>();
    FieldRegistry::Ensure<UIButtonScale>();
    FieldRegistry::Ensure<LagPosition>();
    FieldRegistry::Ensure<UIFixedList>();
    FieldRegistry::Ensure<UIList>();
    FieldRegistry::Ensure<UIListItem>();
    FieldRegistry::Ensure<UIGroupList>();
    FieldRegistry::Ensure<UIGroupListItem>();
    FieldRegistry::Ensure<TextLocalization>();
    FieldRegistry::Ensure<UiTemplSrc>();
    FieldRegistry::Ensure<DebugUILine>();  // the editor's outline aid: nothing to do in the game
  });
}

}  // namespace game
