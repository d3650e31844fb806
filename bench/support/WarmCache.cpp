/*
 * Lays out a folder of generated bundles plus a catalogue describing them, then drives the
 * resource loader over it by stepping the player by hand. The constructor touches just the disk,
 * while StartLoader sets process-wide paths and loader state that StopLoader resets. Forget sits
 * between loads, so it belongs after StartLoader and before StopLoader.
 */
#include "bench/support/WarmCache.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/BundleWriter.h"
#include "engine/loop/Player.h"
#include "host/res/Asset.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/CatalogueBytes.h"

namespace bench {

void Fail(const char* what, const char* why) {
  std::fprintf(stderr, "%s: %s\n", what, why);
  std::exit(1);
}

std::string WarmCache::PathOf(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "bench/b%04d.ab", i);
  return name;
}

WarmCache::WarmCache() {
  std::vector<game::testing::EntrySpec> entries;
  for (int i = 0; i < kBundles; ++i) {
    const std::string path = PathOf(i);
    velmar::BundleWriter w;
    // Length and letter both follow from i, so runs are repeatable: bundle 301 holds 201 bytes of
    // 'p' (301 % 300 = 1, 301 % 26 = 15).
    const std::string text(200 + i % 300, static_cast<char>('a' + i % 26));
    if (!w.AddText(std::string(game::Asset::kObjectPrefix) + path, "TextAsset", text))
      Fail("warm cache", "bad bundle object");
    const std::vector<uint8_t> file = w.Finish();
    dir.Write("cache/" + path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    // The size recorded is that of the finished bundle file, not of the text inside it.
    entries.push_back(
        {path, "h" + std::to_string(i), static_cast<int32_t>(file.size()), game::ResInfo::kTagDownloaded, {}});
    paths.emplace_back(path);
  }
  const std::vector<uint8_t> catalogue = game::testing::CatalogueBytes::Catalogue(entries);
  dir.Write("cache/assetbundleconfiglist.ab",
            std::string_view(reinterpret_cast<const char*>(catalogue.data()), catalogue.size()));
  std::filesystem::create_directories(dir / "buildin");
}

void WarmCache::StartLoader() {
  game::AssetCaching::SetPersistentDataPath(dir / "cache");
  game::AssetCaching::SetStreamingAssetsPath(dir / "buildin");
  velmar::Player::Reset();
  game::AssetWriterThread::Init();
  loaderObject_ = velmar::SceneObject::Create("loader");
  (void)loaderObject_->AddComponent<game::ResLoader>();
  bool loaded = false;
  // An error leaves loaded false, so a failed load is noticed when the deadline below passes.
  game::ResLoader::LoadConfig(true, [&](const std::optional<std::string>& e) { loaded = !e; }, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!loaded && std::chrono::steady_clock::now() < end) velmar::Player::Step(0.02);
  if (!loaded) Fail("warm cache", "the catalogue did not load");
  if (game::ResLoader::assetbundlePathDictionary->size() != kBundles) Fail("warm cache", "the catalogue lacks bundles");
}

void WarmCache::StopLoader() {
  game::ResLoader::ResetForTests();
  loaderObject_ = nullptr;
  game::AssetWriterThread::ResetForTests();
}

void WarmCache::Forget() {
  // Cleaning can go on after ClearAll returns, so frames are stepped until it ends and does not
  // overlap the next load.
  game::ResLoader::ClearAll(false, true);
  while (game::ResLoader::isCleaning()) velmar::Player::Step(0.02);
}

}  // namespace bench
