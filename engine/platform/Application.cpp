#include "engine/platform/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/loop/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {

namespace {

struct State {
  std::string persistent;
  std::string streaming;
  std::string resources;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string version = "1.0.0.0";
  std::string identifier = "com.kw.tqen";
  bool paused = false;
  bool focused = true;
};

State& S() {
  static State s;
  return s;
}

std::string DefaultPersistentPath() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/morlune";
  return (std::filesystem::temp_directory_path() / "morlune").string();
}

}  // namespace

const std::string& Application::persistentDataPath() {
  State& s = S();
  if (s.persistent.empty()) s.persistent = DefaultPersistentPath();
  std::error_code ec;
  std::filesystem::create_directories(s.persistent, ec);
  return s.persistent;
}

void Application::SetPersistentDataPath(std::string path) { S().persistent = std::move(path); }

const std::string& Application::streamingAssetsPath() {
  State& s = S();
  if (s.streaming.empty()) s.streaming = "buildin";
  return s.streaming;
}

void Application::SetStreamingAssetsPath(std::string path) { S().streaming = std::move(path); }
const std::string& Application::resourcesPath() { return S().resources; }
void Application::SetResourcesPath(std::string path) { S().resources = std::move(path); }
RuntimePlatform Application::platform() noexcept { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) noexcept { S().platform = p; }
const std::string& Application::version() { return S().version; }
void Application::SetVersion(std::string v) { S().version = std::move(v); }
const std::string& Application::identifier() { return S().identifier; }
void Application::SetIdentifier(std::string id) { S().identifier = std::move(id); }

void Application::Quit(int exitCode) { Player::RequestQuit(exitCode); }
bool Application::isQuitting() noexcept { return Player::quitRequested(); }

namespace {

template <typename Fn>
void Broadcast(Fn fn) {
  // Every behaviour that is enabled and active; a copy, since handlers may change the set.
  std::vector<Ref<ScriptBehaviour>> targets;
  for (const Ref<SceneObject>& root : SceneManager::GetActiveScene().rootObjects()) {
    for (Component* c : root->GetComponentsInChildren(ScriptBehaviour::StaticType()))
      targets.emplace_back(static_cast<ScriptBehaviour*>(c));
  }
  for (const Ref<SceneObject>& root : SceneManager::DontDestroyOnLoadScene().rootObjects()) {
    for (Component* c : root->GetComponentsInChildren(ScriptBehaviour::StaticType()))
      targets.emplace_back(static_cast<ScriptBehaviour*>(c));
  }
  for (const Ref<ScriptBehaviour>& b : targets) {
    if (b->isActiveAndEnabled()) fn(*b);
  }
}

}  // namespace

void Application::NotifyPause(bool paused) {
  Player::QueuePlatformEvent([paused] {
    S().paused = paused;
    Broadcast([paused](ScriptBehaviour& b) { b.OnApplicationPause(paused); });
  });
}

void Application::NotifyFocus(bool focused) {
  Player::QueuePlatformEvent([focused] {
    S().focused = focused;
    Broadcast([focused](ScriptBehaviour& b) { b.OnApplicationFocus(focused); });
  });
}

bool Application::isPaused() noexcept { return S().paused; }
bool Application::isFocused() noexcept { return S().focused; }

void Application::ResetForTests() { S() = State{}; }

}  // namespace velmar
