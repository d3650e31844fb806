// Screen, input and screen-point geometry of module VelmarEngine: Resolution, Screen, Input, Touch and
// RectFrameUtility.
#include <string>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/RectFrameUtility.h"
#include "host/wrap/InputValueTypes.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Camera;
using velmar::Input;
using velmar::KeyCode;
using velmar::RectFrame;
using velmar::RectFrameUtility;
using velmar::Resolution;
using velmar::Screen;
using velmar::Touch;
using velmar::Vector2;
using velmar::Vector3;

namespace {

// These three have static members only, yet ClassDef needs a C++ type to register under. Each gets
// a small class for that, with the name scripts see beside it. The Class suffix keeps them apart
// from velmar::Screen, velmar::Input and velmar::RectFrameUtility, which the using lines above
// bring into scope.
MORLUNE_STATIC_CLASS(ScreenClass, "Screen")
MORLUNE_STATIC_CLASS(InputClass, "Input")
MORLUNE_STATIC_CLASS(RectFrameUtilityClass, "RectFrameUtility")

// ---- Resolution
std::string ResolutionText(Resolution& r) {
  // Scripts get this as ToString. For a width of 1920 and a height of 1080 the text begins "1920 x
  // 1080 @ ", and the unit follows the rate without a space.
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " @ " + std::to_string(r.refreshRate) + "Hz";
}

// ---- Screen
std::vector<Resolution> Resolutions() { return Screen::resolutions(); }
// A function pointer carries no default arguments, so the form without a refresh rate needs its
// own function. ScreenWrap lists both under the one name SetResolution.
void SetResolution3(int32_t w, int32_t h, bool full) { Screen::SetResolution(w, h, full); }
// Passes the rate on as given; neither form checks its numbers first.
void SetResolution4(int32_t w, int32_t h, bool full, int32_t hz) { Screen::SetResolution(w, h, full, hz); }

// ---- Input: keys by code or by name ("escape", "space" …).
bool KeyCode1(KeyCode k) { return Input::GetKey(k); }
// The explicit string_view selects the engine's overload that takes a name. The view points into
// n, which lives until the call has returned.
bool KeyName1(std::string n) { return Input::GetKey(std::string_view(n)); }
// The code and name forms have different C++ names because the address of an overloaded function
// would be ambiguous as a template argument in InputWrap.
bool KeyDownCode(KeyCode k) { return Input::GetKeyDown(k); }
bool KeyDownName(std::string n) { return Input::GetKeyDown(std::string_view(n)); }
bool KeyUpCode(KeyCode k) { return Input::GetKeyUp(k); }
bool KeyUpName(std::string n) { return Input::GetKeyUp(std::string_view(n)); }
// Returned by value, so the caller holds a list of its own, which does not follow later input.
std::vector<Touch> Touches() { return Input::touches(); }

// ---- RectFrameUtility
bool Contains2(RectFrame* r, Vector2 p) {
  // The engine function takes a reference, and dereferencing a null pointer is undefined, so null
  // has to be caught first. The message names the script's method, not this helper.
  if (!r) throw NullReference("RectangleContainsScreenPoint needs a RectFrame");
  return RectFrameUtility::RectangleContainsScreenPoint(*r, p);
}
// Only the RectFrame is checked; cam is passed on as a pointer, null included.
bool Contains3(RectFrame* r, Vector2 p, Camera* cam) {
  if (!r) throw NullReference("RectangleContainsScreenPoint needs a RectFrame");
  return RectFrameUtility::RectangleContainsScreenPoint(*r, p, cam);
}
// The point is handed back through world, and the bool is the engine's own answer. With a null
// RectFrame the exception comes before the engine call, so world keeps its old value.
bool ToWorldPoint(RectFrame* r, Vector2 p, Camera* cam, Vector3& world) {
  if (!r) throw NullReference("ScreenPointToWorldPointInRectangle needs a RectFrame");
  return RectFrameUtility::ScreenPointToWorldPointInRectangle(*r, p, cam, world);
}
// Works like ToWorldPoint, but the result is a Vector2 in local.
bool ToLocalPoint(RectFrame* r, Vector2 p, Camera* cam, Vector2& local) {
  if (!r) throw NullReference("ScreenPointToLocalPointInRectangle needs a RectFrame");
  return RectFrameUtility::ScreenPointToLocalPointInRectangle(*r, p, cam, local);
}
// Takes no RectFrame, so there is nothing to dereference and no check; cam goes through as it is.
Vector2 WorldToScreen(Camera* cam, Vector3 p) { return RectFrameUtility::WorldToScreenPoint(cam, p); }

}  // namespace

