// HandheldStandIn: the stand-in of the phone player's handheld class "com.velmar.player.Handheld", whose
// static vibrate() buzzes the phone once and playFullScreenMovie(path) plays a movie full-screen on black,
// without controls and not skippable by touch. Each call is recorded and logged
// ("Handheld.vibrate", "Handheld.playFullScreenMovie <path>"); nothing buzzes or plays here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/JavaClassDef.h"

namespace platform {

class HandheldStandIn {
 public:
  static constexpr std::string_view kClassName = "com.velmar.player.Handheld";

  /// The class definition the registry ships.
  [[nodiscard]] static std::shared_ptr<JavaClassDef> MakeClass();

  /// Every call so far, oldest first: "vibrate" or "playFullScreenMovie <path>".
  [[nodiscard]] static std::vector<std::string> Calls();
  static void ResetForTests();
};

}  // namespace platform
