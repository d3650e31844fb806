#include "host/res/ResLoader.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "host/base/Log.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"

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
  return assetbundlePathDictionary->find(GetNewPathExt(path));
}

bool ResLoader::IsDownloaded(std::string_view path) {
  if (!assetbundlePathDictionary) return false;
  ResInfo* info = assetbundlePathDictionary->get(GetNewPathExt(path));
  return info && info->localCached();
}

std::optional<std::vector<std::string>> ResLoader::GetAllAssetBundleNameList() {
  if (!assetbundlePathDictionary) return std::nullopt;
  std::vector<std::string> keys;
  keys.reserve(assetbundlePathDictionary->size());
  for (const auto& info : *assetbundlePathDictionary) keys.emplace_back(info->url);
  return keys;
}

std::optional<std::vector<std::string>> ResLoader::GetAssetBundleNameList(const std::vector<std::string>* prefixes) {
  if (!prefixes || !assetbundlePathDictionary) return std::nullopt;
  std::vector<std::vector<std::string>> groups(prefixes->size());
  for (const auto& info : *assetbundlePathDictionary) {
    for (size_t i = 0; i < prefixes->size(); ++i) {
      if (info->url.starts_with((*prefixes)[i])) {
        groups[i].emplace_back(info->url);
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

namespace {

// A run killed while it stored a file leaves that file's temporary copy behind; nothing reads it, so the
// writer thread removes such leftovers once per start, off the boot's path.
class StaleTemporarySweep final : public WriterJob {
 public:
  void ThreadDo() noexcept override {
    try {
      const size_t n = velmar::FileUtil::RemoveStaleTemporaries(AssetCaching::persistentDataPath().string());
      if (n > 0) velmar::Log::Message("removed " + std::to_string(n) + " temporary files an interrupted run left");
    } catch (...) {
      // A folder that cannot be walked keeps its leftovers; they cost only space.
    }
  }
};

}  // namespace

void ResLoader::Awake() {
  AssetWriterThread::Init();
  static bool swept = false;
  if (!std::exchange(swept, true)) AssetWriterThread::AddWriter(std::make_shared<StaleTemporarySweep>());
  handle_ = this;
  // Error lines carry the catalogue version from here on (-1 until one is loaded).
  Log::SetVersionSource(&ResLoader::assetbundleVersion);
  ClearAll(clearAllAssetsOnLoad, clearAllAssetsOnLoad);
}

void ResLoader::OnDestroy() {
  AssetWriterThread::Destroy();
  if (handle_ == this) handle_ = nullptr;
}

void ResLoader::ReleaseAll() noexcept {
  if (handle_) handle_->StopAllCoroutines();
  handle_ = nullptr;
  DisposeAllRequests();
  // Unloading an asset unlinks it from both sides, which breaks the reference
  // cycles between assets that depend on each other.
  std::unordered_map<std::string, velmar::Ref<Asset>> all = std::move(assets);
  assets.clear();
  // What depends on an asset goes before it, as a full clean-up releases them: unloading a bundle that others
  // still depend on warns, and at the program's end that warning would only depend on the map's order. What
  // is left once no asset is free of dependents is a ring; those go last, in any order.
  std::vector<velmar::Ref<Asset>> left;
  left.reserve(all.size());
  for (auto& [path, asset] : all) left.push_back(std::move(asset));
  all.clear();
  for (bool progress = true; progress && !left.empty();) {
    progress = false;
    std::erase_if(left, [&](velmar::Ref<Asset>& a) {
      if (!a->linkedAssetList.empty()) return false;
      a->Unload();
      progress = true;
      return true;
    });
  }
  for (auto& asset : left) asset->Unload();
}

void ResLoader::ResetForTests() noexcept {
  ReleaseAll();
  isCleaning_ = false;
  clearAllAssetsOnLoad = false;
  ClearConfigStatus();
  isRemote = false;
}

}  // namespace game
