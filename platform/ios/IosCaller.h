// IosCaller: the stand-in of the iOS SDK layer's entry points that the host
// calls (the host's IosSdk reaches it only when running as iOS). It records
// each call; a test may script the iOS layer's answer, which comes back as a
// named call on a scene object (PlatformMessages::PostToObject), as the real
// layer answers.
#pragma once

#include <string>
#include <vector>

namespace platform {

class IosCaller {
 public:
  struct Call {
    std::string function;  ///< "IosCallSDkFunc" or "IosCallUIActiveInit"
    std::string type;
    std::string jsonpara;
  };

  /// The SDK function `type` with its JSON parameters.
  static void CallSDkFunc(const std::string& type, const std::string& jsonpara);
  /// Tells the iOS layer that the game's UI is up.
  static void CallUIActiveInit();

  /// The next call of the SDK function `type` answers by calling `method` with
  /// `json` on the scene object `objectName`.
  static void ScriptReply(std::string type, std::string objectName, std::string method, std::string json);

  /// Every call so far, oldest first.
  [[nodiscard]] static std::vector<Call> Calls();
  /// Forgets calls and scripted answers.
  static void ResetForTests();
};

}  // namespace platform
