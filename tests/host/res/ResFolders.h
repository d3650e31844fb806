// ResFolders: the three places of one resource test — a cache folder, a built-in
// folder and a CDN folder (served over file:// or by a loopback FaultServer) —
// on a fresh engine with the virtual clock and the writer thread running. Every
// static service the tests touch is returned to its initial state afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/loop/Routine.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "host/base/Config.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/Lzma.h"
#include "host/res/Md5.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace game::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

/// Text-like data that LZMA packs well, distinct at every offset.
inline Bytes BundleBody(size_t size, uint32_t seed = 7) {
  Bytes out(size);
  uint32_t x = seed;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>('a' + ((x >> 24) % 8));
  }
  return out;
}

/// `data` as a stream of the host's LZMA layout.
inline Bytes Packed(const Bytes& data) {
  Bytes out;
  LzmaEncodeOptions options;
  options.preset = 1;  // the tests are about the layout, not the ratio
  EXPECT_EQ(Lzma::Encode(data, out, options), std::nullopt);
  return out;
}

/// Where the CDN folder is served from.
enum class CdnKind { File, Http };

inline std::string CdnKindName(const ::testing::TestParamInfo<CdnKind>& info) {
  return info.param == CdnKind::File ? "File" : "Http";
}

/// Steps a routine-carrying host object through frames.
class RoutineHost : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(RoutineHost, velmar::ScriptBehaviour)
};

class ResFolders : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(cache());
    std::filesystem::create_directories(buildin());
    std::filesystem::create_directories(cdnRoot());
    AssetCaching::SetPersistentDataPath(cache());
    AssetCaching::SetStreamingAssetsPath(buildin());
    AssetWriterThread::Init();
    host_ = velmar::SceneObject::Create("test-host");
    routines_ = host_->AddComponent<RoutineHost>();
  }
  void TearDown() override {
    AssetWriterThread::ResetForTests();
    BuildinAssetManager::ResetForTests();
    velmar::WebRequest::ResetForTests();
    if (server_) server_->Stop();
    AssetCaching::ResetForTests();
    Config::remoteResUrl.clear();
    EngineTest::TearDown();
  }

  /// Serves the CDN folder over `kind`: the base URL setting points at it.
  void ServeCdn(CdnKind kind) {
    if (kind == CdnKind::File) {
      Config::SetRemoteResUrl("file://" + (dir_ / "cdn").string());
      return;
    }
    server_ = std::make_unique<testkit::FaultServer>(dir_ / "cdn");
    server_->Start();
    Config::SetRemoteResUrl(server_->Url("/"));
  }

  [[nodiscard]] std::filesystem::path cache() const { return dir_ / "cache"; }
  [[nodiscard]] std::filesystem::path buildin() const { return dir_ / "buildin"; }
  [[nodiscard]] std::filesystem::path cdnRoot() const { return dir_ / "cdn/assets/android"; }
  /// The request path of a CDN file on the FaultServer.
  [[nodiscard]] static std::string ServedPath(const std::string& bundle, const std::string& hash) {
    return "/assets/android/" + AssetCaching::AppendHash(bundle, hash);
  }

  /// Puts `served` on the CDN as `bundle` under its hash (the MD5 of `served`); returns the hash.
  std::string PutOnCdn(const std::string& bundle, const Bytes& served) {
    const std::string hash = Md5::Hex(served);
    Write(cdnRoot() / AssetCaching::AppendHash(bundle, hash), served);
    return hash;
  }

  static void Write(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr) << file;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  static Bytes Read(const std::filesystem::path& file) {
    Bytes out;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
  }
  /// Files under `folder`, recursively (temporary files of a store included).
  static size_t FileCount(const std::filesystem::path& folder) {
    size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) n += e.is_regular_file();
    return n;
  }

  /// Waits on `op` from a routine, as the loaders do, stepping frames of the
  /// virtual clock until the routine resumes. False if it never does.
  template <typename T>
  [[nodiscard]] bool Await(const velmar::Ref<T>& op) {
    bool resumed = false;
    auto body = [](velmar::Ref<T> waited, bool& flag) -> velmar::Routine {
      co_await velmar::WaitFor(std::move(waited));
      flag = true;
    };
    routines_->StartCoroutine(body(op, resumed));
    return Frames([&] { return resumed; });
  }
  /// Steps frames until `done` holds (bounded by real time, never by frame count).
  template <typename Pred>
  [[nodiscard]] static bool Frames(Pred&& done) {
    return testkit::WaitUntil([&] {
      velmar::Player::Step(0.02);
      return done();
    });
  }

  testkit::TempDir dir_;
  std::unique_ptr<testkit::FaultServer> server_;
  velmar::Ref<velmar::SceneObject> host_;
  RoutineHost* routines_ = nullptr;
};

}  // namespace game::testing
