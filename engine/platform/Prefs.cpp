#include "engine/platform/Prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"

namespace velmar {

namespace {

struct State {
  bool loaded = false;
  bool dirty = false;
  nlohmann::json values = nlohmann::json::object();
};

State& S() {
  static State s;
  return s;
}

std::string FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

nlohmann::json& Values() {
  State& s = S();
  if (!s.loaded) {
    s.loaded = true;
    if (auto text = FileUtil::ReadAllText(FilePath())) {
      nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
      if (parsed.is_object()) {
        s.values = std::move(parsed);
      } else {
        Log::Warning("Prefs: " + FilePath() + " is damaged; starting with empty preferences");
      }
    }
  }
  return s.values;
}

void Set(std::string_view key, nlohmann::json v) {
  Values()[std::string(key)] = std::move(v);
  S().dirty = true;
}

}  // namespace

void Prefs::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

int32_t Prefs::GetInt(std::string_view key, int32_t fallback) {
  const nlohmann::json& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) {
  const nlohmann::json& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_number_float() ? static_cast<float>(it->get<double>()) : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  const nlohmann::json& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

bool Prefs::HasKey(std::string_view key) { return Values().contains(key); }

void Prefs::DeleteKey(std::string_view key) {
  if (Values().erase(std::string(key)) > 0) S().dirty = true;
}

void Prefs::DeleteAll() {
  Values() = nlohmann::json::object();
  S().dirty = true;
}

std::string Prefs::Save() {
  State& s = S();
  if (!s.dirty) return {};
  std::string err = FileUtil::WriteAtomic(FilePath(), Values().dump(1));
  if (err.empty()) s.dirty = false;
  return err;
}

void Prefs::ResetForTests() { S() = State{}; }

}  // namespace velmar
