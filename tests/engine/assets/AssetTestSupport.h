// Helpers for the asset tests: a fixture that captures the engine log and
// resets the I/O workers, a temporary folder, image and WAV encoders that make
// fixtures in memory, and a bounded pump loop for asynchronous operations.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/AsyncOperation.h"
#include "engine/loop/IoWorker.h"

namespace velmar::test {

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IoWorker::Reset();
    Log::SetEchoToStderr(false);
    receiver_ = Log::AddReceiver([this](const std::string& m, const std::string&, LogType t) {
      // Receivers run on the logging thread, I/O workers included.
      std::lock_guard lock(logMutex_);
      logs_.push_back({t, m});
    });
  }
  void TearDown() override {
    IoWorker::Reset();
    Log::RemoveReceiver(receiver_);
    Log::SetEchoToStderr(true);
  }

  [[nodiscard]] int CountLogged(LogType type, const std::string& part) {
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (const auto& [t, m] : logs_) n += (t == type && m.find(part) != std::string::npos) ? 1 : 0;
    return n;
  }

  /// Pumps completions until `done` holds; false if it never does within the
  /// bound (about 20 s), so a broken worker fails the test instead of hanging it.
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      AsyncOperation::PumpCompletions();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  std::mutex logMutex_;
  std::vector<std::pair<LogType, std::string>> logs_;
  Log::ReceiverId receiver_ = 0;
};

/// A fresh folder removed with its contents when the object goes.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / ("morlune-assets-" + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// Top-down RGBA pixels, as image files store them.
struct TestImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// A w × h image whose top half is `top` and bottom half is `bottom` (RGBA).
TestImage TwoBandImage(int w, int h, std::array<uint8_t, 4> top, std::array<uint8_t, 4> bottom);

std::vector<uint8_t> EncodePng(const TestImage& image);
std::vector<uint8_t> EncodeJpeg(const TestImage& image, int quality = 95);
std::vector<uint8_t> EncodeWebPLossless(const TestImage& image);

/// A RIFF WAVE file with one "fmt " chunk (PCM unless `formatTag` says
/// otherwise) and one "data" chunk.
std::vector<uint8_t> MakeWav(int channels, int rate, int bits, const std::vector<uint8_t>& data, int formatTag = 1);

}  // namespace velmar::test
