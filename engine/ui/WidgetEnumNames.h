// The names the enumerations of the controls (toggle, slider, scrollbar, input field) have in templates, as
// UIEnumNames.h gives them for the other UI enumerations: every file that reads or writes these fields sees
// the same names, which are the ones scripts see.
#pragma once

#include <utility>

#include "engine/scene/FieldCodec.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace velmar {

template <>
struct EnumNames<Toggle::ToggleTransition> {
  using T = Toggle::ToggleTransition;
  static constexpr std::pair<T, const char*> values[] = {{T::None, "None"}, {T::Fade, "Fade"}};
};

template <>
struct EnumNames<Slider::Direction> {
  using D = Slider::Direction;
  static constexpr std::pair<D, const char*> values[] = {{D::LeftToRight, "LeftToRight"},
                                                         {D::RightToLeft, "RightToLeft"},
                                                         {D::BottomToTop, "BottomToTop"},
                                                         {D::TopToBottom, "TopToBottom"}};
};

template <>
struct EnumNames<Scrollbar::Direction> {
  using D = Scrollbar::Direction;
  static constexpr std::pair<D, const char*> values[] = {{D::LeftToRight, "LeftToRight"},
                                                         {D::RightToLeft, "RightToLeft"},
                                                         {D::BottomToTop, "BottomToTop"},
                                                         {D::TopToBottom, "TopToBottom"}};
};

template <>
struct EnumNames<ScrollView::ScrollbarVisibility> {
  using V = ScrollView::ScrollbarVisibility;
  static constexpr std::pair<V, const char*> values[] = {{V::Permanent, "Permanent"},
                                                         {V::AutoHide, "AutoHide"},
                                                         {V::AutoHideAndExpandViewport, "AutoHideAndExpandViewport"}};
};

template <>
struct EnumNames<TouchScreenKeyboardType> {
  using K = TouchScreenKeyboardType;
  static constexpr std::pair<K, const char*> values[] = {
      {K::Default, "Default"},
      {K::ASCIICapable, "ASCIICapable"},
      {K::NumbersAndPunctuation, "NumbersAndPunctuation"},
      {K::URL, "URL"},
      {K::NumberPad, "NumberPad"},
      {K::PhonePad, "PhonePad"},
      {K::NamePhonePad, "NamePhonePad"},
      {K::EmailAddress, "EmailAddress"},
      {K::NintendoNetworkAccount, "NintendoNetworkAccount"},
      {K::Social, "Social"},
      {K::Search, "Search"},
  };
};

template <>
struct EnumNames<InputField::ContentType> {
  using C = InputField::ContentType;
  static constexpr std::pair<C, const char*> values[] = {
      {C::Standard, "Standard"},
      {C::Autocorrected, "Autocorrected"},
      {C::IntegerNumber, "IntegerNumber"},
      {C::DecimalNumber, "DecimalNumber"},
      {C::Alphanumeric, "Alphanumeric"},
      {C::Name, "Name"},
      {C::EmailAddress, "EmailAddress"},
      {C::Password, "Password"},
      {C::Pin, "Pin"},
      {C::Custom, "Custom"},
  };
};

template <>
struct EnumNames<InputField::InputType> {
  using I = InputField::InputType;
  static constexpr std::pair<I, const char*> values[] = {
      {I::Standard, "Standard"}, {I::AutoCorrect, "AutoCorrect"}, {I::Password, "Password"}};
};

template <>
struct EnumNames<InputField::CharacterValidation> {
  using V = InputField::CharacterValidation;
  static constexpr std::pair<V, const char*> values[] = {{V::None, "None"},       {V::Integer, "Integer"},
                                                         {V::Decimal, "Decimal"}, {V::Alphanumeric, "Alphanumeric"},
                                                         {V::Name, "Name"},       {V::EmailAddress, "EmailAddress"}};
};

template <>
struct EnumNames<InputField::LineType> {
  using L = InputField::LineType;
  static constexpr std::pair<L, const char*> values[] = {{L::SingleLine, "SingleLine"},
                                                         {L::MultiLineSubmit, "MultiLineSubmit"},
                                                         {L::MultiLineNewline, "MultiLineNewline"}};
};

}  // namespace velmar
