#include "host/res/BuildinAssetManager.h"

#include <charconv>
#include <functional>
#include <utility>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/scene/SceneObject.h"
#include "host/base/ByteArray.h"
#include "host/base/ByteArrayError.h"
#include "host/base/Log.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriter.h"
#include "host/res/ResInfo.h"
#include "host/res/SafeResPath.h"
#include "host/res/XferCaching.h"

namespace game {

namespace {

constexpr size_t kInitialCapacity = 1024;

struct State {
  // abList: bundle path → hash text, as the built-in index lists them.
  BuildinAssetManager::Index abList;
  bool isReady = false;
};

State& S() {
  static State state = [] {
    State s;
    s.abList.reserve(kInitialCapacity);
    return s;
  }();
  return state;
}

std::optional<int32_t> ParseDecimal(std::string_view text) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

velmar::Ref<velmar::WebRequest> ReadBuildinFile(std::string_view name) {
  auto request = velmar::WebRequest::Get((AssetCaching::streamingAssetsPath() / name).string());
  request->Send();
  return request;
}

// Made outside the routine: GCC 12 miscompiles a lambda that captures a routine
// local when the lambda is written inside the co_await expression itself.
velmar::WaitUntil Finished(velmar::Ref<velmar::WebRequest> request) {
  return velmar::WaitUntil{[request = std::move(request)] { return request->isDone(); }};
}

bool RunExists() {
  velmar::SceneObject* o = velmar::SceneObject::Find("/" + std::string(BuildinAssetManager::kObjectName));
  return !velmar::VelmarObject::IsNull(o);
}

}  // namespace

std::optional<std::string> BuildinAssetManager::ParseIndex(const std::vector<uint8_t>& bytes, Index& index) {
  try {
    ByteArray reader(&bytes, nullptr);
    reader.useLittleEndian = true;
    const int32_t count = reader.ReadInt32();
    if (count < 0) return "negative entry count " + std::to_string(count);
    for (int32_t i = 0; i < count; ++i) {
      std::string path = reader.ReadStringExact().value_or("");
      std::string hash = reader.ReadStringExact().value_or("");
      // The index names files; one that would leave the built-in folder is not one of ours.
      if (!IsSafeResPath(path)) {
        Log::logWarning("资源目录含有不安全的路径，已忽略: " + PrintableResPath(path));
        continue;
      }
      index.insert_or_assign(std::move(path), std::move(hash));
    }
  } catch (const ByteArrayError& e) {
    return e.what();
  }
  return std::nullopt;
}

void BuildinAssetManager::Load() {
  ResInfo::SetBuildinHashLookup(&BuildinAssetManager::GetAssetHashCode);
  if (S().isReady || RunExists()) return;
  S().abList.clear();
  velmar::Ref<velmar::SceneObject> go = velmar::SceneObject::Create(std::string(kObjectName));
  go->DontDestroyOnLoad();
  auto* manager = go->AddComponent<BuildinAssetManager>();
  manager->StartCoroutine(manager->Unpack());
}

void BuildinAssetManager::Reload() {
  AssetCaching::OnTeardown();  // the mark handle would point at the deleted file
  AssetCaching::DeleteFromCache(AssetCaching::kConfigFileName);
  S().isReady = false;
  Load();
}

std::optional<std::string_view> BuildinAssetManager::GetAssetHashCode(std::string_view path) {
  const auto& list = S().abList;
  auto it = list.find(path);
  if (it == list.end()) return std::nullopt;
  return std::string_view(it->second);
}

bool BuildinAssetManager::isReady() noexcept { return S().isReady; }

size_t BuildinAssetManager::BuildinCount() noexcept { return S().abList.size(); }

void BuildinAssetManager::ResetForTests() {
  if (velmar::SceneObject* o = velmar::SceneObject::Find("/" + std::string(kObjectName)))
    velmar::SceneObject::DestroyImmediate(o);
  ResInfo::SetBuildinHashLookup(nullptr);
  S().abList.clear();
  S().isReady = false;
}

velmar::Routine BuildinAssetManager::Unpack() {
  // 1–3: the index and the version of the built-in catalogue it names.
  velmar::Ref<velmar::WebRequest> index = ReadBuildinFile(kIndexFileName);
  co_await Finished(index);
  if (!index->error().empty()) {
    Log::logWarning(index->error());
    co_return;
  }
  if (auto damaged = ParseIndex(index->data(), S().abList)) {
    Log::logWarning(std::string(kIndexFileName) + ":" + *damaged);
    co_return;
  }
  index = nullptr;
  std::optional<int32_t> abVBuildin;
  if (auto v = GetAssetHashCode(AssetCaching::kConfigFileName)) abVBuildin = ParseDecimal(*v);
  if (!abVBuildin) {
    Log::logWarning(std::string(kIndexFileName) + ":no version of the built-in catalogue");
    co_return;
  }

  // 4–5: a cache catalogue at least as new as the built-in one stays.
  const bool assetbundleConfigCached = AssetCaching::IsCached(AssetCaching::kConfigFileName);
  const int32_t abVersion = assetbundleConfigCached ? AssetCaching::GetVersion() : 0;
  if (abVersion < *abVBuildin) {
    // 6: the built-in catalogue.
    Log::log("解压包内资源");
    velmar::Ref<velmar::WebRequest> shipped = ReadBuildinFile(AssetCaching::kConfigFileName);
    co_await Finished(shipped);
    if (!shipped->error().empty()) {
      Log::logWarning(shipped->error());
      co_return;
    }

    // 7: the download marks of the cache catalogue, to carry over.
    std::optional<ResInfoMap> oldConfig;
    if (assetbundleConfigCached) {
      velmar::Ref<XferCaching> read =
          XferCaching::LoadFromCache(AssetPriority::Low1, std::string(AssetCaching::kConfigFileName), true);
      co_await velmar::WaitFor(read);
      if (read->error()) {
        Log::logWarning(*read->error());
      } else {
        std::vector<uint8_t> bytes = read->GetXferObject()->TakeData();
        oldConfig = AssetCaching::ReadABConfigData(bytes, nullptr);
      }
      read->Dispose();
    }

    // 8: decode, and copy the marks of unchanged entries into the decoded bytes.
    std::vector<uint8_t> decoded;
    if (auto e = AssetCaching::DecompressLZMA(shipped->data(), decoded)) {
      Log::logWarning(std::string(AssetCaching::kConfigFileName) + ":" + *e);
      co_return;
    }
    shipped = nullptr;
    (void)AssetCaching::ReadABConfigData(decoded, oldConfig ? &*oldConfig : nullptr);

    // 9: store it as the cache catalogue. The version follows only a catalogue
    // that was stored: a version file ahead of its catalogue would make later
    // updates apply diffs to the wrong base.
    AssetCaching::OnTeardown();  // the mark handle would point at the replaced file
    auto store = AssetWriter::Create(AssetDecompressType::None, std::move(decoded), AssetCaching::kConfigFileName,
                                     false, AssetPriority::Low1);
    if (store->error()) {
      Log::logWarning(*store->error());
    } else {
      AssetCaching::SetVersion(*abVBuildin);
    }
  }

  // 10.
  S().isReady = true;
  velmar::SceneObject::Destroy(sceneObject());
}

}  // namespace game
