// What the voice tests share: a morlune-voice-server child on loopback with
// test credentials, and a WAV tone to use as a microphone.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/voice/VoiceCodes.h"
#include "platform/voice/Wav.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace voicetest {

// Test credentials only; they exist in this file and in the server's config the test writes.
inline constexpr const char* kAppId = "1400000001";
inline constexpr const char* kAccountType = "12345";
inline constexpr const char* kAuthKey = "0123456789abcdef";
inline constexpr const char* kTestTokenKey = "test-signing-key";
inline constexpr const char* kTokenKey = "normal-signing-key";

class VoiceServerProcess {
 public:
  VoiceServerProcess(const testkit::TempDir& dir, const std::vector<std::string>& transcripts = {}) {
    nlohmann::json cfg = {{"appId", kAppId},
                          {"accountType", kAccountType},
                          {"authKey", kAuthKey},
                          {"tokenKeys", {kTestTokenKey, kTokenKey}},
                          {"transcripts", transcripts}};
    const auto config = dir.Write("voice-server.json", cfg.dump());
    log_ = dir / "voice-server.log";
    child_ =
        testkit::ChildProcess({MORLUNE_VOICE_SERVER_EXE, "--config", config.string(), "--listen", "127.0.0.1:0"}, log_);
    const std::string marker = "listening on 127.0.0.1:";
    for (int i = 0; i < 2000; ++i) {
      const std::string text = testkit::ReadWholeFile(log_);
      if (auto at = text.find(marker); at != std::string::npos && text.find('\n', at) != std::string::npos) {
        port_ = std::stoi(text.substr(at + marker.size()));
        return;
      }
      if (!child_.Running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("morlune-voice-server did not start: " + testkit::ReadWholeFile(log_));
  }

  [[nodiscard]] std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  void Kill() { child_.Kill(); }

 private:
  std::filesystem::path log_;
  testkit::ChildProcess child_;
  int port_ = 0;
};

/// A `seconds` long tone at `hz` as a WAV file (voice rate, mono).
inline std::string WriteTone(const testkit::TempDir& dir, const std::string& name, double seconds, double hz) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * platform::voice::kSampleRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / platform::voice::kSampleRate));
  const std::string path = (dir / name).string();
  if (!platform::voice::WriteWav(path, samples)) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace voicetest
