#include "platform/java/JavaRegistry.h"

#include <map>
#include <mutex>

#include "platform/java/DownLoaderStandIn.h"
#include "platform/java/GameSdkStandIn.h"
#include "platform/java/HandheldStandIn.h"

namespace platform {

namespace {

struct RegistryState {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<JavaClassDef>, std::less<>> classes;
};

void AddShipped(RegistryState& s) {
  for (std::shared_ptr<JavaClassDef> def : {DownLoaderStandIn::MakeClass(), GameSdkStandIn::MakeClass(),
                                            HandheldStandIn::MakeClass()}) {
    std::string name = def->name();
    s.classes[std::move(name)] = std::move(def);
  }
}

RegistryState& S() {
  static RegistryState* s = [] {
    auto* state = new RegistryState();  // alive until exit: handles may be released during static teardown
    AddShipped(*state);
    return state;
  }();
  return *s;
}

}  // namespace

void JavaRegistry::Register(std::shared_ptr<JavaClassDef> def) {
  if (!def) return;
  RegistryState& s = S();
  std::lock_guard lock(s.mutex);
  std::string name = def->name();
  s.classes[std::move(name)] = std::move(def);
}

void JavaRegistry::Unregister(std::string_view name) {
  RegistryState& s = S();
  std::lock_guard lock(s.mutex);
  if (auto it = s.classes.find(name); it != s.classes.end()) s.classes.erase(it);
}

std::shared_ptr<JavaClassDef> JavaRegistry::Find(std::string_view name) {
  RegistryState& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.classes.find(name);
  return it == s.classes.end() ? nullptr : it->second;
}

std::vector<std::string> JavaRegistry::Names() {
  RegistryState& s = S();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> names;
  for (const auto& [name, def] : s.classes) names.push_back(name);
  return names;
}

void JavaRegistry::ResetForTests() {
  DownLoaderStandIn::ResetForTests();
  GameSdkStandIn::ResetForTests();
  RegistryState& s = S();
  std::lock_guard lock(s.mutex);
  s.classes.clear();
  AddShipped(s);
}

}  // namespace platform
