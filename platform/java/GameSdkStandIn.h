// GameSdkStandIn: the stand-in of the game SDK's main Java class
// "com.kw.gamesdk.GameSDK" (account, payment, server list, lifecycle). The one
// instance is the static field "instance", also given by getInstance(). Every
// instance method exists: a call is recorded, logged as
// "GameSDK.<method> [<args>]", and answered with the result a test scripted
// for it (else the zero value of the asked type). A test may also script the
// SDK messages a method sends back; they reach the host through
// PlatformMessages, from the next frame on, as the real SDK's asynchronous
// answers do.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/JavaClassDef.h"
#include "platform/java/JavaValue.h"

namespace platform {

class GameSdkStandIn {
 public:
  static constexpr std::string_view kClassName = "com.kw.gamesdk.GameSDK";

  struct Call {
    std::string method;
    JavaArgs args;
  };

  /// The class definition the registry ships.
  [[nodiscard]] static std::shared_ptr<JavaClassDef> MakeClass();

  /// The next call of `method` sends the SDK message `json` back to the host
  /// (one reply per call, in the order scripted).
  static void ScriptReply(std::string method, std::string json);
  /// Calls of `method` answer `result` from now on.
  static void ScriptResult(std::string method, JavaValue result);

  /// Every instance method call so far, oldest first.
  [[nodiscard]] static std::vector<Call> Calls();
  /// How many times the instance was looked up (field or getInstance).
  [[nodiscard]] static int InstanceRequests();
  /// Forgets calls, replies and results.
  static void ResetForTests();
};

}  // namespace platform
