// The voice engine in process (the adapter over the SDK stand-in) against a
// morlune-voice-server child; a second SDK context in the same process plays
// the other member of a room. The engine runs on the virtual clock, the
// network on the real one; every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/loop/Player.h"
#include "engine/platform/Application.h"
#include "host/base/Log.h"
#include "host/base/Settings.h"
#include "host/res/Md5.h"
#include "host/voice/KeloVoiceEngine.h"
#include "host/voice/VoiceCompletions.h"
#include "platform/voice/AuthBuffer.h"
#include "platform/voice/VoiceContext.h"
#include "platform/voice/VoiceMessageService.h"
#include "tests/voice/VoiceTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace voicetest;
namespace pv = platform::voice;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CapturingConsole : public LogConsole {
 public:
  void log(const std::string& m) override { lines.push_back(m); }
  void logWarning(const std::string& m) override { lines.push_back(m); }
  std::vector<std::string> lines;
};

/// The other member of a room: a second SDK context.
struct Peer {
  pv::Context ctx;
  std::string user;
  std::optional<int32_t> entered;
  bool exited = false;
  std::vector<std::pair<int32_t, std::vector<std::string>>> updates;

  Peer(const std::string& server, const std::string& name, const std::string& micWav) {
    ctx.Configure({server, micWav, ""});
    user = std::to_string(KeloVoiceEngine::StringToInt(name));
    ctx.SetAppInfo(kAppId, kAccountType, user);
    ctx.onEnterRoomComplete.Add([this](int32_t code, std::string) { entered = code; });
    ctx.onExitRoomComplete.Add([this] { exited = true; });
    ctx.onEndpointsUpdate.Add(
        [this](int32_t ev, int32_t, std::vector<std::string> ids) { updates.emplace_back(ev, ids); });
  }
  int Enter(const std::string& room, const std::string& key = kAuthKey, int64_t validFor = 1800,
            const std::string* forRoom = nullptr) {
    entered.reset();
    const auto roomId = static_cast<uint32_t>(KeloVoiceEngine::StringToInt(room));
    const auto bufferRoom = forRoom ? static_cast<uint32_t>(KeloVoiceEngine::StringToInt(*forRoom)) : roomId;
    const auto buffer = pv::AuthBuffer::Gen(std::stoul(kAppId), bufferRoom, user, std::stoul(kAccountType), key,
                                            static_cast<uint32_t>(pv::UnixNow() + validFor), pv::kAuthBitsAll);
    return ctx.EnterRoom(static_cast<int32_t>(roomId), "anchor", buffer);
  }
  bool SawTalking(const std::string& who) const {
    for (const auto& [ev, ids] : updates)
      if (ev == pv::kEventHasAudio && std::find(ids.begin(), ids.end(), who) != ids.end()) return true;
    return false;
  }
};

class VoiceEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmar::Player::Reset();
    Settings::ResetForTests();
    IKeloVoiceEngine::ResetForTests();
    AudioRecordDelegateImpl::sUid = 0;
    velmar::Application::SetPersistentDataPath((dir / "data").string());
    server.emplace(dir, std::vector<std::string>{"你好，世界"});
    micWav = WriteTone(dir, "mic.wav", 3.0, 440);
    speakerWav = (dir / "speaker.wav").string();
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"voiceServer", server->address()},
                                                                               {"voiceTestAppId", kAppId},
                                                                               {"voiceTestAccountType", kAccountType},
                                                                               {"voiceTestAuthKey", kAuthKey},
                                                                               {"voiceTestTokenKey", kTestTokenKey},
                                                                               {"voiceTokenKey", kTokenKey},
                                                                               {"voiceMicWav", micWav},
                                                                               {"voiceSpeakerWav", speakerWav}})
      ASSERT_EQ(Settings::Set(k, v), "") << k;
    Log::SetConsole(&console);
    engine = static_cast<KeloVoiceEngine*>(IKeloVoiceEngine::GetEngine().Get());
  }
  void TearDown() override {
    Log::SetConsole(nullptr);
    IKeloVoiceEngine::ResetForTests();
    Settings::ResetForTests();
    velmar::Player::Reset();
  }

  /// Runs frames of 20 ms (virtual) until `done`, polling the peers too; false after 10 s of real time.
  template <typename Pred>
  bool RunUntil(Pred done, std::vector<Peer*> peers = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      velmar::Player::Step(0.02);
      for (Peer* p : peers) p->ctx.Poll(velmar::Player::clock().Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Runs `seconds` of virtual time (and at least as much real time, so the server answers).
  void RunFor(double seconds, std::vector<Peer*> peers = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      velmar::Player::Step(0.02);
      for (Peer* p : peers) p->ctx.Poll(velmar::Player::clock().Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  bool Join(const std::string& room) {
    std::optional<int32_t> result;
    const auto id = engine->add_OnJoinChannelSuccess([&](int32_t r, std::string) { result = r; });
    EXPECT_EQ(engine->JoinChannel(room, "anchor", false), 0);
    const bool ok = RunUntil([&] { return result.has_value(); }, peers) && *result == 0;
    engine->remove_OnJoinChannelSuccess(id);
    return ok;
  }
  size_t Received() {
    const std::string tips = engine->GetQualityTips();
    const auto at = tips.find("received=");
    return at == std::string::npos ? 0 : std::stoul(tips.substr(at + 9));
  }

  testkit::TempDir dir;
  std::optional<VoiceServerProcess> server;
  std::string micWav, speakerWav;
  CapturingConsole console;
  KeloVoiceEngine* engine = nullptr;
  std::vector<Peer*> peers;
};

TEST_F(VoiceEngineTest, SetAppInfoInTestModeUsesTheSettingsAndNeverLogsTheKey) {
  EXPECT_EQ(engine->SetAppInfo("9", "9", "alice", "ffffffffffffffff", true), 0);
  const std::string openId = std::to_string(KeloVoiceEngine::StringToInt("alice"));
  EXPECT_EQ(engine->openId(), openId);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines[0], std::string("voice appInfo=") + kAppId + "," + kAccountType + "," + openId);
  for (const auto& line : console.lines) {
    EXPECT_EQ(line.find(kAuthKey), std::string::npos) << line;
    EXPECT_EQ(line.find("ffffffffffffffff"), std::string::npos) << line;
    EXPECT_EQ(line.find(kTestTokenKey), std::string::npos) << line;
    EXPECT_NE(line, "离线语音AccessToken获取失败");
  }
}

TEST_F(VoiceEngineTest, WithoutASigningKeyTheTokenFailureIsLogged) {
  ASSERT_EQ(Settings::Set("voiceTokenKey", ""), "");
  engine->SetAppInfo(kAppId, kAccountType, "alice", kAuthKey, false);
  EXPECT_NE(std::find(console.lines.begin(), console.lines.end(), "离线语音AccessToken获取失败"), console.lines.end());
}

TEST_F(VoiceEngineTest, MutedMembersBelongToOneStayInARoom) {
  Peer bob(server->address(), "bob", micWav);
  peers = {&bob};
  engine->SetAppInfo("", "", "alice", "", true);
  engine->OpenSpeaker();
  ASSERT_TRUE(Join("room-a"));
  EXPECT_NE(std::find(console.lines.begin(), console.lines.end(),
                      "加入房间szID=room-a, iID=" + std::to_string(KeloVoiceEngine::StringToInt("room-a"))),
            console.lines.end());
  ASSERT_EQ(bob.Enter("room-a"), 0);
  ASSERT_TRUE(RunUntil([&] { return bob.entered.has_value(); }, peers));
  ASSERT_EQ(*bob.entered, 0);

  EXPECT_EQ(engine->MuteRemoteAudioStream(bob.user, true), 0);
  EXPECT_EQ(engine->MuteRemoteAudioStream("someone-else", true), 0);
  EXPECT_EQ(engine->forbiddedMembers().size(), 2u);
  std::vector<std::pair<std::vector<std::string>, int32_t>> voices;
  engine->add_OnMemberVoice([&](std::vector<std::string> ids, int32_t ev) { voices.emplace_back(ids, ev); });
  RunFor(0.1, peers);  // the stop-receiving list reaches the server before bob talks
  ASSERT_EQ(bob.ctx.GetAudioCtrl().EnableMic(true), 0);
  ASSERT_TRUE(RunUntil([&] { return !voices.empty() && voices.back().second == pv::kEventHasAudio; }, peers));
  RunFor(0.3, peers);
  EXPECT_EQ(Received(), 0u) << "a muted member's audio must not arrive";

  std::optional<int32_t> left;
  engine->add_OnLeaveChannel([&](int32_t r, std::string) { left = r; });
  ASSERT_EQ(engine->LeaveChannel(), 0);
  ASSERT_TRUE(RunUntil([&] { return left.has_value(); }, peers));
  EXPECT_EQ(*left, 0);
  EXPECT_TRUE(engine->forbiddedMembers().empty());

  // The next room starts with nobody muted: bob's audio arrives.
  bob.ctx.GetAudioCtrl().EnableMic(false);
  bob.ctx.ExitRoom();
  ASSERT_TRUE(RunUntil([&] { return bob.exited; }, peers));
  ASSERT_TRUE(Join("room-b"));
  ASSERT_EQ(bob.Enter("room-b"), 0);
  ASSERT_TRUE(RunUntil([&] { return bob.entered.has_value(); }, peers));
  bob.ctx.GetAudioCtrl().EnableMic(true);
  EXPECT_TRUE(RunUntil([&] { return Received() > 5; }, peers));
  EXPECT_GT(fs::file_size(speakerWav), 44u) << "what arrived was played";
}

TEST_F(VoiceEngineTest, AddingTheJoinHandlerTwiceReportsToTheSecondOnce) {
  engine->SetAppInfo("", "", "alice", "", true);
  int first = 0, second = 0;
  engine->addJoinCompleteHandler([&](int32_t, std::string) { ++first; });
  engine->addJoinCompleteHandler([&](int32_t r, std::string) {
    EXPECT_EQ(r, 0);
    ++second;
  });
  ASSERT_TRUE(Join("room-a"));
  RunFor(0.1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  int left = 0;
  engine->addLeaveChannelHandler([&] { ++left; });
  engine->addLeaveChannelHandler([&] { left += 10; });
  engine->LeaveChannel();
  ASSERT_TRUE(RunUntil([&] { return left != 0; }));
  EXPECT_EQ(left, 10);
  engine->removeJoinCompleteHandler();
  ASSERT_TRUE(Join("room-a"));
  EXPECT_EQ(second, 1);
}

TEST_F(VoiceEngineTest, TheMemberVoiceCallbackRunsOncePerMemberInOrder) {
  engine->SetAppInfo("", "", "alice", "", true);
  std::vector<std::pair<std::string, int32_t>> calls;
  engine->addRecieveMemberVoiceHandler([&](std::string m, int32_t s) { calls.emplace_back("x" + m, s); });
  engine->addRecieveMemberVoiceHandler([&](std::string m, int32_t s) { calls.emplace_back(m, s); });
  engine->OnMemberVoice.Raise({"1", "2", "3"}, pv::kEventHasAudio);
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, int32_t>>{{"1", 5}, {"2", 5}, {"3", 5}}));
  engine->removeRecieveMemberVoiceHandler();
  engine->OnMemberVoice.Raise({"4"}, pv::kEventNoAudio);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(VoiceEngineTest, ForgedExpiredAndOtherRoomBuffersAreRefused) {
  Peer mallory(server->address(), "mallory", micWav);
  peers = {&mallory};
  struct Case {
    const char* what;
    std::string key;
    int64_t validFor;
    bool otherRoom;
    int32_t expected;
  };
  const Case cases[] = {
      {"forged (another key)", "fedcba9876543210", 1800, false, pv::kErrAuthRefused},
      {"expired", kAuthKey, -1, false, pv::kErrAuthExpired},
      {"for another room", kAuthKey, 1800, true, pv::kErrAuthRefused},
      {"valid", kAuthKey, 1800, false, pv::kSuccess},
  };
  const std::string other = "room-z";
  for (const Case& c : cases) {
    ASSERT_EQ(mallory.Enter("room-a", c.key, c.validFor, c.otherRoom ? &other : nullptr), 0) << c.what;
    ASSERT_TRUE(RunUntil([&] { return mallory.entered.has_value(); }, peers)) << c.what;
    EXPECT_EQ(*mallory.entered, c.expected) << c.what;
    EXPECT_EQ(mallory.ctx.IsRoomEntered(), c.expected == pv::kSuccess) << c.what;
  }
  // Through the engine: a wrong key of normal mode is refused the same way.
  engine->SetAppInfo(kAppId, kAccountType, "alice", "fedcba9876543210", false);
  std::optional<int32_t> result;
  engine->add_OnJoinChannelSuccess([&](int32_t r, std::string) { result = r; });
  engine->JoinChannel("room-a", "anchor", false);
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, peers));
  EXPECT_EQ(*result, pv::kErrAuthRefused);
  EXPECT_FALSE(engine->IsInRoom());
}

