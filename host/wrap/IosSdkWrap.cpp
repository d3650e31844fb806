// IosSdk for the scripts: the nine iOS callbacks and the two calls into the iOS
// layer. The incoming methods are the iOS layer's alone.
#include "host/boot/IosSdk.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Presents IosSdk to scripts as a component class with static members. Scripts call out through
// two static methods, which the adapters below forward to IosSdk, and they read and assign nine
// static properties that hold the script side's hooks and state. The methods named here are entry
// points for the iOS layer and are deliberately left out of the script class, so a method added to
// IosSdk for that layer belongs in this list too.
MORLUNE_DONOT_WRAP(game::IosSdk, "CallSDKInitBack", "CallLoginBack", "CallPayBack", "CallSerVerListBack",
                   "CallSDKGetCurrFlag", "CallSDKLogout", "CallSDKMiscData", "CallSDKInitStage", "CallSDKExit")

namespace game::wrap {

namespace {
// The parameters travel as text: jsonpara is neither parsed nor checked here, so a malformed
// string reaches IosSdk as it is.
void IosCallSDkFunc(std::string type, std::string jsonpara) { IosSdk::IosCallSDkFunc(type, jsonpara); }
void IosCallUIActiveInit() { IosSdk::IosCallUIActiveInit(); }
}  // namespace

void IosSdkWrap::Register(zyn_context* ctx) {
  // Every property names the same static member twice, once to read and once to write. Being
  // static, each has a single slot shared by the whole program, so a later assignment from any
  // script replaces the earlier one.
  ClassDef<IosSdk>("Game", "IosSdk", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<IosSdk>>()
      .static_property<&IosSdk::onIosInitBack, &IosSdk::onIosInitBack>("onIosInitBack")
      .static_property<&IosSdk::onIosLoginBack, &IosSdk::onIosLoginBack>("onIosLoginBack")
      .static_property<&IosSdk::onIosPayBack, &IosSdk::onIosPayBack>("onIosPayBack")
      .static_property<&IosSdk::onIosGetSerVerList, &IosSdk::onIosGetSerVerList>("onIosGetSerVerList")
      .static_property<&IosSdk::getCurrFlag, &IosSdk::getCurrFlag>("getCurrFlag")
      .static_property<&IosSdk::onIosLogout, &IosSdk::onIosLogout>("onIosLogout")
      .static_property<&IosSdk::onGetIosSwithAndChannelIdAndMasterId, &IosSdk::onGetIosSwithAndChannelIdAndMasterId>(
          "onGetIosSwithAndChannelIdAndMasterId")
      .static_property<&IosSdk::isInited, &IosSdk::isInited>("isInited")
      .static_property<&IosSdk::onIosExit, &IosSdk::onIosExit>("onIosExit")
      .static_method<&IosCallSDkFunc>("IosCallSDkFunc")
      .static_method<&IosCallUIActiveInit>("IosCallUIActiveInit")
      .Register(ctx);
}

}  // namespace game::wrap
