/*
 * Keeps one counted reference per scene object, matched by address, and takes objects out of the
 * list before destroying them.
 */
#include "host/base/DonotDestroyManager.h"

#include <algorithm>
#include <string>

#include "host/base/Log.h"

namespace game {

namespace {

auto Find(velmar::SceneObject* go) {
  return std::find_if(DonotDestroyManager::list.begin(), DonotDestroyManager::list.end(),
                      [go](const velmar::Ref<velmar::SceneObject>& o) { return o.Get() == go; });
}

}  // namespace

void DonotDestroyManager::Add(velmar::SceneObject* go) {
  if (go == nullptr || Find(go) != list.end()) return;
  list.emplace_back(go);
  go->DontDestroyOnLoad();
}

void DonotDestroyManager::Remove(velmar::SceneObject* go) {
  auto it = Find(go);
  if (it == list.end()) return;
  // The local reference keeps the object alive after its entry is erased, so Destroy still gets a
  // valid pointer.
  velmar::Ref<velmar::SceneObject> o = std::move(*it);
  list.erase(it);
  velmar::SceneObject::Destroy(o.Get());
}

void DonotDestroyManager::Clear() {
  // Destruction works on a moved-out list, so code it triggers may call Add or Remove without
  // upsetting this loop.
  std::vector<velmar::Ref<velmar::SceneObject>> all = std::move(list);
  list.clear();
  for (const auto& o : all) velmar::SceneObject::Destroy(o.Get());
}

void DonotDestroyManager::Log() {
  game::Log::log("count:" + std::to_string(list.size()));
  for (const auto& o : list) game::Log::log(o->GetName());
}

}  // namespace game
