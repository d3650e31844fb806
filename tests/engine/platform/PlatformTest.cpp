#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Prefs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace velmar {
namespace {

class PrefsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::SetPersistentDataPath(dir.path().string());
    Prefs::ResetForTests();
  }
  void TearDown() override {
    Prefs::ResetForTests();
    EngineTest::TearDown();
  }
  testkit::TempDir dir;
};

TEST_F(PrefsTest, ValuesSurviveARestartThroughTheFile) {
  Prefs::SetInt("level", 7);
  Prefs::SetFloat("volume", 0.5f);
  Prefs::SetString("name", "玩家");
  EXPECT_EQ(Prefs::Save(), "");
  Prefs::ResetForTests();
  EXPECT_EQ(Prefs::GetInt("level"), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("name"), "玩家");
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);  // another kind gives the fallback
  EXPECT_FALSE(Prefs::HasKey("nothing"));
  Prefs::DeleteKey("level");
  EXPECT_FALSE(Prefs::HasKey("level"));
}

TEST_F(PrefsTest, DamagedFileStartsEmptyWithAWarning) {
  std::ofstream(dir.path().string() + "/prefs.json") << "{not json";
  EXPECT_EQ(Prefs::GetInt("x", 3), 3);
  EXPECT_TRUE(Logged(LogType::Warning, "damaged"));
}

TEST(FileUtil, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
  testkit::TempDir dir;
  std::string path = dir.path().string() + "/sub/version.txt";
  EXPECT_EQ(FileUtil::WriteAtomic(path, std::string_view("12")), "");
  EXPECT_EQ(FileUtil::WriteAtomic(path, std::string_view("13")), "");
  EXPECT_EQ(FileUtil::ReadAllText(path), "13");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path().string() + "/sub")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(FileUtil::ReadAll(dir.path().string() + "/missing").has_value());
  EXPECT_NE(FileUtil::WriteAtomic("/proc/definitely/not/here", std::string_view("x")), "");
}

TEST(EngineLog, ReceiversGetEveryLineFromAnyThreadUntilRemoved) {
  Log::SetEchoToStderr(false);
  std::mutex m;
  std::vector<std::pair<LogType, std::string>> got;
  Log::ReceiverId id = Log::AddReceiver([&](const std::string& msg, const std::string&, LogType t) {
    std::lock_guard lock(m);
    got.emplace_back(t, msg);
  });
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([i] {
      for (int j = 0; j < 50; ++j) Log::Message("t" + std::to_string(i));
    });
  }
  for (auto& t : threads) t.join();
  Log::Error("e");
  Log::RemoveReceiver(id);
  Log::Warning("after");
  Log::SetEchoToStderr(true);
  ASSERT_EQ(got.size(), 201u);
  EXPECT_EQ(got.back(), std::make_pair(LogType::Error, std::string("e")));
  EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

TEST(EngineLog, ReceiversHoldALineBeforeItReachesStandardError) {
  // A process that dies right after a line shows on standard error (a crash report's last lines, read
  // from a receiver) must already have it.
  std::vector<std::string> echoedBefore;
  ::testing::internal::CaptureStderr();
  Log::ReceiverId id = Log::AddReceiver([&](const std::string& msg, const std::string&, LogType) {
    if (msg == "the line") echoedBefore.push_back(::testing::internal::GetCapturedStderr());
  });
  Log::Message("the line");
  Log::RemoveReceiver(id);
  ASSERT_EQ(echoedBefore.size(), 1u);
  EXPECT_EQ(echoedBefore[0].find("the line"), std::string::npos) << "echoed before the receivers heard it";
}

class ClockTest : public test::EngineTest {};

TEST_F(ClockTest, VirtualTimeStepsExactlyAndScalesGameTimeOnly) {
  Player::Step(0.1);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
  Time::SetTimeScale(0.5f);
  Player::Step(0.1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::time(), 0.15f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.2f);
  // A long stall is cut to maximumDeltaTime for game time, not for real time.
  Time::SetTimeScale(1.0f);
  Player::Step(5.0);
  EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 5.2f);
}

TEST_F(ClockTest, QuitStopsTheLoopWithItsExitCode) {
  int frames = 0;
  Player::AddHook(Player::Phase::Input, [&] {
    if (++frames == 3) Application::Quit(7);
  });
  EXPECT_EQ(Player::Run(0.02), 7);
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(Application::isQuitting());
}

TEST_F(ClockTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
  std::thread::id ran;
  std::thread t([&] { Player::Post([&] { ran = std::this_thread::get_id(); }); });
  t.join();
  EXPECT_EQ(ran, std::thread::id());
  Player::Step(0.02);
  EXPECT_EQ(ran, std::this_thread::get_id());
}

}  // namespace
}  // namespace velmar
