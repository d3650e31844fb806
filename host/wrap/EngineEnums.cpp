// The engine's enumerations (core, platform, input and UI classes). The numbers are the engine's own (templates and
// scripts store them); nested enumerations go into a module named after their class, so that scripts
// reach them as members of it (VelmarEngine.UI.Image.Type).
#include <string>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "host/script/Native.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

// Turns an enumerator into the int that a registration entry holds. The cast is spelled out
// because a scoped enumeration does not convert to int by itself. Taking the numbers from the
// enumerators keeps the lists below in step with the engine: a renumbered enumerator is picked up
// by the next build, and a renamed or removed one stops the build.
template <typename E>
constexpr int V(E e) noexcept {
  return static_cast<int>(e);
}

}  // namespace

// The numbers are plain literals with no C++ enumeration named beside them, so the compiler cannot
// check them. A change to the engine's log types has to be repeated here by hand.
void LogTypeEnum(zyn_context* ctx) {
  RegisteEnum(ctx, "LogType", {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
}

// The values Application.platform returns.
void RuntimePlatformEnum(zyn_context* ctx) {
  // The values have gaps (0, 8, 11), so they cannot serve as an index or a count. AppPlatform
  // hands scripts the platform as a bare int32_t, and a script's comparison works only while these
  // literals equal the engine's numbers.
  RegisteEnum(ctx, "RuntimePlatform", {{"Desktop", 0}, {"IPhonePlayer", 8}, {"Android", 11}});
}

/// KeyCode's letter, digit, keypad, function and mouse keys are runs of codes; the names are the engine's.
void KeyCodeEnum(zyn_context* ctx) {
  using velmar::KeyCode;
  // The pairs own their names as std::string, because many names are put together at run time and
  // the temporaries they come from are gone after each call.
  std::vector<std::pair<std::string, int>> keys;
  // Captures the list by reference, as run captures this lambda, so neither may be kept beyond
  // this function.
  auto field = [&keys](const std::string& name, int value) { keys.emplace_back(name, value); };
  // Adds count entries whose names and codes rise together: the name's number starts at
  // firstNumber, the code at first. run("F", KeyCode::F1, 15, 1) gives F1 the code V(F1) and F15
  // the code V(F1) + 14. This holds only while the engine numbers the run without gaps; a gap
  // would give wrong codes with no compile error.
  auto run = [&field](const std::string& prefix, KeyCode first, int count, int firstNumber) {
    for (int i = 0; i < count; ++i) field(prefix + std::to_string(firstNumber + i), V(first) + i);
  };
  field("None", V(KeyCode::None));
  field("Backspace", V(KeyCode::Backspace));
  field("Tab", V(KeyCode::Tab));
  field("Clear", V(KeyCode::Clear));
  field("Return", V(KeyCode::Return));
  field("Pause", V(KeyCode::Pause));
  field("Escape", V(KeyCode::Escape));
  field("Space", V(KeyCode::Space));
  // Alpha0 to Alpha9: the names count from 0, so the digit is also the offset, and Alpha7 is
  // V(Alpha0) + 7.
  run("Alpha", KeyCode::Alpha0, 10, 0);
  // One-letter names A to Z: for i = 2 the name is "C" and the code V(KeyCode::A) + 2. Both the
  // character set and KeyCode must have the letters in unbroken order. The round brackets matter:
  // std::string(1, c) is one character, while braces would make a string of two.
  for (int i = 0; i < 26; ++i) field(std::string(1, static_cast<char>('A' + i)), V(KeyCode::A) + i);
  field("Delete", V(KeyCode::Delete));
  // Keypad0 to Keypad9; KeypadEnter has no number in its name and so needs an entry of its own.
  run("Keypad", KeyCode::Keypad0, 10, 0);
  field("KeypadEnter", V(KeyCode::KeypadEnter));
  field("UpArrow", V(KeyCode::UpArrow));
  field("DownArrow", V(KeyCode::DownArrow));
  field("RightArrow", V(KeyCode::RightArrow));
  field("LeftArrow", V(KeyCode::LeftArrow));
  field("Insert", V(KeyCode::Insert));
  field("Home", V(KeyCode::Home));
  field("End", V(KeyCode::End));
  field("PageUp", V(KeyCode::PageUp));
  field("PageDown", V(KeyCode::PageDown));
  // These names count from 1, so the offset is one less than the number: F12 is V(F1) + 11.
  run("F", KeyCode::F1, 15, 1);
  field("RightShift", V(KeyCode::RightShift));
  field("LeftShift", V(KeyCode::LeftShift));
  field("RightControl", V(KeyCode::RightControl));
  field("LeftControl", V(KeyCode::LeftControl));
  field("RightAlt", V(KeyCode::RightAlt));
  field("LeftAlt", V(KeyCode::LeftAlt));
  field("Menu", V(KeyCode::Menu));
  // Seven buttons, Mouse0 to Mouse6.
  run("Mouse", KeyCode::Mouse0, 7, 0);
  // Has to come after the last field or run, since an entry added later would miss the
  // registration.
  RegisteEnum(ctx, "KeyCode", keys);
  // The registration above was given just a name and numbers; this call supplies the C++ type,
  // which the typed RegisteEnum calls below take as their template argument.
  LinkEnum<KeyCode>();
}

// The list is written by hand, here and in the functions below: a new enumerator in the engine
// stays unknown to scripts until it gets an entry.
void RenderModeEnum(zyn_context* ctx) {
  using velmar::RenderMode;
  RegisteEnum<RenderMode>(ctx, "RenderMode",
                          {{"ScreenSpaceOverlay", V(RenderMode::ScreenSpaceOverlay)},
                           {"ScreenSpaceCamera", V(RenderMode::ScreenSpaceCamera)},
                           {"WorldSpace", V(RenderMode::WorldSpace)}});
}

// The strings are what scripts write, so changing one breaks the scripts that use it, even though
// the C++ code still compiles.
void TouchPhaseEnum(zyn_context* ctx) {
  using velmar::TouchPhase;
  RegisteEnum<TouchPhase>(ctx, "TouchPhase",
                          {{"Began", V(TouchPhase::Began)},
                           {"Moved", V(TouchPhase::Moved)},
                           {"Stationary", V(TouchPhase::Stationary)},
                           {"Ended", V(TouchPhase::Ended)},
                           {"Canceled", V(TouchPhase::Canceled)}});
}

// The name passed is the bare "Axis", without its class. Names as general as this one, or Type and
// Unit below, rely on the class's own module to keep them apart from others.
void RectFrame_AxisEnum(zyn_context* ctx) {
  using Axis = velmar::RectFrame::Axis;
  RegisteEnum<Axis>(ctx, "Axis", {{"Horizontal", V(Axis::Horizontal)}, {"Vertical", V(Axis::Vertical)}});
}

// Left and Right also occur in InputButton. Each list reads its own enumeration, so the two need
// not agree on the numbers.
void RectFrame_EdgeEnum(zyn_context* ctx) {
  using Edge = velmar::RectFrame::Edge;
  RegisteEnum<Edge>(
      ctx, "Edge",
      {{"Left", V(Edge::Left)}, {"Right", V(Edge::Right)}, {"Top", V(Edge::Top)}, {"Bottom", V(Edge::Bottom)}});
}

// Each entry carries its own value, so the order of the list does not decide the numbers, and
// entries can be moved freely.
void PointerEventData_InputButtonEnum(zyn_context* ctx) {
  using Button = velmar::PointerEventData::InputButton;
  RegisteEnum<Button>(ctx, "InputButton",
                      {{"Left", V(Button::Left)}, {"Right", V(Button::Right)}, {"Middle", V(Button::Middle)}});
}

// Three rows of three columns. Each value is read by name, not computed from row and column, so
// unlike the runs in KeyCodeEnum this does not depend on consecutive numbers.
void TextAnchorEnum(zyn_context* ctx) {
  using velmar::TextAnchor;
  RegisteEnum<TextAnchor>(ctx, "TextAnchor",
                          {{"UpperLeft", V(TextAnchor::UpperLeft)},
                           {"UpperCenter", V(TextAnchor::UpperCenter)},
                           {"UpperRight", V(TextAnchor::UpperRight)},
                           {"MiddleLeft", V(TextAnchor::MiddleLeft)},
                           {"MiddleCenter", V(TextAnchor::MiddleCenter)},
                           {"MiddleRight", V(TextAnchor::MiddleRight)},
                           {"LowerLeft", V(TextAnchor::LowerLeft)},
                           {"LowerCenter", V(TextAnchor::LowerCenter)},
                           {"LowerRight", V(TextAnchor::LowerRight)}});
}

void HorizontalWrapModeEnum(zyn_context* ctx) {
  using velmar::HorizontalWrapMode;
  RegisteEnum<HorizontalWrapMode>(
      ctx, "HorizontalWrapMode",
      {{"Wrap", V(HorizontalWrapMode::Wrap)}, {"Overflow", V(HorizontalWrapMode::Overflow)}});
}

// Overflow exists in HorizontalWrapMode too, as a separate enumerator of a separate type; one must
// not be used for the other, even if the numbers happen to match.
void VerticalWrapModeEnum(zyn_context* ctx) {
  using velmar::VerticalWrapMode;
  RegisteEnum<VerticalWrapMode>(
      ctx, "VerticalWrapMode",
      {{"Truncate", V(VerticalWrapMode::Truncate)}, {"Overflow", V(VerticalWrapMode::Overflow)}});
}

// BoldAndItalic is an entry with its own number. Nothing here promises that it equals Bold and
// Italic combined, so scripts should use the name.
void FontStyleEnum(zyn_context* ctx) {
  using velmar::FontStyle;
  RegisteEnum<FontStyle>(ctx, "FontStyle",
                         {{"Normal", V(FontStyle::Normal)},
                          {"Bold", V(FontStyle::Bold)},
                          {"Italic", V(FontStyle::Italic)},
                          {"BoldAndItalic", V(FontStyle::BoldAndItalic)}});
}

void Selectable_TransitionEnum(zyn_context* ctx) {
  using Transition = velmar::Selectable::Transition;
  RegisteEnum<Transition>(ctx, "Transition",
                          {{"None", V(Transition::None)},
                           {"ColorTint", V(Transition::ColorTint)},
                           {"SpriteSwap", V(Transition::SpriteSwap)},
                           {"Animation", V(Transition::Animation)}});
}

void ScrollView_MovementTypeEnum(zyn_context* ctx) {
  using MovementType = velmar::ScrollView::MovementType;
  RegisteEnum<MovementType>(ctx, "MovementType",
                            {{"Unrestricted", V(MovementType::Unrestricted)},
                             {"Elastic", V(MovementType::Elastic)},
                             {"Clamped", V(MovementType::Clamped)}});
}

// ImageType is a local alias and can be renamed at will; scripts see the string "Type".
void Image_TypeEnum(zyn_context* ctx) {
  using ImageType = velmar::Image::Type;
  RegisteEnum<ImageType>(ctx, "Type",
                         {{"Simple", V(ImageType::Simple)},
                          {"Sliced", V(ImageType::Sliced)},
                          {"Tiled", V(ImageType::Tiled)},
                          {"Filled", V(ImageType::Filled)}});
}

// The 90, 180 and 360 are part of the names, not the values, which come from the enumerators as
// usual.
void Image_FillMethodEnum(zyn_context* ctx) {
  using FillMethod = velmar::Image::FillMethod;
  RegisteEnum<FillMethod>(ctx, "FillMethod",
                          {{"Horizontal", V(FillMethod::Horizontal)},
                           {"Vertical", V(FillMethod::Vertical)},
                           {"Radial90", V(FillMethod::Radial90)},
                           {"Radial180", V(FillMethod::Radial180)},
                           {"Radial360", V(FillMethod::Radial360)}});
}

void CanvasScaler_ScaleModeEnum(zyn_context* ctx) {
  using ScaleMode = velmar::CanvasScaler::ScaleMode;
  RegisteEnum<ScaleMode>(ctx, "ScaleMode",
                         {{"ConstantPixelSize", V(ScaleMode::ConstantPixelSize)},
                          {"ScaleWithScreenSize", V(ScaleMode::ScaleWithScreenSize)},
                          {"ConstantPhysicalSize", V(ScaleMode::ConstantPhysicalSize)}});
}

// The alias is shortened to MatchMode, but the script name stays ScreenMatchMode, like the nested
// type.
void CanvasScaler_ScreenMatchModeEnum(zyn_context* ctx) {
  using MatchMode = velmar::CanvasScaler::ScreenMatchMode;
  RegisteEnum<MatchMode>(ctx, "ScreenMatchMode",
                         {{"MatchWidthOrHeight", V(MatchMode::MatchWidthOrHeight)},
                          {"Expand", V(MatchMode::Expand)},
                          {"Shrink", V(MatchMode::Shrink)}});
}

void CanvasScaler_UnitEnum(zyn_context* ctx) {
  using Unit = velmar::CanvasScaler::Unit;
  RegisteEnum<Unit>(ctx, "Unit",
                    {{"Centimeters", V(Unit::Centimeters)},
                     {"Millimeters", V(Unit::Millimeters)},
                     {"Inches", V(Unit::Inches)},
                     {"Points", V(Unit::Points)},
                     {"Picas", V(Unit::Picas)}});
}

}  // namespace game::wrap
