#include "host/fx/SpecialAnimationPlayer.h"

#include <charconv>
#include <string_view>

#include "engine/scene/FieldTable.h"

namespace game {

namespace {

// A decimal number taking the whole text (blanks around it allowed); 0 otherwise.
template <typename T>
T Parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return T{};
  return value;
}

}  // namespace

void SpecialAnimationPlayer::DeclareFields(velmar::FieldTable& t) {
  t.Add("functionName", &SpecialAnimationPlayer::functionName);
  t.Add("funcParams", &SpecialAnimationPlayer::funcParams);
}

std::string SpecialAnimationPlayer::GetString(int32_t index) const {
  // A negative index is outside the array as well: "" rather than a failure inside an effect.
  if (index < 0 || static_cast<size_t>(index) >= funcParams.size()) return {};
  return funcParams[static_cast<size_t>(index)];
}

double SpecialAnimationPlayer::GetDouble(int32_t index) const { return Parse<double>(GetString(index)); }

float SpecialAnimationPlayer::GetFloat(int32_t index) const { return Parse<float>(GetString(index)); }

}  // namespace game
