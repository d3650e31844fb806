// The registration table: every wrapper class in its fixed order, module by
// module, then the enumerations. A class's base is always registered before it.
#include "engine/core/Log.h"
#include "host/HostTypes.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game {

namespace wrap {

void RegisterEngineEnums(zyn_context* ctx) {
  RegisteEnum(ctx, "LogType", {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
  // The values Application.platform returns.
  RegisteEnum(ctx, "RuntimePlatform", {{"Desktop", 0}, {"IPhonePlayer", 8}, {"Android", 11}});
  RegisterEngineUIEnums(ctx);
  RegisterUIModuleEnums(ctx);
}

void RegisterGameEnums(zyn_context* ctx) { RegisterAssetPriority(ctx); }

}  // namespace wrap

namespace {

using RegisterFn = void (*)(zyn_context*);

constexpr RegisterFn kVelmarEngine[] = {
    &wrap::VelmarObjectWrap::Register,
    &wrap::TypeWrap::Register,
    &wrap::ComponentWrap::Register,
    &wrap::BehaviourWrap::Register,
    &wrap::ScriptBehaviourWrap::Register,
    &wrap::PrefsWrap::Register,
    &wrap::SceneObjectWrap::Register,
    &wrap::TransformWrap::Register,
    &wrap::CameraWrap::Register,
    &wrap::RectFrameWrap::Register,
    &wrap::PointerEventDataWrap::Register,
    &wrap::CanvasWrap::Register,
    &wrap::CanvasGroupWrap::Register,
    &wrap::UIBehaviourWrap::Register,
    &wrap::EventSystemWrap::Register,
    &wrap::ApplicationWrap::Register,
    &wrap::ResolutionWrap::Register,
    &wrap::ScreenWrap::Register,
    &wrap::InputWrap::Register,
    &wrap::TouchWrap::Register,
    &wrap::TimeWrap::Register,
    &wrap::RectFrameUtilityWrap::Register,
    &wrap::SceneManagerWrap::Register,
    &wrap::ColorWrap::Register,
    &wrap::Color32Wrap::Register,
    &wrap::Vector2Wrap::Register,
    &wrap::Vector3Wrap::Register,
    &wrap::Vector4Wrap::Register,
    &wrap::BoundsWrap::Register,
    &wrap::QuaternionWrap::Register,
    &wrap::RectWrap::Register,
    &wrap::RectOffsetWrap::Register,
    &wrap::Matrix4x4Wrap::Register,
    &wrap::JavaObjectWrap::Register,
    &wrap::JavaClassWrap::Register,
    // Not in the game's own list: templates that ship with the application, loaded by name.
    &wrap::ResourcesWrap::Register,
};

constexpr RegisterFn kVelmarEngineUI[] = {
    nullptr,  // the UI classes join with the UI layer
    &wrap::GraphicWrap::Register,
    &wrap::MaskableGraphicWrap::Register,
    &wrap::SelectableWrap::Register,
    &wrap::TextWrap::Register,
    &wrap::ImageWrap::Register,
    &wrap::RawImageWrap::Register,
    &wrap::LayoutElementWrap::Register,
    // Not in the game's own list: the engine's button and canvas scaler, after everything of that list.
    &wrap::ButtonWrap::Register,
    &wrap::CanvasScalerWrap::Register,
};

constexpr RegisterFn kTween[] = {
    nullptr,
};

constexpr RegisterFn kGame[] = {
    &wrap::UIClickListenerWrap::Register,
    &wrap::ArrayHelperWrap::Register,
    &wrap::ByteArrayWrap::Register,
    &wrap::ResLoaderWrap::Register,
    &wrap::AssetWrap::Register,
    &wrap::RequestBaseWrap::Register,
    &wrap::AssetRequestWrap::Register,
    &wrap::DownloadRequestWrap::Register,
    &wrap::RangeLoaderWrap::Register,
    &wrap::TileMapWrap::Register,
    &wrap::ElementsMapperWrap::Register,
    &wrap::TimerWrap::Register,
    &wrap::EditorUtilityWrap::Register,
    &wrap::InvokerWrap::Register,
    &wrap::SystemSDKWrap::Register,
    &wrap::BuildDefinesWrap::Register,
    &wrap::IosSdkWrap::Register,
    &wrap::DonotDestroyManagerWrap::Register,
    &wrap::ConfigWrap::Register,
    &wrap::LogWrap::Register,
    &wrap::CustomBehaviourWrap::Register,
    &wrap::DynCallerWrap::Register,
    &wrap::MemValueRegisterWrap::Register,
};

template <size_t N>
void RegisterAll(zyn_context* ctx, const RegisterFn (&table)[N]) {
  for (RegisterFn fn : table) {
    if (fn) fn(ctx);
  }
}

}  // namespace

void ZynRegisterAll(zyn_context* ctx) {
  Native::reg_start(ctx);
  Native::reg_mod_start(ctx, "VelmarEngine");
  RegisterAll(ctx, kVelmarEngine);
  Native::reg_mod_start(ctx, "UI");
  RegisterAll(ctx, kVelmarEngineUI);
  Native::reg_mod_end(ctx);
  Native::reg_mod_end(ctx);
  Native::reg_mod_start(ctx, "Tween");
  RegisterAll(ctx, kTween);
  Native::reg_mod_end(ctx);
  Native::reg_mod_start(ctx, "Game");
  RegisterAll(ctx, kGame);
  Native::reg_mod_end(ctx);
  Native::reg_mod_start(ctx, "VelmarEngine");
  wrap::RegisterEngineEnums(ctx);
  Native::reg_mod_end(ctx);
  Native::reg_mod_start(ctx, "Game");
  wrap::RegisterGameEnums(ctx);
  Native::reg_mod_end(ctx);
  Native::reg_end(ctx);
}

void CustomRegisterAll(zyn_context* ctx);

void ZynScriptManager::Register(zyn_context* ctx) {
  // Scripts instantiate templates that name host components their own code never touches.
  RegisterHostTypes();
  ZynRegisterAll(ctx);
  CustomRegisterAll(ctx);
}

void CustomRegisterAll(zyn_context* ctx) {
  Native::reg_start(ctx);
  Native::reg_mod_start(ctx, "Game");
  wrap::UserDataWrap::Register(ctx);
  Native::reg_mod_end(ctx);
  Native::reg_end(ctx);
}

}  // namespace game