TEST_F(VoiceEngineTest, TheAuthorityBufferExpiresThirtyMinutesAfterItWasBuilt) {
  const uint64_t before = pv::UnixNow();
  const auto buffer = engine->GetAuthBuffer(kAppId, kAccountType, "42", 7, pv::kAuthBitsAll, kAuthKey);
  const uint64_t after = pv::UnixNow();
  const auto r = pv::AuthBuffer::Verify(buffer, kAuthKey, before);
  ASSERT_EQ(r.verdict, pv::AuthBuffer::Verdict::Ok);
  EXPECT_GE(r.ticket.expiry, before + 1800);
  EXPECT_LE(r.ticket.expiry, after + 1800);
  EXPECT_EQ(pv::AuthBuffer::Verify(buffer, kAuthKey, after + 1800).verdict, pv::AuthBuffer::Verdict::Expired);
}

TEST_F(VoiceEngineTest, RecordUploadDownloadPlayAndTranscribeRoundTrip) {
  engine->SetAppInfo("", "", "alice", "", true);
  const std::string folder = engine->GetVoicePath();
  EXPECT_EQ(folder, (dir / "data").string() + "/voice/");

  auto record = velmar::MakeRef<AudioRecordDelegateImpl>();
  std::optional<std::pair<int32_t, std::string>> recorded;
  record->start([&](int32_t c, std::string p) { recorded.emplace(c, p); });
  EXPECT_EQ(AudioRecordDelegateImpl::sUid, 1);
  RunFor(0.5);
  ASSERT_EQ(engine->StopRecording(), 0);
  ASSERT_TRUE(RunUntil([&] { return recorded.has_value(); }));
  EXPECT_EQ(recorded->first, 0);
  EXPECT_EQ(recorded->second, folder + "0.silk");
  const auto recordedBytes = ReadBytes(recorded->second);
  EXPECT_GT(engine->GetFileDuration(recorded->second), 300);
  EXPECT_EQ(engine->GetFileSize(recorded->second), static_cast<int32_t>(recordedBytes.size()));

  auto upload = velmar::MakeRef<FileUploadDelegateImpl>();
  std::optional<std::tuple<int32_t, std::string, std::string>> uploaded;
  upload->start(recorded->second, [&](int32_t c, std::string p, std::string id) { uploaded.emplace(c, p, id); });
  ASSERT_TRUE(RunUntil([&] { return uploaded.has_value(); }));
  ASSERT_EQ(std::get<0>(*uploaded), 0);
  EXPECT_EQ(std::get<1>(*uploaded), recorded->second);
  const std::string fileId = std::get<2>(*uploaded);
  ASSERT_EQ(fileId.size(), 32u);

  auto download = velmar::MakeRef<FileDownloadDelegateImpl>();
  int downloads = 0;
  std::string downloadedPath;
  download->start(fileId, [&](int32_t c, std::string p, std::string id) {
    ++downloads;
    EXPECT_EQ(c, 0);
    EXPECT_EQ(id, fileId);
    downloadedPath = p;
  });
  ASSERT_TRUE(RunUntil([&] { return downloads > 0; }));
  EXPECT_EQ(downloadedPath,
            folder + Md5::Hex(std::span(reinterpret_cast<const uint8_t*>(fileId.data()), fileId.size())) + ".silk");
  EXPECT_EQ(ReadBytes(downloadedPath), recordedBytes) << "the file's bytes must come back intact";
  // The same wrapper once more: it reported its one completion and hears nothing further.
  download->start(fileId, [&](int32_t, std::string, std::string) { ++downloads; });
  RunFor(0.3);
  EXPECT_EQ(downloads, 1);

  auto play = velmar::MakeRef<AudioPlayDelegateImpl>();
  std::optional<int32_t> played;
  play->start(downloadedPath, [&](int32_t c, std::string p) {
    EXPECT_EQ(p, downloadedPath);
    played = c;
  });
  ASSERT_TRUE(RunUntil([&] { return played.has_value(); }));
  EXPECT_EQ(*played, 0);
  const auto pcm = pv::ReadWav(speakerWav);
  ASSERT_TRUE(pcm) << speakerWav << " " << (fs::exists(speakerWav) ? fs::file_size(speakerWav) : 0);
  EXPECT_GE(pcm->size(), static_cast<size_t>(pv::kSampleRate * 0.3));
  EXPECT_GT(pv::LevelOf(*pcm), 5) << "the tone was played, not silence";

  auto convert = velmar::MakeRef<ConvertTextDelegateImpl>();
  std::optional<std::tuple<int32_t, std::string, std::string>> text;
  convert->start(fileId, [&](int32_t c, std::string id, std::string t) { text.emplace(c, id, t); });
  ASSERT_TRUE(RunUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, std::make_tuple(0, fileId, std::string("你好，世界")));

  // A file ID the server never gave out.
  auto convert2 = velmar::MakeRef<ConvertTextDelegateImpl>();
  text.reset();
  convert2->start("00000000000000000000000000000000",
                  [&](int32_t c, std::string id, std::string t) { text.emplace(c, id, t); });
  ASSERT_TRUE(RunUntil([&] { return text.has_value(); }));
  EXPECT_EQ(std::get<0>(*text), pv::kErrNotFound);
}

