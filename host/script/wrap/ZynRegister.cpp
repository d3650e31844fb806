// The registration table: every wrapper class in its fixed order, module by
// module, then the enumerations. A class's base is always registered before it.
#include "engine/core/Log.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/script/wrap/WrapCore.h"
#include "host/script/wrap/Wraps.h"

namespace game {

namespace wrap {

void RegisterEngineEnums(zyn_context* ctx) {
  RegisteEnum(ctx, "LogType", {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
  RegisteEnum(ctx, "RuntimePlatform", {{"LinuxPlayer", 13}, {"IPhonePlayer", 8}, {"Android", 11}});
}

void RegisterGameEnums(zyn_context* ctx) { RegisterAssetPriority(ctx); }

}  // namespace wrap

namespace {

using RegisterFn = void (*)(zyn_context*);

constexpr RegisterFn kVelmarEngine[] = {
    &wrap::VelmarObjectWrap::Register, &wrap::TypeWrap::Register,         &wrap::ComponentWrap::Register,
    &wrap::BehaviourWrap::Register,    &wrap::ScriptBehaviourWrap::Register, &wrap::PrefsWrap::Register,
    &wrap::SceneObjectWrap::Register,  &wrap::TransformWrap::Register,    &wrap::ApplicationWrap::Register,
    &wrap::TimeWrap::Register,         &wrap::SceneManagerWrap::Register, &wrap::ColorWrap::Register,
    &wrap::Color32Wrap::Register,      &wrap::Vector2Wrap::Register,      &wrap::Vector3Wrap::Register,
    &wrap::Vector4Wrap::Register,      &wrap::BoundsWrap::Register,       &wrap::QuaternionWrap::Register,
    &wrap::RectWrap::Register,         &wrap::Matrix4x4Wrap::Register,
};

constexpr RegisterFn kVelmarEngineUI[] = {
    nullptr,  // the UI classes join with the UI layer
};

constexpr RegisterFn kTween[] = {
    nullptr,
};

constexpr RegisterFn kGame[] = {
    &wrap::ArrayHelperWrap::Register,
    &wrap::ByteArrayWrap::Register,
    &wrap::ResLoaderWrap::Register,
    &wrap::AssetWrap::Register,
    &wrap::RequestBaseWrap::Register,
    &wrap::AssetRequestWrap::Register,
    &wrap::DownloadRequestWrap::Register,
    &wrap::RangeLoaderWrap::Register,
    &wrap::TileMapWrap::Register,
    &wrap::TimerWrap::Register,  &wrap::EditorUtilityWrap::Register,
    &wrap::InvokerWrap::Register,     &wrap::BuildDefinesWrap::Register, &wrap::DonotDestroyManagerWrap::Register,
    &wrap::ConfigWrap::Register,      &wrap::LogWrap::Register,    &wrap::MemValueRegisterWrap::Register,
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
  ZynRegisterAll(ctx);
  CustomRegisterAll(ctx);
}

void CustomRegisterAll(zyn_context* ctx) {
  Native::reg_start(ctx);
  Native::reg_mod_start(ctx, "Game");
  // UserData joins here with the script-facing data components.
  Native::reg_mod_end(ctx);
  Native::reg_end(ctx);
}

}  // namespace game
