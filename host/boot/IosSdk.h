// IosSdk: the component that receives the iOS SDK layer's callbacks (the layer
// calls its methods by name on the scene object that carries it) and hands each
// JSON text to the script callback set for it; a message that arrives before
// its callback is set is dropped. Also the two calls into the iOS layer, which
// do nothing on other platforms.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/ScriptBehaviour.h"
#include "platform/SendMessageTarget.h"

namespace game {

class IosSdk final : public velmar::ScriptBehaviour, public platform::SendMessageTarget {
  VELMAR_OBJECT(IosSdk, velmar::ScriptBehaviour)

 public:
  using Callback = std::function<void(const std::string&)>;

  /// Name of the scene object the iOS layer sends its callbacks to.
  static constexpr std::string_view kReceiverName = "IosSdk";

  static inline Callback onIosInitBack;
  static inline Callback onIosLoginBack;
  static inline Callback onIosPayBack;
  static inline Callback onIosGetSerVerList;
  static inline Callback getCurrFlag;
  static inline Callback onIosLogout;
  static inline Callback onGetIosSwithAndChannelIdAndMasterId;
  static inline Callback isInited;
  static inline Callback onIosExit;

  // Incoming: each forwards its JSON to one callback.
  void CallSDKInitBack(const std::string& json);
  void CallLoginBack(const std::string& json);
  void CallPayBack(const std::string& json);
  void CallSerVerListBack(const std::string& json);
  void CallSDKGetCurrFlag(const std::string& json);
  void CallSDKLogout(const std::string& json);
  void CallSDKMiscData(const std::string& json);
  void CallSDKInitStage(const std::string& json);
  void CallSDKExit(const std::string& json);

  /// Calls the iOS SDK function `type` with its JSON parameters; nothing off iOS.
  static void IosCallSDkFunc(const std::string& type, const std::string& jsonpara);
  /// Tells the iOS layer the game's UI is up; nothing off iOS.
  static void IosCallUIActiveInit();

  /// The iOS layer's call by method name (the nine incoming methods above).
  bool ReceiveMessage(std::string_view method, const std::string& argument) override;

  /// Clears the nine callbacks (tests).
  static void ResetForTests();
};

}  // namespace game
