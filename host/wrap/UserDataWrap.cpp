#include "host/script/Native.h"
#include "host/script/UserData.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

// A class without base or constructor whose two static functions read the
// stack themselves: their argument lists vary (the key may be left out).
void UserDataWrap::Register(zyn_context* ctx) {
  ZynScriptManager::MapType(UserData::StaticType(), "Game.UserData");
  Native::reg_class_start_t(ctx, "UserData", nullptr, nullptr, -1);
  Native::reg_static_function_t(ctx, "get", &UserData::get, -1);
  Native::reg_static_function_t(ctx, "set", &UserData::set, -1);
  Native::reg_class_end(ctx);
}

}  // namespace game::wrap
