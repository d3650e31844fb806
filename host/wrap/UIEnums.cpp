// The enumerations of the UI, screen and input classes. The numbers are the engine's own (templates and
// scripts store them); nested enumerations go into a module named after their class, so that scripts
// reach them as members of it (VelmarEngine.UI.Image.Type).
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "host/script/Native.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

// Gives the plain int that the registration calls take. Because the number is read from the
// enumerator itself, the script value follows the engine header, and an enumerator that is renamed
// there stops the compile here instead of leaving a stale number in scripts.
template <typename E>
constexpr int V(E e) noexcept {
  return static_cast<int>(e);
}

/// KeyCode's letter, digit, keypad, function and mouse keys are runs of codes; the names are the engine's.
void RegisterKeyCode(zyn_context* ctx) {
  using velmar::KeyCode;
  // Fields go to the enumeration opened here until the matching reg_enum_end at the bottom, so a
  // key added later has to stay between the two calls.
  Native::reg_enum_start(ctx, "KeyCode");
  // Many names arrive as temporary strings built by the caller, so the pointer from c_str is good
  // only while this call lasts.
  auto field = [ctx](const std::string& name, int value) { Native::reg_enum_field(ctx, name.c_str(), value); };
  // Registers count keys whose codes follow one another without a gap. The number in the name
  // starts at firstNumber while the code starts at first, so the two may be offset: with
  // firstNumber 1, step i = 0 names key 1 and gives it the code of first itself.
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
  // Alpha0 to Alpha9: ten names, numbered from 0.
  run("Alpha", KeyCode::Alpha0, 10, 0);
  // The letter and its code advance together: i = 0 gives "A" with the code of KeyCode::A, i = 25
  // gives "Z" with that code plus 25. The cast is needed because 'A' + i is an int, and the string
  // is built as one copy of that character.
  for (int i = 0; i < 26; ++i) field(std::string(1, static_cast<char>('A' + i)), V(KeyCode::A) + i);
  field("Delete", V(KeyCode::Delete));
  // Keypad0 to Keypad9. KeypadEnter has no number in its name and so is registered singly.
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
  // Numbering starts at 1, so the last step, i = 14, registers "F15" with the code of F1 plus 14.
  run("F", KeyCode::F1, 15, 1);
  field("RightShift", V(KeyCode::RightShift));
  field("LeftShift", V(KeyCode::LeftShift));
  field("RightControl", V(KeyCode::RightControl));
  field("LeftControl", V(KeyCode::LeftControl));
  field("RightAlt", V(KeyCode::RightAlt));
  field("LeftAlt", V(KeyCode::LeftAlt));
  field("Menu", V(KeyCode::Menu));
  // Mouse0 to Mouse6, numbered from 0 like the digits.
  run("Mouse", KeyCode::Mouse0, 7, 0);
  Native::reg_enum_end(ctx);
}

}  // namespace

// Registers the enumerations that lie outside the UI module. The ones at top level go into
// whatever module the caller has open; the nested ones first open a module of their own and close
// it again, so the caller's module is the current one on return.
void RegisterEngineUIEnums(zyn_context* ctx) {
  using velmar::RenderMode;
  using velmar::TouchPhase;
  RegisteEnum(ctx, "RenderMode",
              {{"ScreenSpaceOverlay", V(RenderMode::ScreenSpaceOverlay)},
               {"ScreenSpaceCamera", V(RenderMode::ScreenSpaceCamera)},
               {"WorldSpace", V(RenderMode::WorldSpace)}});
  RegisteEnum(ctx, "TouchPhase",
              {{"Began", V(TouchPhase::Began)},
               {"Moved", V(TouchPhase::Moved)},
               {"Stationary", V(TouchPhase::Stationary)},
               {"Ended", V(TouchPhase::Ended)},
               {"Canceled", V(TouchPhase::Canceled)}});
  RegisterKeyCode(ctx);

  using Axis = velmar::RectFrame::Axis;
  using Edge = velmar::RectFrame::Edge;
  // Axis and Edge land inside this module, as RectFrame.Axis and RectFrame.Edge. The start and end
  // calls must balance, or what is registered afterwards would end up under RectFrame.
  Native::reg_mod_start(ctx, "RectFrame");
  RegisteEnum(ctx, "Axis", {{"Horizontal", V(Axis::Horizontal)}, {"Vertical", V(Axis::Vertical)}});
  RegisteEnum(ctx, "Edge",
              {{"Left", V(Edge::Left)}, {"Right", V(Edge::Right)}, {"Top", V(Edge::Top)}, {"Bottom", V(Edge::Bottom)}});
  Native::reg_mod_end(ctx);

  using Button = velmar::PointerEventData::InputButton;
  Native::reg_mod_start(ctx, "PointerEventData");
  RegisteEnum(ctx, "InputButton",
              {{"Left", V(Button::Left)}, {"Right", V(Button::Right)}, {"Middle", V(Button::Middle)}});
  Native::reg_mod_end(ctx);
}

