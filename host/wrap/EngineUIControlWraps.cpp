// The controls and layout helpers of module VelmarEngine.UI: Selectable, LayoutElement, Button and
// CanvasScaler. A button's onClick is an engine UI event: scripts assign a function to it.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "host/script/ClassAgentFactory.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Button;
using velmar::CanvasScaler;
using velmar::LayoutElement;
using velmar::ScrollView;
using velmar::Selectable;

// Describes UI components to the script context, one Register function per class. ClassDef is
// given the module, the script name and the name of the base class; the chained calls then add
// members, and the closing Register(ctx) receives the context, so it has to stay last in the
// chain. Members are bound through pointers given as template arguments, which means a renamed
// engine member stops the build, while the strings beside them are what scripts depend on. Events
// go through the Get and Set pair of UIEventProperty.
void ScrollViewWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&ScrollView::onValueChanged>;
  // Two kinds of binding are mixed here. Entries such as content and elasticity use field with one
  // member pointer, so no setter is named for them. The normalized positions and velocity use
  // property with a getter and a setter, so a script's write runs the engine's Set function.
  // Turning one of those into a field would bypass that function.
  ClassDef<ScrollView>("VelmarEngine.UI", "ScrollView", "VelmarEngine.UIBehaviour")
      .field<&ScrollView::content>("content")
      .field<&ScrollView::horizontal>("horizontal")
      .field<&ScrollView::vertical>("vertical")
      .field<&ScrollView::movementType>("movementType")
      .field<&ScrollView::elasticity>("elasticity")
      .field<&ScrollView::inertia>("inertia")
      .field<&ScrollView::decelerationRate>("decelerationRate")
      .field<&ScrollView::viewport>("viewport")
      .field<&ScrollView::horizontalScrollbar>("horizontalScrollbar")
      .field<&ScrollView::verticalScrollbar>("verticalScrollbar")
      .field<&ScrollView::horizontalScrollbarVisibility>("horizontalScrollbarVisibility")
      .field<&ScrollView::verticalScrollbarVisibility>("verticalScrollbarVisibility")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&ScrollView::normalizedPosition, &ScrollView::SetNormalizedPosition>("normalizedPosition")
      .property<&ScrollView::horizontalNormalizedPosition, &ScrollView::SetHorizontalNormalizedPosition>(
          "horizontalNormalizedPosition")
      .property<&ScrollView::verticalNormalizedPosition, &ScrollView::SetVerticalNormalizedPosition>(
          "verticalNormalizedPosition")
      .property<&ScrollView::velocity, &ScrollView::SetVelocity>("velocity")
      .method<&ScrollView::StopMovement>("StopMovement")
      .Register(ctx);
}

void SelectableWrap::Register(zyn_context* ctx) {
  // The string "Selectable" is also the base name given by Button here and by Slider, Scrollbar,
  // Dropdown, InputField and Toggle in their own registrations, so changing it means changing it
  // there too. The property interactable and the method IsInteractable are bound to separate
  // engine functions; reading one does not call the other.
  ClassDef<Selectable>("VelmarEngine.UI", "Selectable", "VelmarEngine.UIBehaviour")
      .property<&Selectable::interactable, &Selectable::SetInteractable>("interactable")
      .property<&Selectable::transition, &Selectable::SetTransition>("transition")
      .property<&Selectable::targetGraphic, &Selectable::SetTargetGraphic>("targetGraphic")
      .method<&Selectable::IsInteractable>("IsInteractable")
      .Register(ctx);
}

void LayoutElementWrap::Register(zyn_context* ctx) {
  // These entries are getter and setter pairs, so a script's write passes through the engine's
  // setter and not straight into storage. The binding adds no range check of its own: whatever
  // number the script gives reaches the setter.
  ClassDef<LayoutElement>("VelmarEngine.UI", "LayoutElement", "VelmarEngine.UIBehaviour")
      .property<&LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout>("ignoreLayout")
      .property<&LayoutElement::minWidth, &LayoutElement::SetMinWidth>("minWidth")
      .property<&LayoutElement::minHeight, &LayoutElement::SetMinHeight>("minHeight")
      .property<&LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth>("preferredWidth")
      .property<&LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight>("preferredHeight")
      .property<&LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth>("flexibleWidth")
      .property<&LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight>("flexibleHeight")
      .property<&LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority>("layoutPriority")
      .Register(ctx);
}

void ButtonWrap::Register(zyn_context* ctx) {
  using OnClick = UIEventProperty<&Button::onClick>;
  // The base is written as plain "Selectable", while classes derived from UIBehaviour give the
  // full "VelmarEngine.UIBehaviour". Only onClick is added here; interactable, transition and
  // targetGraphic are bound once, by SelectableWrap, and are not repeated.
  ClassDef<Button>("VelmarEngine.UI", "Button", "Selectable")
      .property<&OnClick::Get, &OnClick::Set>("onClick")
      .Register(ctx);
}

void CanvasScalerWrap::Register(zyn_context* ctx) {
  // No entry looks at uiScaleMode first: a script may read or write scaleFactor,
  // referenceResolution or physicalUnit whatever the mode is, and may set them in any order as far
  // as this binding goes.
  ClassDef<CanvasScaler>("VelmarEngine.UI", "CanvasScaler", "VelmarEngine.UIBehaviour")
      .property<&CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode>("uiScaleMode")
      .property<&CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor>("scaleFactor")
      .property<&CanvasScaler::referenceResolution, &CanvasScaler::SetReferenceResolution>("referenceResolution")
      .property<&CanvasScaler::screenMatchMode, &CanvasScaler::SetScreenMatchMode>("screenMatchMode")
      .property<&CanvasScaler::matchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight>("matchWidthOrHeight")
      .property<&CanvasScaler::physicalUnit, &CanvasScaler::SetPhysicalUnit>("physicalUnit")
      .property<&CanvasScaler::fallbackScreenDPI, &CanvasScaler::SetFallbackScreenDPI>("fallbackScreenDPI")
      .property<&CanvasScaler::defaultSpriteDPI, &CanvasScaler::SetDefaultSpriteDPI>("defaultSpriteDPI")
      .property<&CanvasScaler::referencePixelsPerUnit, &CanvasScaler::SetReferencePixelsPerUnit>(
          "referencePixelsPerUnit")
      .Register(ctx);
}

}  // namespace game::wrap
