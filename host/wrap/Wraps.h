// Every wrapper class; each registers one host class with the open module.
// ZynRegister.cpp calls them in the fixed registration order.
#pragma once

#include "zyn/zyn.h"

#define MORLUNE_DECLARE_WRAP(Name)          \
  struct Name##Wrap {                       \
    static void Register(zyn_context* ctx); \
  };

namespace game::wrap {

// Module VelmarEngine
MORLUNE_DECLARE_WRAP(VelmarObject)
MORLUNE_DECLARE_WRAP(Type)
MORLUNE_DECLARE_WRAP(Component)
MORLUNE_DECLARE_WRAP(Behaviour)
MORLUNE_DECLARE_WRAP(ScriptBehaviour)
MORLUNE_DECLARE_WRAP(Prefs)
MORLUNE_DECLARE_WRAP(SceneObject)
MORLUNE_DECLARE_WRAP(Transform)
MORLUNE_DECLARE_WRAP(Application)
MORLUNE_DECLARE_WRAP(Time)
MORLUNE_DECLARE_WRAP(SceneManager)
MORLUNE_DECLARE_WRAP(Resources)
MORLUNE_DECLARE_WRAP(Color)
MORLUNE_DECLARE_WRAP(Color32)
MORLUNE_DECLARE_WRAP(Vector2)
MORLUNE_DECLARE_WRAP(Vector3)
MORLUNE_DECLARE_WRAP(Vector4)
MORLUNE_DECLARE_WRAP(Bounds)
MORLUNE_DECLARE_WRAP(Quaternion)
MORLUNE_DECLARE_WRAP(Rect)
MORLUNE_DECLARE_WRAP(RectOffset)
MORLUNE_DECLARE_WRAP(Matrix4x4)
MORLUNE_DECLARE_WRAP(JavaObject)
MORLUNE_DECLARE_WRAP(JavaClass)
MORLUNE_DECLARE_WRAP(Camera)
MORLUNE_DECLARE_WRAP(RectFrame)
MORLUNE_DECLARE_WRAP(PointerEventData)
MORLUNE_DECLARE_WRAP(Canvas)
MORLUNE_DECLARE_WRAP(CanvasGroup)
MORLUNE_DECLARE_WRAP(UIBehaviour)
MORLUNE_DECLARE_WRAP(EventSystem)
MORLUNE_DECLARE_WRAP(Resolution)
MORLUNE_DECLARE_WRAP(Screen)
MORLUNE_DECLARE_WRAP(Input)
MORLUNE_DECLARE_WRAP(Touch)
MORLUNE_DECLARE_WRAP(RectFrameUtility)

// Module VelmarEngine.UI
MORLUNE_DECLARE_WRAP(Graphic)
MORLUNE_DECLARE_WRAP(MaskableGraphic)
MORLUNE_DECLARE_WRAP(Selectable)
MORLUNE_DECLARE_WRAP(Text)
MORLUNE_DECLARE_WRAP(Image)
MORLUNE_DECLARE_WRAP(RawImage)
MORLUNE_DECLARE_WRAP(LayoutElement)
MORLUNE_DECLARE_WRAP(Button)
MORLUNE_DECLARE_WRAP(CanvasScaler)

// Module Game
MORLUNE_DECLARE_WRAP(UIClickListener)
MORLUNE_DECLARE_WRAP(ArrayHelper)
MORLUNE_DECLARE_WRAP(ResLoader)
MORLUNE_DECLARE_WRAP(Asset)
MORLUNE_DECLARE_WRAP(RequestBase)
MORLUNE_DECLARE_WRAP(AssetRequest)
MORLUNE_DECLARE_WRAP(DownloadRequest)
MORLUNE_DECLARE_WRAP(RangeLoader)
MORLUNE_DECLARE_WRAP(ByteArray)
MORLUNE_DECLARE_WRAP(TileMap)
MORLUNE_DECLARE_WRAP(ElementsMapper)
MORLUNE_DECLARE_WRAP(Timer)
MORLUNE_DECLARE_WRAP(EditorUtility)
MORLUNE_DECLARE_WRAP(Invoker)
MORLUNE_DECLARE_WRAP(SystemSDK)
MORLUNE_DECLARE_WRAP(BuildDefines)
MORLUNE_DECLARE_WRAP(IosSdk)
MORLUNE_DECLARE_WRAP(DonotDestroyManager)
MORLUNE_DECLARE_WRAP(Config)
MORLUNE_DECLARE_WRAP(Log)
MORLUNE_DECLARE_WRAP(CustomBehaviour)
MORLUNE_DECLARE_WRAP(DynCaller)
MORLUNE_DECLARE_WRAP(MemValueRegister)

// Registered by CustomRegisterAll
MORLUNE_DECLARE_WRAP(UserData)

/// The engine's enumerations (module VelmarEngine) and the host's (module Game).
void RegisterEngineEnums(zyn_context* ctx);
void RegisterGameEnums(zyn_context* ctx);
/// The UI, screen and input enumerations: those of module VelmarEngine (called with it open), and
/// module VelmarEngine.UI's (opens "UI" inside the open VelmarEngine).
void RegisterEngineUIEnums(zyn_context* ctx);
void RegisterUIModuleEnums(zyn_context* ctx);
/// AssetPriority, registered with the host's enumerations.
void RegisterAssetPriority(zyn_context* ctx);

}  // namespace game::wrap
