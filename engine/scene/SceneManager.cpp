#include "engine/scene/SceneManager.h"

#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneTemplateSource.h"

namespace velmar {

namespace {

struct State {
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  std::vector<SceneManager::Resolver> resolvers;
  std::vector<SceneManager::LoadedListener> listeners;
  int32_t nextHandle = 1;
  std::unique_ptr<Scene> active = std::make_unique<Scene>("", nextHandle++);
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // The scene being replaced stays alive until its objects are gone.
  std::optional<std::string> pending;
};

State& S() {
  static State s;
  return s;
}

bool FindBuilder(std::string_view name, SceneManager::Builder& out) {
  State& s = S();
  if (auto it = s.builders.find(name); it != s.builders.end()) {
    out = it->second;
    return true;
  }
  for (const SceneManager::Resolver& r : s.resolvers) {
    if (r(name, out)) return true;
  }
  // Scenes shipped as data: in open bundles, then in the application's resources.
  return SceneTemplateSource::FindBuilder(name, out);
}

}  // namespace

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
  S().builders[std::move(name)] = std::move(builder);
}

void SceneManager::AddResolver(Resolver resolver) { S().resolvers.push_back(std::move(resolver)); }

bool SceneManager::HasScene(std::string_view name) {
  Builder unused;
  return FindBuilder(name, unused);
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build");
    return false;
  }
  S().pending = std::string(name);
  return true;
}

Scene& SceneManager::GetActiveScene() { return *S().active; }
Scene& SceneManager::DontDestroyOnLoadScene() { return *S().persistent; }
void SceneManager::AddLoadedListener(LoadedListener listener) { S().listeners.push_back(std::move(listener)); }
bool SceneManager::IsLoadPending() { return S().pending.has_value(); }

void SceneManager::ProcessPendingLoad() {
  State& s = S();
  if (!s.pending) return;
  std::string name = std::move(*s.pending);
  s.pending.reset();
  Builder builder;
  if (!FindBuilder(name, builder)) return;  // unregistered since the request
  // Objects made while the old scene is being torn down (OnDestroy handlers)
  // land in the old scene and go with it.
  s.active->DestroyAll();
  s.active = std::make_unique<Scene>(name, s.nextHandle++);
  builder(*s.active);
  std::vector<LoadedListener> listeners = s.listeners;
  for (const LoadedListener& l : listeners) l(*s.active);
}

void SceneManager::Reset(bool forgetBuilders) {
  State& s = S();
  s.pending.reset();
  s.active->DestroyAll();
  s.persistent->DestroyAll();
  s.active = std::make_unique<Scene>("", s.nextHandle++);
  s.listeners.clear();
  if (forgetBuilders) {
    s.builders.clear();
    s.resolvers.clear();
  }
}

}  // namespace velmar
