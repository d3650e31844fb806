#include "host/script/Convert.h"

#include <cerrno>
#include <cstdlib>

#include "engine/core/NumberFormat.h"

namespace game {

std::string NumberText(double d) { return velmar::NumberToText(d); }

double ParseNumber(const std::string& s) {
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == begin || !end || *end != '\0' || errno == ERANGE)
    throw std::invalid_argument("'" + s + "' is not a number");
  return d;
}

std::string ClassNameOf(const velmar::VelmarObject* o) { return o ? o->GetType().Name() : std::string("null"); }

std::string VarValue::ToString() const {
  return std::visit(
      [](const auto& x) -> std::string {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<X, bool>) {
          return x ? "True" : "False";
        } else if constexpr (std::is_same_v<X, double>) {
          return velmar::NumberToText(x);
        } else if constexpr (std::is_same_v<X, std::string>) {
          return x;
        } else if constexpr (std::is_same_v<X, VarArray>) {
          return "System.Object[]";
        } else {
          return x.Get() ? x->ToString() : "null";
        }
      },
      v);
}

}  // namespace game
