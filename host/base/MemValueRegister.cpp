/*
 * Stores typed values in one shared map, where a key has a single value of a single kind. The
 * getters share the Get template, which tells a missing key (fallback) from a key of another kind
 * (exception). Registering a key again replaces both its value and its kind.
 */
#include "host/base/MemValueRegister.h"

#include <stdexcept>

namespace game {

namespace {

const char* KindName(const MemValueRegister::Value& v) {
  // The case numbers follow the order of the alternatives in Value, so reordering the variant
  // means changing them too.
  switch (v.index()) {
    case 0: return "string";
    case 1: return "int";
    default: return "bool";
  }
}

template <typename T>
T Get(std::string_view key, const char* wanted, T fallback) {
  auto it = MemValueRegister::regs.find(key);
  if (it == MemValueRegister::regs.end()) return fallback;
  // No conversion between kinds takes place: after RegInt("n", 1), GetBool("n") throws instead of
  // returning true.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  throw std::invalid_argument("MemValueRegister: the value of '" + std::string(key) + "' is a " +
                              KindName(it->second) + ", not a " + wanted);
}

}  // namespace

std::string MemValueRegister::GetString(std::string_view key) { return Get<std::string>(key, "string", {}); }
int32_t MemValueRegister::GetInt(std::string_view key) { return Get<int32_t>(key, "int", 0); }
bool MemValueRegister::GetBool(std::string_view key) { return Get<bool>(key, "bool", false); }

void MemValueRegister::RegString(std::string_view key, std::string_view val) {
  regs.insert_or_assign(std::string(key), Value(std::string(val)));
}
void MemValueRegister::RegInt(std::string_view key, int32_t val) { regs.insert_or_assign(std::string(key), Value(val)); }
void MemValueRegister::RegBool(std::string_view key, bool val) { regs.insert_or_assign(std::string(key), Value(val)); }

}  // namespace game