// The three numbers are registered as plain fields, straight from the members, with no function in
// between that could check a value.
void ResolutionWrap::Register(zyn_context* ctx) {
  ClassDef<Resolution>("VelmarEngine", "Resolution")
      .constructor<&New<Resolution>>()
      .field<&Resolution::width>("width")
      .field<&Resolution::height>("height")
      .field<&Resolution::refreshRate>("refreshRate")
      .method<&ResolutionText>("ToString")
      .Register(ctx);
}

// Only dpi is given a setter. The size and the full-screen state are changed through
// SetResolution, which sets them together.
void ScreenWrap::Register(zyn_context* ctx) {
  ClassDef<ScreenClass>("VelmarEngine", "Screen")
      .constructor<&New<ScreenClass>>()
      .static_property<&Screen::width>("width")
      .static_property<&Screen::height>("height")
      .static_property<&Screen::dpi, &Screen::SetDpi>("dpi")
      .static_property<&Screen::fullScreen>("fullScreen")
      .static_property<&Screen::currentResolution>("currentResolution")
      .static_property<&Resolutions>("resolutions")
      .static_method<&SetResolution3, &SetResolution4>("SetResolution")
      .Register(ctx);
}

// GetKey, GetKeyDown and GetKeyUp each join two functions, one taking a KeyCode and one a string,
// so the type of the argument decides which of them fits.
void InputWrap::Register(zyn_context* ctx) {
  ClassDef<InputClass>("VelmarEngine", "Input")
      .constructor<&New<InputClass>>()
      .static_property<&Input::touchCount>("touchCount")
      .static_property<&Touches>("touches")
      .static_property<&Input::touchSupported>("touchSupported")
      .static_property<&Input::multiTouchEnabled>("multiTouchEnabled")
      .static_property<&Input::mousePresent>("mousePresent")
      .static_property<&Input::mousePosition>("mousePosition")
      .static_property<&Input::anyKey>("anyKey")
      .static_property<&Input::anyKeyDown>("anyKeyDown")
      .static_method<&Input::GetTouch>("GetTouch")
      .static_method<&Input::GetMouseButton>("GetMouseButton")
      .static_method<&Input::GetMouseButtonDown>("GetMouseButtonDown")
      .static_method<&Input::GetMouseButtonUp>("GetMouseButtonUp")
      .static_method<&KeyCode1, &KeyName1>("GetKey")
      .static_method<&KeyDownCode, &KeyDownName>("GetKeyDown")
      .static_method<&KeyUpCode, &KeyUpName>("GetKeyUp")
      .Register(ctx);
}

void TouchWrap::Register(zyn_context* ctx) {
  ClassDef<Touch>("VelmarEngine", "Touch")
      .constructor<&New<Touch>>()
      .field<&Touch::fingerId>("fingerId")
      .field<&Touch::position>("position")
      .field<&Touch::rawPosition>("rawPosition")
      .field<&Touch::deltaPosition>("deltaPosition")
      .field<&Touch::deltaTime>("deltaTime")
      .field<&Touch::tapCount>("tapCount")
      .field<&Touch::phase>("phase")
      .field<&Touch::pressure>("pressure")
      .Register(ctx);
}

// There is no constructor here, unlike in ScreenWrap and InputWrap; the class offers its functions
// only. RectangleContainsScreenPoint works with or without a camera, the number of arguments
// telling the two apart.
void RectFrameUtilityWrap::Register(zyn_context* ctx) {
  ClassDef<RectFrameUtilityClass>("VelmarEngine", "RectFrameUtility")
      .static_method<&Contains2, &Contains3>("RectangleContainsScreenPoint")
      .static_method<&ToWorldPoint>("ScreenPointToWorldPointInRectangle")
      .static_method<&ToLocalPoint>("ScreenPointToLocalPointInRectangle")
      .static_method<&WorldToScreen>("WorldToScreenPoint")
      .Register(ctx);
}

}  // namespace game::wrap
