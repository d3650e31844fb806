#include "host/script/ZynScriptManager.h"

#include <cmath>

#include "host/script/BindObjectsMgr.h"

namespace game {

namespace {

struct Maps {
  std::unordered_map<const velmar::Type*, std::string> csToTs;
  std::unordered_map<std::string, const velmar::Type*> tsToCs;
  Maps() {
    csToTs.reserve(512);
    tsToCs.reserve(512);
  }
};

Maps& M() {
  static Maps* m = new Maps();
  return *m;
}

}  // namespace

void ZynScriptManager::PushObject(zyn_context* ctx, const velmar::VelmarObject* obj) {
  if (!obj) {
    Native::pushnull(ctx);
    return;
  }
  // Exact class only: an object of an unregistered subclass becomes a plain object.
  const std::string* path = GetZynType(obj->GetType());
  Bind::PushCsObject(ctx, const_cast<velmar::VelmarObject*>(obj), path ? path->c_str() : nullptr);
}

void ZynScriptManager::PushVarObject(zyn_context* ctx, const VarValue& v) {
  std::visit(
      [ctx](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>) {
          Native::pushnull(ctx);
        } else if constexpr (std::is_same_v<X, bool>) {
          Native::pushbool(ctx, x);
        } else if constexpr (std::is_same_v<X, double>) {
          Native::pushnum(ctx, x);
        } else if constexpr (std::is_same_v<X, std::string>) {
          Native::pushlstr(ctx, x);
        } else if constexpr (std::is_same_v<X, VarArray>) {
          PushArray(ctx, x);
        } else {
          PushObject(ctx, x.Get());
        }
      },
      v.v);
}

void ZynScriptManager::PushArray(zyn_context* ctx, const VarArray& items) {
  Native::pusharr(ctx);
  for (size_t i = 0; i < items.size(); ++i) {
    PushVarObject(ctx, items[i]);
    Native::putfieldidx(ctx, -2, static_cast<int>(i));
  }
}

std::optional<std::string> ZynScriptManager::GetString(zyn_context* ctx, int index) {
  if (!Native::isstr(ctx, index)) return std::nullopt;
  return std::string(Native::reqstr(ctx, index));
}

char16_t ZynScriptManager::GetChar(zyn_context* ctx, int index) {
  double d = Native::reqnum(ctx, index);
  if (!std::isfinite(d)) return 0;
  return static_cast<char16_t>(static_cast<int64_t>(std::trunc(std::fmod(d, 65536.0))) & 0xFFFF);
}

bool ZynScriptManager::CompareObject(const VarValue& value, const velmar::Type& paramType) {
  if (value.isNull()) return true;
  if (!value.isObject()) return false;
  return value.asObject()->GetType().IsOrDerivesFrom(paramType);
}

const std::string* ZynScriptManager::GetZynType(const velmar::Type& type) {
  auto& m = M().csToTs;
  auto it = m.find(&type);
  return it == m.end() ? nullptr : &it->second;
}

const velmar::Type* ZynScriptManager::GetCsType(std::string_view path) {
  auto& m = M().tsToCs;
  auto it = m.find(std::string(path));
  return it == m.end() ? nullptr : it->second;
}

void ZynScriptManager::MapType(const velmar::Type& type, std::string path) {
  Maps& m = M();
  m.tsToCs[path] = &type;
  m.csToTs[&type] = std::move(path);
}

void ZynScriptManager::Destroy() {
  M().csToTs.clear();
  M().tsToCs.clear();
  BindObjectsMgr::ForgetTypeCache();
}

}  // namespace game
