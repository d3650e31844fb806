// CanvasUpdate: the stages of a canvas rebuild, in order, as the rebuild hooks of UI elements are told them
// (ActiveToggle's Rebuild(executing) among them). The numbers are fixed (scripts store them).
#pragma once

#include <cstdint>

namespace velmar {

enum class CanvasUpdate : int32_t {
  Prelayout = 0,
  Layout = 1,
  PostLayout = 2,
  PreRender = 3,
  LatePreRender = 4,
  MaxUpdateValue = 5,
};

}  // namespace velmar
