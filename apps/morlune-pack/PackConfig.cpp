#include "apps/morlune-pack/PackConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

#include "apps/morlune-pack/PackError.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/Utf8.h"
#include "engine/platform/FileUtil.h"

namespace pack {

namespace {

using nlohmann::json;

// The kinds the engine decodes by itself; everything else is kept as bytes.
const std::map<std::string, std::string>& DefaultKinds() {
  static const std::map<std::string, std::string> kinds = {
      {".png", "Texture2D"}, {".jpg", "Texture2D"}, {".jpeg", "Texture2D"},  {".webp", "Texture2D"},
      {".wav", "AudioClip"}, {".ttf", "Font"},      {".otf", "Font"},        {".sprite", "Sprite"},
      {".mat", "Material"},  {".shader", "Shader"}, {".prefab", "Template"}, {".scene", "Scene"},
  };
  return kinds;
}

class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw PackError(file_ + ": " + Printable(where) + ": " + Printable(what));
  }
  const std::string& Text(const json& v, const std::string& where) const {
    if (!v.is_string()) Fail(where, "expected a string");
    return v.get_ref<const std::string&>();
  }
  std::vector<std::string> TextList(const json& v, const std::string& where) const {
    if (!v.is_array()) Fail(where, "expected an array of strings");
    std::vector<std::string> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Text(v[i], where + "[" + std::to_string(i) + "]"));
    return out;
  }
  // A folder of the content: a clean relative path; a trailing "/" is allowed and dropped.
  std::string Folder(const json& v, const std::string& where) const {
    std::string folder = Text(v, where);
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (std::string problem = PathProblem(folder); !problem.empty()) Fail(where, "\"" + folder + "\": " + problem);
    return folder;
  }
  void OnlyMembers(const json& object, std::initializer_list<std::string_view> known, const std::string& where) const {
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        Fail(where.empty() ? "\"" + key + "\"" : where + "." + key, "unknown member");
      }
    }
  }

 private:
  std::string file_;
};

GroupMode ParseMode(const Reader& r, const json& v, const std::string& where) {
  const std::string& mode = r.Text(v, where);
  if (mode == "file") return GroupMode::File;
  if (mode == "folder") return GroupMode::Folder;
  if (mode == "whole") return GroupMode::Whole;
  r.Fail(where, "\"" + mode + "\" is none of \"file\", \"folder\", \"whole\"");
}

void CheckNotScriptFolder(const Reader& r, const std::string& folder, const std::string& where) {
  if (folder == PackConfig::kScriptFolder || IsUnder(folder, PackConfig::kScriptFolder)) {
    r.Fail(where, "\"" + folder + "\": the script folder groups as the host reads scripts and cannot be changed");
  }
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsUnder(std::string_view path, std::string_view folder) noexcept {
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

std::string PathProblem(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.front() == '/') return "absolute path";
  if (!velmar::IsValidUtf8(path)) return "not UTF-8";
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string_view segment = path.substr(start, i - start);
      if (segment.empty()) return "empty path segment";
      if (segment == "." || segment == "..") return "\"" + std::string(segment) + "\" segment";
      start = i + 1;
      continue;
    }
    if (path[i] == '\\') return "backslash";
    if (path[i] == '\0') return "NUL byte";
    if (static_cast<unsigned char>(path[i]) < 0x20 || path[i] == 0x7F) return "control character";
  }
  return {};
}