// Opens UI itself and keeps it open to the last line, while the class modules open and close
// inside it. For scripts to reach VelmarEngine.UI.Image.Type, the caller must have VelmarEngine
// open at this point.
void RegisterUIModuleEnums(zyn_context* ctx) {
  using velmar::TextAnchor;
  Native::reg_mod_start(ctx, "UI");
  RegisteEnum(ctx, "TextAnchor",
              {{"UpperLeft", V(TextAnchor::UpperLeft)},
               {"UpperCenter", V(TextAnchor::UpperCenter)},
               {"UpperRight", V(TextAnchor::UpperRight)},
               {"MiddleLeft", V(TextAnchor::MiddleLeft)},
               {"MiddleCenter", V(TextAnchor::MiddleCenter)},
               {"MiddleRight", V(TextAnchor::MiddleRight)},
               {"LowerLeft", V(TextAnchor::LowerLeft)},
               {"LowerCenter", V(TextAnchor::LowerCenter)},
               {"LowerRight", V(TextAnchor::LowerRight)}});
  using velmar::HorizontalWrapMode;
  using velmar::VerticalWrapMode;
  // Both wrap modes have an Overflow entry. They are separate tables, so the names do not clash
  // and each carries the number of its own enumeration.
  RegisteEnum(ctx, "HorizontalWrapMode",
              {{"Wrap", V(HorizontalWrapMode::Wrap)}, {"Overflow", V(HorizontalWrapMode::Overflow)}});
  RegisteEnum(ctx, "VerticalWrapMode",
              {{"Truncate", V(VerticalWrapMode::Truncate)}, {"Overflow", V(VerticalWrapMode::Overflow)}});
  using velmar::FontStyle;
  RegisteEnum(ctx, "FontStyle",
              {{"Normal", V(FontStyle::Normal)},
               {"Bold", V(FontStyle::Bold)},
               {"Italic", V(FontStyle::Italic)},
               {"BoldAndItalic", V(FontStyle::BoldAndItalic)}});

  using Transition = velmar::Selectable::Transition;
  Native::reg_mod_start(ctx, "Selectable");
  RegisteEnum(ctx, "Transition",
              {{"None", V(Transition::None)},
               {"ColorTint", V(Transition::ColorTint)},
               {"SpriteSwap", V(Transition::SpriteSwap)},
               {"Animation", V(Transition::Animation)}});
  Native::reg_mod_end(ctx);

  using ImageType = velmar::Image::Type;
  using FillMethod = velmar::Image::FillMethod;
  // Image holds two enumerations. The name "Type" is as general as it is because the module around
  // it tells which type is meant.
  Native::reg_mod_start(ctx, "Image");
  RegisteEnum(ctx, "Type",
              {{"Simple", V(ImageType::Simple)},
               {"Sliced", V(ImageType::Sliced)},
               {"Tiled", V(ImageType::Tiled)},
               {"Filled", V(ImageType::Filled)}});
  RegisteEnum(ctx, "FillMethod",
              {{"Horizontal", V(FillMethod::Horizontal)},
               {"Vertical", V(FillMethod::Vertical)},
               {"Radial90", V(FillMethod::Radial90)},
               {"Radial180", V(FillMethod::Radial180)},
               {"Radial360", V(FillMethod::Radial360)}});
  Native::reg_mod_end(ctx);

  using ScaleMode = velmar::CanvasScaler::ScaleMode;
  using MatchMode = velmar::CanvasScaler::ScreenMatchMode;
  using Unit = velmar::CanvasScaler::Unit;
  Native::reg_mod_start(ctx, "CanvasScaler");
  RegisteEnum(ctx, "ScaleMode",
              {{"ConstantPixelSize", V(ScaleMode::ConstantPixelSize)},
               {"ScaleWithScreenSize", V(ScaleMode::ScaleWithScreenSize)},
               {"ConstantPhysicalSize", V(ScaleMode::ConstantPhysicalSize)}});
  RegisteEnum(ctx, "ScreenMatchMode",
              {{"MatchWidthOrHeight", V(MatchMode::MatchWidthOrHeight)},
               {"Expand", V(MatchMode::Expand)},
               {"Shrink", V(MatchMode::Shrink)}});
  RegisteEnum(ctx, "Unit",
              {{"Centimeters", V(Unit::Centimeters)},
               {"Millimeters", V(Unit::Millimeters)},
               {"Inches", V(Unit::Inches)},
               {"Points", V(Unit::Points)},
               {"Picas", V(Unit::Picas)}});
  Native::reg_mod_end(ctx);
  // The end call before this one closes CanvasScaler; this one closes UI, opened at the top of the
  // function.
  Native::reg_mod_end(ctx);
}

}  // namespace game::wrap