TEST_F(VoiceEngineTest, ARecordingThatCannotStartCompletesAtOnceAndNumbersGoOn) {
  engine->SetAppInfo("", "", "alice", "", true);
  auto first = velmar::MakeRef<AudioRecordDelegateImpl>();
  first->start([](int32_t, std::string) {});
  auto second = velmar::MakeRef<AudioRecordDelegateImpl>();
  std::vector<std::pair<int32_t, std::string>> got;
  second->start([&](int32_t c, std::string p) { got.emplace_back(c, p); });  // busy: one recording at a time
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{{-1, ""}}));
  EXPECT_EQ(AudioRecordDelegateImpl::sUid, 2);
  // The first one's completion does not reach the second wrapper, which has already reported.
  engine->StopRecording();
  RunFor(0.1);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(fs::exists(engine->GetVoicePath() + "0.silk"));
  EXPECT_FALSE(fs::exists(engine->GetVoicePath() + "1.silk"));
}

TEST_F(VoiceEngineTest, ResetStopsTheWrapperListening) {
  auto play = velmar::MakeRef<AudioPlayDelegateImpl>();
  int calls = 0;
  play->start("/nonexistent.silk", [&](int32_t, std::string) { ++calls; });
  play->reset();
  RunFor(0.05);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(engine->OnPlayRecordFileComplete.empty());
}

