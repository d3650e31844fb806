#include "engine/scene/Resources.h"

#include <span>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace velmar {

namespace {

struct State {
  // Keyed by the full file path, so a changed resources folder never serves
  // what an earlier one held.
  std::map<std::string, Ref<Template>, std::less<>> templates;
  std::map<std::string, Ref<SceneTemplate>, std::less<>> scenes;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures;
  std::map<std::string, Ref<AudioClip>, std::less<>> clips;
};

State& S() {
  static State s;
  return s;
}

// The extensions a document of each kind may have, as the pack tool names them: templates are
// ".json" or ".prefab", scenes ".json" or ".scene"; the first that exists is the one read.
constexpr std::string_view kTemplateExtensions[] = {".json", ".prefab"};
constexpr std::string_view kSceneExtensions[] = {".json", ".scene"};

// The file a resource name stands for, or empty when there is none to look at.
std::string FileOf(std::string_view name, std::span<const std::string_view> extensions) {
  const std::string& root = Application::resourcesPath();
  if (root.empty() || !Resources::IsPlainName(name)) return {};
  for (std::string_view ext : extensions) {
    std::string file = (std::filesystem::path(root) / (std::string(name) + std::string(ext))).string();
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return (std::filesystem::path(root) / (std::string(name) + std::string(extensions.front()))).string();
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string Stem(std::string_view name) {
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(name);
}

// The kept object of `name`, or the file parsed and kept. Null without
// `error` when there is no such file; null with it when the file is malformed.
template <typename T>
Ref<T> LoadKept(std::map<std::string, Ref<T>, std::less<>>& kept, std::string_view name,
               std::span<const std::string_view> extensions, std::string& error) {
  error.clear();
  const std::string file = FileOf(name, extensions);
  if (file.empty()) return nullptr;
  if (auto it = kept.find(file); it != kept.end() && it->second.IsAlive()) return it->second;
  std::vector<uint8_t> bytes;
  if (!ReadFile(file, bytes)) return nullptr;
  Ref<T> t = T::Parse(bytes, &error);
  if (!t.Get()) {
    error = file + ": " + error;
    return nullptr;
  }
  t->SetName(Stem(name));
  kept[file] = t;
  return t;
}

}  // namespace

bool Resources::IsPlainName(std::string_view name) noexcept {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

Ref<Template> Resources::Load(std::string_view name) {
  if (!IsPlainName(name)) {
    Log::Error("Resources.Load: \"" + std::string(name) + "\" is not a resource name");
    return nullptr;
  }
  std::string error;
  Ref<Template> t = LoadKept(S().templates, name, kTemplateExtensions, error);
  if (!error.empty()) Log::Error("Resources.Load: " + error);
  return t;
}

Ref<SceneTemplate> Resources::LoadScene(std::string_view name, std::string* error) {
  std::string why;
  Ref<SceneTemplate> t = LoadKept(S().scenes, name, kSceneExtensions, why);
  if (error) *error = std::move(why);
  return t;
}

namespace {

// A file of the resources folder decoded once into a kept object of type T (Decode(bytes, &why)).
template <typename T, typename Decode>
Ref<T> LoadKeptFile(std::map<std::string, Ref<T>, std::less<>>& kept, std::string_view name, std::string* error,
                    Decode decode) {
  auto fail = [&](std::string why) -> Ref<T> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  const std::string& root = Application::resourcesPath();
  if (!Resources::IsPlainName(name)) return fail("\"" + std::string(name) + "\" is not a resource name");
  if (root.empty()) return fail("no resources folder");
  const std::string file = (std::filesystem::path(root) / std::string(name)).string();
  if (auto it = kept.find(file); it != kept.end() && it->second.IsAlive()) return it->second;
  std::vector<uint8_t> bytes;
  if (!ReadFile(file, bytes)) return fail("no file " + file);
  std::string why;
  Ref<T> t = decode(bytes, &why);
  if (!t.Get()) return fail(file + ": " + why);
  t->SetName(Stem(name));
  kept[file] = t;
  return t;
}

}  // namespace

Ref<Texture2D> Resources::LoadTexture(std::string_view name, std::string* error) {
  return LoadKeptFile(S().textures, name, error,
                      [](std::span<const uint8_t> b, std::string* why) { return Texture2D::Decode(b, why); });
}

Ref<AudioClip> Resources::LoadAudioClip(std::string_view name, std::string* error) {
  return LoadKeptFile(S().clips, name, error,
                      [](std::span<const uint8_t> b, std::string* why) { return AudioClip::FromWav(b, why); });
}

void Resources::UnloadAll() { S() = State{}; }

}  // namespace velmar
