#include "host/res/ResLoader.h"

namespace game {

std::string ResLoader::GetNewPathExt(std::string_view path) {
  path = path.substr(0, path.find('.'));
  std::string key;
  key.reserve(path.size() + 3);
  for (char c : path) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  key += ".ab";
  return key;
}

bool ResLoader::Exist(std::string_view path) {
  return assetbundlePathDictionary && assetbundlePathDictionary->contains(GetNewPathExt(path));
}

std::shared_ptr<ResInfo> ResLoader::GetResInfo(std::string_view path) {
  if (!assetbundlePathDictionary) return nullptr;
  auto it = assetbundlePathDictionary->find(GetNewPathExt(path));
  return it == assetbundlePathDictionary->end() ? nullptr : it->second;
}

bool ResLoader::IsDownloaded(std::string_view path) {
  std::shared_ptr<ResInfo> info = GetResInfo(path);
  return info && info->localCached();
}

std::optional<std::vector<std::string>> ResLoader::GetAllAssetBundleNameList() {
  if (!assetbundlePathDictionary) return std::nullopt;
  std::vector<std::string> keys;
  keys.reserve(assetbundlePathDictionary->size());
  for (const auto& [key, info] : *assetbundlePathDictionary) keys.push_back(key);
  return keys;
}

std::optional<std::vector<std::string>> ResLoader::GetAssetBundleNameList(const std::vector<std::string>* prefixes) {
  if (!prefixes || !assetbundlePathDictionary) return std::nullopt;
  std::vector<std::vector<std::string>> groups(prefixes->size());
  for (const auto& [key, info] : *assetbundlePathDictionary) {
    for (size_t i = 0; i < prefixes->size(); ++i) {
      if (key.starts_with((*prefixes)[i])) {
        groups[i].push_back(key);
        break;
      }
    }
  }
  std::vector<std::string> out;
  for (auto& group : groups)
    out.insert(out.end(), std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
  return out;
}

void ResLoader::ClearConfigStatus() noexcept {
  assetbundlePathDictionary.reset();
  assetbundleVersion_ = -1;
}

void ResLoader::ResetForTests() noexcept {
  ClearConfigStatus();
  isRemote = false;
}

}  // namespace game
