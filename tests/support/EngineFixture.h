// Test fixture: a fresh engine on the virtual clock for every test, with the
// engine log captured instead of printed and no sound device.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/loop/IoWorker.h"
#include "engine/loop/Player.h"
#include "engine/platform/Application.h"

namespace velmar::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ResetForTests();
    Log::SetEchoToStderr(false);
    Application::ResetForTests();
    Player::Reset();
    // Tests never open a sound device: sources keep their time, silently.
    AudioMixer::SetOutput(nullptr);
    receiver_ = Log::AddReceiver([this](const std::string& m, const std::string&, LogType t) {
      logs.push_back({t, m});
    });
  }
  void TearDown() override {
    Player::Reset();
    IoWorker::Reset();
    Log::RemoveReceiver(receiver_);
    Log::SetEchoToStderr(true);
  }

  /// Runs `n` frames of `dt` seconds each on the virtual clock.
  static void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) Player::Step(dt);
  }
  [[nodiscard]] bool Logged(LogType type, const std::string& part) const {
    for (const auto& [t, m] : logs) {
      if (t == type && m.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::pair<LogType, std::string>> logs;

 private:
  Log::ReceiverId receiver_ = 0;
};

}  // namespace velmar::test