PackConfig PackConfig::Load(const std::filesystem::path& file) {
  PackConfig config;
  config.kinds = DefaultKinds();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return config;

  const Reader r(file.string());
  std::optional<std::string> text = velmar::FileUtil::ReadAllText(file.string());
  if (!text) throw PackError(file.string() + ": cannot be read");
  json root;
  try {
    root = json::parse(*text);
  } catch (const json::parse_error& e) {
    throw PackError(file.string() + ": not valid JSON: " + e.what());
  }
  if (!root.is_object()) r.Fail("top level", "expected an object");
  r.OnlyMembers(root, {"format", "raw", "groups", "kinds", "dependencies", "buildin", "apk", "lzmaPreset"}, "");

  if (root.contains("format") && root["format"] != 1) r.Fail("format", "only format 1 is known");
  if (root.contains("raw")) {
    const json& raw = root["raw"];
    if (!raw.is_array()) r.Fail("raw", "expected an array of folders");
    for (size_t i = 0; i < raw.size(); ++i) {
      std::string where = "raw[" + std::to_string(i) + "]";
      std::string folder = r.Folder(raw[i], where);
      CheckNotScriptFolder(r, folder, where);
      config.rawFolders.push_back(std::move(folder));
    }
  }
  if (root.contains("groups")) {
    const json& groups = root["groups"];
    if (!groups.is_array()) r.Fail("groups", "expected an array of {\"folder\", \"mode\"} objects");
    for (size_t i = 0; i < groups.size(); ++i) {
      std::string where = "groups[" + std::to_string(i) + "]";
      const json& g = groups[i];
      if (!g.is_object() || !g.contains("folder") || !g.contains("mode")) {
        r.Fail(where, "expected an object with \"folder\" and \"mode\"");
      }
      r.OnlyMembers(g, {"folder", "mode"}, where);
      GroupRule rule{r.Folder(g["folder"], where + ".folder"), ParseMode(r, g["mode"], where + ".mode")};
      CheckNotScriptFolder(r, rule.folder, where + ".folder");
      for (const GroupRule& other : config.groups) {
        if (other.folder == rule.folder) r.Fail(where + ".folder", "\"" + rule.folder + "\" has a rule already");
      }
      config.groups.push_back(std::move(rule));
    }
  }
  if (root.contains("kinds")) {
    const json& kinds = root["kinds"];
    if (!kinds.is_object()) r.Fail("kinds", "expected an object of extension → kind");
    for (const auto& [ext, kind] : kinds.items()) {
      std::string where = "kinds." + ext;
      if (ext.size() < 2 || ext.front() != '.' || ext.find('/') != std::string::npos) {
        r.Fail(where, "an extension is written with its dot, as \".png\"");
      }
      const std::string& name = r.Text(kind, where);
      if (!velmar::IsValidBundleKind(name)) r.Fail(where, "\"" + name + "\" is not a type name");
      config.kinds[AsciiLower(ext)] = name;
    }
  }
  if (root.contains("dependencies")) {
    const json& deps = root["dependencies"];
    if (!deps.is_object()) r.Fail("dependencies", "expected an object of bundle → [bundles]");
    for (const auto& [bundle, list] : deps.items()) {
      config.dependencies.emplace_back(bundle, r.TextList(list, "dependencies." + bundle));
    }
  }
  if (root.contains("buildin")) config.buildin = r.TextList(root["buildin"], "buildin");
  if (root.contains("apk")) {
    const json& apk = root["apk"];
    if (!apk.is_object()) r.Fail("apk", "expected an object");
    r.OnlyMembers(apk, {"path", "fixver", "ver", "url", "size"}, "apk");
    ApkInfo info;
    info.path = "pelto/tqen";  // the host's default apkpath
    if (apk.contains("path")) info.path = r.Folder(apk["path"], "apk.path");
    auto member = [&](const char* name, std::string& out) {
      if (apk.contains(name)) out = r.Text(apk[name], std::string("apk.") + name);
    };
    member("fixver", info.fixver);
    member("ver", info.ver);
    member("url", info.url);
    info.size = "0";
    member("size", info.size);
    config.apk = std::move(info);
  }
  if (root.contains("lzmaPreset")) {
    const json& preset = root["lzmaPreset"];
    if (!preset.is_number_integer() || preset.get<int64_t>() < 0 || preset.get<int64_t>() > 9) {
      r.Fail("lzmaPreset", "expected an integer 0 … 9");
    }
    config.lzmaPreset = preset.get<uint32_t>();
  }
  return config;
}

GroupMode PackConfig::ModeFor(std::string_view relPath, std::string& base) const {
  base.clear();
  if (IsUnder(relPath, kScriptFolder)) {
    base = kScriptFolder;
    return GroupMode::Folder;
  }
  GroupMode mode = GroupMode::File;
  for (const GroupRule& rule : groups) {
    if (IsUnder(relPath, rule.folder) && rule.folder.size() > base.size()) {
      base = rule.folder;
      mode = rule.mode;
    }
  }
  return mode;
}

bool PackConfig::IsRaw(std::string_view relPath) const {
  return std::any_of(rawFolders.begin(), rawFolders.end(), [&](const std::string& f) { return IsUnder(relPath, f); });
}

std::string PackConfig::KindFor(std::string_view relPath) const {
  std::string_view name = relPath.substr(relPath.rfind('/') == std::string_view::npos ? 0 : relPath.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    if (auto it = kinds.find(AsciiLower(name.substr(dot))); it != kinds.end()) return it->second;
  }
  return "TextAsset";
}

}  // namespace pack