TEST_F(VoiceEngineTest, AWrapperNobodyHoldsStillReportsItsCompletion) {
  std::optional<int32_t> played;
  {
    auto play = velmar::MakeRef<AudioPlayDelegateImpl>();
    play->start("/nonexistent.silk", [&](int32_t c, std::string) { played = c; });
  }  // the script dropped it; the running operation holds it
  ASSERT_TRUE(RunUntil([&] { return played.has_value(); }));
  EXPECT_EQ(*played, pv::kErrFile);
  EXPECT_TRUE(engine->OnPlayRecordFileComplete.empty());
}

TEST_F(VoiceEngineTest, AnUnreachableServerFailsJoinAndUploadThroughTheirCompletions) {
  engine->SetAppInfo("", "", "alice", "", true);
  auto record = velmar::MakeRef<AudioRecordDelegateImpl>();
  std::optional<std::string> recorded;
  record->start([&](int32_t c, std::string p) {
    EXPECT_EQ(c, 0);
    recorded = p;
  });
  RunFor(0.1);
  engine->StopRecording();
  ASSERT_TRUE(RunUntil([&] { return recorded.has_value(); }));
  server->Kill();

  std::optional<int32_t> joined;
  engine->add_OnJoinChannelSuccess([&](int32_t r, std::string) { joined = r; });
  EXPECT_EQ(engine->JoinChannel("room-a", "anchor", false), pv::kErrNetwork);
  auto upload = velmar::MakeRef<FileUploadDelegateImpl>();
  std::optional<int32_t> uploaded;
  upload->start(*recorded, [&](int32_t c, std::string, std::string id) {
    EXPECT_EQ(id, "");
    uploaded = c;
  });
  ASSERT_TRUE(RunUntil([&] { return joined.has_value() && uploaded.has_value(); }));
  EXPECT_EQ(*joined, pv::kErrNetwork);
  EXPECT_EQ(*uploaded, pv::kErrNetwork);
  EXPECT_FALSE(engine->IsInRoom());
}

