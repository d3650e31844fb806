#include "apps/morlune-pack/BundlePlan.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "apps/morlune-pack/PackError.h"
#include "host/base/ByteArray.h"
#include "host/res/ResLoader.h"
#include "host/res/SafeResPath.h"

namespace pack {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kObjectPrefix = "assets/assetsources/";
constexpr std::string_view kScriptExt = ".js";
constexpr std::string_view kBytecodeExt = ".bytes";

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string Parent(std::string_view relPath) {
  size_t slash = relPath.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(relPath.substr(0, slash));
}

// Every file of the content, by content-relative path; what is not a plain file
// or folder is refused rather than guessed at.
std::vector<std::string> ListFiles(const fs::path& content) {
  std::error_code ec;
  if (!fs::is_directory(content, ec)) throw PackError(content.string() + ": not a folder");
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(content, ec), end;
  if (ec) throw PackError(content.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw PackError(content.string() + ": " + ec.message());
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (!name.empty() && name.front() == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    const std::string rel = fs::relative(p, content, ec).generic_string();
    if (it->is_symlink(ec) && it->is_directory(ec)) {
      throw PackError(p.string() + ": a link to a folder; links to folders are not followed");
    }
    if (it->is_directory(ec)) continue;
    if (!it->is_regular_file(ec)) throw PackError(p.string() + ": not a regular file");
    if (rel == "pack.json") continue;
    files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Where a file goes: the group key (a resource path that names its bundle) and
// the object it becomes.
struct Placement {
  std::string key;
  PlannedFile file;
  bool raw = false;
};

Placement Place(const fs::path& content, const std::string& rel, const PackConfig& config) {
  Placement p;
  p.file.relPath = rel;
  p.file.source = content / rel;
  if (config.IsRaw(rel)) {
    p.raw = true;
    p.key = rel;
    return p;
  }
  std::string base;
  switch (config.ModeFor(rel, base)) {
    case GroupMode::File:
      p.key = rel;
      break;
    case GroupMode::Folder:
      p.key = Parent(rel) == base ? rel : Parent(rel);
      break;
    case GroupMode::Whole:
      p.key = base;
      break;
  }
  std::string objectPath = rel;
  if (base == PackConfig::kScriptFolder && EndsWith(rel, kScriptExt)) {
    // The VM asks for "tsbytes/" + module + ".bytes".
    objectPath = rel.substr(0, rel.size() - kScriptExt.size()) + std::string(kBytecodeExt);
    p.file.script = true;
    p.file.kind = "TextAsset";
  } else {
    p.file.kind = config.KindFor(rel);
  }
  p.file.objectName = std::string(kObjectPrefix) + AsciiLower(objectPath);
  return p;
}

// A bundle name of pack.json: a resource path in any of the forms the host
// normalises ("ui/LoadingView", "ui/loadingview.ab").
std::string Resolve(const std::map<std::string, PlannedBundle>& bundles, const std::string& name,
                    const std::string& where, const std::string& configFile) {
  std::string path = game::ResLoader::GetNewPathExt(name);
  if (!bundles.contains(path)) {
    throw PackError(configFile + ": " + Printable(where) + ": \"" + Printable(name) + "\" names no bundle (" +
                    Printable(path) + ")");
  }
  return path;
}

void CheckAcyclic(const std::map<std::string, PlannedBundle>& bundles, const std::string& configFile) {
  enum class Mark { None, Active, Done };
  std::map<std::string_view, Mark> marks;
  std::vector<std::string_view> trail;
  // The host walks dependency chains to order loads; a cycle would never end.
  auto visit = [&](auto&& self, std::string_view path) -> void {
    Mark& m = marks[path];
    if (m == Mark::Done) return;
    if (m == Mark::Active) {
      std::string cycle;
      auto from = std::find(trail.begin(), trail.end(), path);
      for (auto i = from; i != trail.end(); ++i) cycle += std::string(*i) + " → ";
      throw PackError(configFile + ": dependencies: cycle " + cycle + std::string(path));
    }
    m = Mark::Active;
    trail.push_back(path);
    for (const std::string& d : bundles.at(std::string(path)).dependencies) self(self, d);
    trail.pop_back();
    marks[path] = Mark::Done;
  };
  for (const auto& [path, bundle] : bundles) visit(visit, path);
}

}  // namespace

std::vector<PlannedBundle> PlanBundles(const fs::path& content, const PackConfig& config) {
  const std::string configFile = (content / "pack.json").string();
  std::map<std::string, PlannedBundle> bundles;
  std::map<std::string, std::pair<std::string, std::string>> owner;  // bundle path → (group key, first file)
  std::vector<std::string> files = ListFiles(content);
  auto has = [&files](std::string_view rel) {
    return std::binary_search(files.begin(), files.end(), std::string(rel));
  };
  const bool game = has(std::string(kRootScript) + std::string(kScriptExt)) ||
                    has(std::string(kRootScript) + std::string(kBytecodeExt));
  // What the content brings itself: a script of the carried module (source or bytecode), or any file of
  // a carried template's bundle.
  auto own = [&](const CarriedFile& c) {
    if (EndsWith(c.path, kScriptExt)) {
      const std::string_view stem = c.path.substr(0, c.path.size() - kScriptExt.size());
      return has(c.path) || has(std::string(stem) + std::string(kBytecodeExt));
    }
    const std::string key = game::ResLoader::GetNewPathExt(std::string(c.path));
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& f) { return game::ResLoader::GetNewPathExt(f) == key; });
  };
  std::map<std::string, const CarriedFile*> carried;  // content path → the carried file that stands for it
  for (const CarriedFile& c : CarriedFiles()) {
    const bool startUp = !EndsWith(c.path, kScriptExt);
    if (own(c) || (startUp && !game)) continue;
    carried[std::string(c.path)] = &c;
    files.insert(std::upper_bound(files.begin(), files.end(), c.path), std::string(c.path));
  }
  for (const std::string& rel : files) {
    // File names are outside input: they become catalogue paths and object names.
    if (std::string problem = PathProblem(rel); !problem.empty()) {
      throw PackError(Printable((content / rel).string()) + ": unsafe file name (" + problem + ")");
    }
    Placement p = Place(content, rel, config);
    if (auto c = carried.find(rel); c != carried.end()) {
      p.file.carried = c->second->text;
      p.file.source = "(carried by morlune-pack)/" + rel;
    }
    std::string path = game::ResLoader::GetNewPathExt(p.key);
    if (!game::IsSafeResPath(path) || !PathProblem(path).empty() ||
        path.size() + kObjectPrefix.size() > game::ByteArray::kMaxStringBytes) {
      throw PackError((content / rel).string() + ": makes the unusable bundle path \"" + path + "\"");
    }
    auto [it, fresh] = owner.try_emplace(path, p.key, rel);
    if (!fresh && it->second.first != p.key) {
      throw PackError((content / rel).string() + ": would make bundle " + path + ", which " +
                      (content / it->second.second).string() + " makes already (rename one of them)");
    }
    PlannedBundle& bundle = bundles[path];
    bundle.path = path;
    bundle.raw = p.raw;
    for (const PlannedFile& f : bundle.files) {
      if (!p.raw && f.objectName == p.file.objectName) {
        throw PackError((content / rel).string() + ": gives the object " + f.objectName + " of " +
                        (content / f.relPath).string() + " a second time");
      }
    }
    bundle.files.push_back(std::move(p.file));
  }
  for (auto& [path, bundle] : bundles) {
    std::sort(bundle.files.begin(), bundle.files.end(),
              [](const PlannedFile& a, const PlannedFile& b) { return a.objectName < b.objectName; });
  }

  for (const auto& [name, list] : config.dependencies) {
    const std::string where = "dependencies." + name;
    PlannedBundle& bundle = bundles.at(Resolve(bundles, name, where, configFile));
    for (const std::string& dep : list) {
      std::string path = Resolve(bundles, dep, where, configFile);
      if (path == bundle.path) throw PackError(configFile + ": " + where + ": a bundle cannot depend on itself");
      if (std::find(bundle.dependencies.begin(), bundle.dependencies.end(), path) == bundle.dependencies.end()) {
        bundle.dependencies.push_back(path);
      }
    }
    if (bundle.dependencies.size() > 255) {
      throw PackError(configFile + ": " + where + ": more than the 255 dependencies a catalogue entry holds");
    }
  }
  CheckAcyclic(bundles, configFile);

  for (const std::string& entry : config.buildin) {
    if (entry == "*") {
      for (auto& [path, bundle] : bundles) bundle.buildin = true;
    } else if (!entry.empty() && entry.back() == '/') {
      std::string prefix = game::ResLoader::GetNewPathExt(entry.substr(0, entry.size() - 1));
      prefix.resize(prefix.size() - 3);  // the folder, without ".ab"
      bool any = false;
      for (auto& [path, bundle] : bundles) {
        if (IsUnder(path, prefix)) bundle.buildin = any = true;
      }
      if (!any) throw PackError(configFile + ": buildin: \"" + entry + "\" holds no bundle");
    } else {
      bundles.at(Resolve(bundles, entry, "buildin", configFile)).buildin = true;
    }
  }
  // The boot loads its start-up templates from the installer before anything is downloaded.
  for (const CarriedFile& c : CarriedFiles()) {
    if (!game || EndsWith(c.path, kScriptExt)) continue;
    const std::string key = game::ResLoader::GetNewPathExt(std::string(c.path));
    PlannedBundle& bundle = bundles.at(key);
    if (carried.contains(std::string(c.path))) {
      bundle.buildin = true;
    } else if (!bundle.buildin) {
      const std::string name = std::string(c.path.substr(0, c.path.rfind('.')));
      throw PackError((content / bundle.files.front().relPath).string() + ": the boot loads " + name +
                      " before anything is downloaded, so it must ship in the installer: add \"" + name +
                      "\" to pack.json's \"buildin\" (or leave the file out to use the default one)");
    }
  }

  std::vector<PlannedBundle> out;
  out.reserve(bundles.size());
  for (auto& [path, bundle] : bundles) out.push_back(std::move(bundle));
  return out;
}

}  // namespace pack
