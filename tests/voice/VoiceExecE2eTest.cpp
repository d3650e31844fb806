// Two `morlune exec` clients in one room of a morlune-voice-server on
// loopback: each must see the other in OnMemberVoice when it talks.
#include <gtest/gtest.h>

#include <string>

#include "host/voice/KeloVoiceEngine.h"
#include "tests/voice/VoiceTestSupport.h"

namespace {

using namespace voicetest;

TEST(VoiceExec, TwoClientsInOneRoomEachSeeTheOtherTalk) {
  testkit::TempDir dir;
  VoiceServerProcess server(dir);
  const nlohmann::json settings = {{"voiceServer", server.address()},      {"voiceTestAppId", kAppId},
                                   {"voiceTestAccountType", kAccountType}, {"voiceTestAuthKey", kAuthKey},
                                   {"voiceTestTokenKey", kTestTokenKey},   {"voiceTokenKey", kTokenKey}};
  const auto settingsFile = dir.Write("settings.json", settings.dump());
  const std::string aliceMic = WriteTone(dir, "alice.wav", 8.0, 440);
  const std::string bobMic = WriteTone(dir, "bob.wav", 8.0, 660);
  auto client = [&](const std::string& user, const std::string& peer, const std::string& mic) {
    const std::string peerId = std::to_string(game::KeloVoiceEngine::StringToInt(peer));
    return testkit::ChildProcess(
        {MORLUNE_EXE, "exec", VOICE_SCRIPTS_DIR "/member_voice.js", "--seconds", "15", "--data",
         (dir / ("data-" + user)).string(), "--settings", settingsFile.string(), "--set", "voiceMicWav=" + mic, "--set",
         "register.voiceUser=" + user, "--set", "register.voicePeer=" + peerId},
        dir / (user + ".log"));
  };
  // Each talks for 8 s, long enough that a client started late still joins while the other talks.
  auto alice = client("alice", "bob", aliceMic);
  auto bob = client("bob", "alice", bobMic);
  const int aliceCode = alice.Wait();
  const int bobCode = bob.Wait();
  const std::string aliceLog = testkit::ReadWholeFile(dir / "alice.log");
  const std::string bobLog = testkit::ReadWholeFile(dir / "bob.log");
  EXPECT_EQ(aliceCode, 0) << aliceLog;
  EXPECT_EQ(bobCode, 0) << bobLog;
  for (const std::string* log : {&aliceLog, &bobLog}) {
    EXPECT_EQ(log->find(kAuthKey), std::string::npos) << "the authentication key was logged";
    EXPECT_EQ(log->find(kTestTokenKey), std::string::npos) << "a signing key was logged";
  }
}

}  // namespace
