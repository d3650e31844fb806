#include "host/script/UserData.h"

#include "engine/scene/SceneObject.h"
#include "host/script/Bind.h"
#include "host/script/Engine.h"
#include "host/script/Failure.h"
#include "host/script/Guarded.h"
#include "host/script/Native.h"

namespace game {

const ValueNode ValueNode::none{};

namespace {

bool EngineLive() { return Engine::engine && Engine::engine->ctx; }

/// Argument 0 as a live scene object; anything else is the script error "sceneobject is null".
velmar::SceneObject* RequireSceneObject(zyn_context* ctx) {
  auto* go = dynamic_cast<velmar::SceneObject*>(Bind::RequireCsObject(ctx, 0));
  if (velmar::VelmarObject::IsNull(go)) Native::throwerr(ctx, "sceneobject is null");
  return go;
}

int32_t TruncateToInt(double d) {
  if (!(d == d)) return 0;
  if (d <= -2147483648.0) return INT32_MIN;
  if (d >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(d);
}

}  // namespace

const ValueNode& UserData::data(const std::string& key) const {
  auto it = refs.find(key);
  return it == refs.end() ? ValueNode::none : it->second;
}

void UserData::setRef(const std::string& key, int32_t iref) {
  if (iref <= 0) {
    Unbind(key);
  } else {
    BindRef(key, iref);
  }
}

void UserData::setNumber(const std::string& key, int32_t val) {
  if (val <= 0) {
    Unbind(key);
  } else {
    BindNum(key, val);
  }
}

void UserData::setString(const std::string& key, const std::string* val) {
  if (!val) {
    Unbind(key);
  } else {
    BindStr(key, *val);
  }
}

void UserData::BindRef(const std::string& key, int32_t iref) {
  Unbind(key);
  refs[key] = ValueNode{ValueType::Ref, iref, 0, {}};
}

void UserData::BindNum(const std::string& key, int32_t num) {
  Unbind(key);
  refs[key] = ValueNode{ValueType::Num, 0, num, {}};
}

void UserData::BindStr(const std::string& key, std::string str) {
  Unbind(key);
  refs[key] = ValueNode{ValueType::Str, 0, 0, std::move(str)};
}

void UserData::Unbind(const std::string& key) {
  if (!EngineLive()) return;
  auto it = refs.find(key);
  if (it == refs.end() || it->second.iref <= 0) return;
  Engine::engine->unRef(it->second.iref);
  it->second = ValueNode::none;
}

void UserData::OnBeforeDestroy() {
  if (EngineLive()) {
    for (const auto& [key, node] : refs) {
      if (node.iref > 0) Engine::engine->unRef(node.iref);
    }
  }
  // Handles of a VM that is gone mean nothing any more; drop them either way.
  refs.clear();
  Component::OnBeforeDestroy();
}

int UserData::get(zyn_context* ctx) {
  return Guarded(ctx, [ctx] { return Get(ctx); });
}
int UserData::set(zyn_context* ctx) {
  return Guarded(ctx, [ctx] { return Set(ctx); });
}

int UserData::Get(zyn_context* ctx) {
  if (!EngineLive()) return 0;
  velmar::SceneObject* go = RequireSceneObject(ctx);
  std::string key = Native::gettop(ctx) >= 2 ? Native::reqstr(ctx, 1) : "default";
  auto* ud = go->GetComponent<UserData>();
  if (!ud) {
    Native::pushnull(ctx);
    return 1;
  }
  const ValueNode& node = ud->data(key);
  switch (node.type) {
    case ValueType::Ref:
      if (node.iref > 0) {
        Native::pushref(ctx, node.iref);
        return 1;
      }
      break;
    case ValueType::Num:
      Native::pushint(ctx, node.num);
      return 1;
    case ValueType::Str:
      Native::pushlstr(ctx, node.str);
      return 1;
    case ValueType::None:
      break;
  }
  Native::pushnull(ctx);
  return 1;
}

int UserData::Set(zyn_context* ctx) {
  if (!EngineLive()) return 0;
  velmar::SceneObject* go = RequireSceneObject(ctx);
  const int n = Native::gettop(ctx);
  std::string key = n == 3 ? Native::reqstr(ctx, 1) : "default";
  auto* ud = go->GetComponent<UserData>();
  if (!ud) ud = go->AddComponent<UserData>();
  // AddComponent refuses a destroyed object; RequireSceneObject let only live ones through.
  if (!ud) Native::throwerr(ctx, "sceneobject is null");
  if (Native::isnum(ctx, -1)) {
    ud->setNumber(key, TruncateToInt(Native::reqnum(ctx, -1)));
  } else if (Native::isstr(ctx, -1)) {
    std::string s = Native::reqstr(ctx, -1);
    ud->setString(key, &s);
  } else {
    // Kept by identity: objects, arrays and functions stay alive while stored.
    Native::pushptr(ctx, Native::getptr(ctx, -1));
    ud->setRef(key, Native::refobj(ctx));
  }
  return 0;
}

}  // namespace game
