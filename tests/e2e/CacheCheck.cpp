#include "tests/e2e/CacheCheck.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "host/res/AssetCaching.h"
#include "host/res/Lzma.h"
#include "host/res/Md5.h"

namespace testkit {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<uint8_t>> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A catalogue file's entries as path -> hash; nullopt when it does not read.
std::optional<std::map<std::string, std::string>> Entries(std::vector<uint8_t> bytes,
                                                          std::map<std::string, bool>* downloaded = nullptr) {
  auto map = game::AssetCaching::ReadABConfigData(bytes, nullptr);
  if (!map) return std::nullopt;
  std::map<std::string, std::string> entries;
  for (const auto& info : *map) {
    entries[std::string(info->url)] = std::string(info->hashCode);
    if (downloaded) (*downloaded)[std::string(info->url)] = info->downloaded;
  }
  return entries;
}

// The host's crash-safe writer names its temporary files <target>.tmp<pid>_<n>.
bool IsTemporary(const std::string& name) {
  static const std::regex pattern(R"(.*\.tmp[0-9]+_[0-9]+$)");
  return std::regex_match(name, pattern);
}

}  // namespace

void CacheCheck::Learn(const fs::path& packOut) {
  const fs::path root = packOut / "cdn" / "assets" / "android";
  for (const auto& e : fs::directory_iterator(packOut / "history")) {
    auto bytes = Read(e.path() / "assetbundleconfiglist.ab");
    if (!bytes) continue;
    if (auto entries = Entries(*bytes)) catalogues_[std::stoi(e.path().filename().string())] = *entries;
  }
  for (const auto& [version, entries] : catalogues_) {
    for (const auto& [path, hash] : entries) {
      if (stored_[path].count(hash)) continue;
      const std::string stem = path.substr(0, path.size() - 3);  // without ".ab"
      auto served = Read(root / (stem + "_" + hash + ".ab"));
      if (!served) continue;
      std::vector<uint8_t> decoded;
      // A raw file is stored as served; a packed one decoded.
      if (game::Lzma::Decode(*served, decoded)) decoded = *served;
      stored_[path][hash] = game::Md5::Hex(decoded);
    }
  }
}

std::vector<std::string> CacheCheck::Check(const fs::path& data, int* temporaries) const {
  std::vector<std::string> faults;
  int temps = 0;
  std::map<std::string, bool> downloaded;
  std::optional<std::map<std::string, std::string>> catalogue;
  if (auto bytes = Read(data / "assetbundleconfiglist.ab")) {
    catalogue = Entries(*bytes, &downloaded);
    if (!catalogue) faults.push_back("the cache catalogue does not read");
  }
  // Marked entries: the file, whole, of the entry's hash.
  if (catalogue) {
    for (const auto& [path, hash] : *catalogue) {
      if (!downloaded[path]) continue;
      auto bytes = Read(data / path);
      if (!bytes) {
        faults.push_back(path + " is marked downloaded but missing");
        continue;
      }
      auto known = stored_.find(path);
      const std::string md5 = game::Md5::Hex(*bytes);
      if (known == stored_.end() || !known->second.count(hash) || known->second.at(hash) != md5)
        faults.push_back(path + " is marked downloaded but is not the file of hash " + hash);
    }
  }
  // Every file at a bundle path is whole: the stored bytes of some version of it.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = fs::relative(it->path(), data).generic_string();
    if (IsTemporary(name)) {
      ++temps;
      continue;
    }
    auto known = stored_.find(name);
    if (known == stored_.end()) continue;  // not a bundle: catalogue, version file, preferences, crash/
    auto bytes = Read(it->path());
    const std::string md5 = bytes ? game::Md5::Hex(*bytes) : "";
    bool whole = false;
    for (const auto& [hash, stored] : known->second) whole = whole || stored == md5;
    if (!whole) faults.push_back(name + " is not a whole file of any version");
  }
  // version.txt never ahead of the catalogue it stands beside.
  if (auto text = Read(data / "version.txt")) {
    const int32_t version = game::AssetCaching::ParseVersion(std::string_view(
        reinterpret_cast<const char*>(text->data()), text->size()));
    // Behind is allowed (the catalogue is stored first, then the version): the next start fetches again.
    bool atOrPast = false;
    for (const auto& [v, entries] : catalogues_) atOrPast = atOrPast || (v >= version && catalogue && *catalogue == entries);
    if (!atOrPast)
      faults.push_back("version.txt says " + std::to_string(version) + " but the catalogue is of no version since");
  }
  if (temporaries) *temporaries = temps;
  return faults;
}

}  // namespace testkit