TEST_F(VoiceEngineTest, AVoiceFolderThatCannotBeMadeIsLoggedAndTheRecordingFails) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "voice") << "a file where the folder should be";
  auto record = velmar::MakeRef<AudioRecordDelegateImpl>();
  std::vector<std::pair<int32_t, std::string>> got;
  record->start([&](int32_t c, std::string p) { got.emplace_back(c, p); });
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{{-1, ""}}));
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines[0].rfind("cannot create voice folder, err=", 0), 0u) << console.lines[0];
}

TEST_F(VoiceEngineTest, ClearVoiceFolderRemovesItAndAMissingOneIsNoError) {
  const fs::path folder = engine->GetVoicePath();
  engine->ClearVoiceFolder();
  EXPECT_TRUE(console.lines.empty());
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "1.silk") << "x";
  engine->ClearVoiceFolder();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(VoiceEngineTest, TheServerKilledMidRoomGivesConnectionLostAndEmptiesTheMutedSet) {
  Peer bob(server->address(), "bob", micWav);
  peers = {&bob};
  engine->SetAppInfo("", "", "alice", "", true);
  ASSERT_TRUE(Join("room-a"));
  ASSERT_EQ(bob.Enter("room-a"), 0);
  ASSERT_TRUE(RunUntil([&] { return bob.entered.has_value(); }, peers));
  engine->MuteRemoteAudioStream(bob.user, true);
  ASSERT_EQ(engine->forbiddedMembers().size(), 1u);
  std::optional<int32_t> lost;
  engine->add_OnConnectionLost([&](int32_t r, std::string) {
    EXPECT_TRUE(engine->forbiddedMembers().empty()) << "emptied before the event";
    lost = r;
  });
  server->Kill();
  ASSERT_TRUE(RunUntil([&] { return lost.has_value(); }, peers));
  EXPECT_EQ(*lost, pv::kErrNetwork);
  EXPECT_TRUE(engine->forbiddedMembers().empty());
  EXPECT_FALSE(engine->IsInRoom());
}

}  // namespace
}  // namespace game
