/*
 * Tests the process-wide host services: the log, the one-shot error report, the value register,
 * the set of objects kept across scene loads, the build configuration and the editor helpers. Most
 * of their state is static, so the fixture clears it around the tests, and a case works by setting
 * such state and reading back the result or the lines captured in `logs`. Console output is
 * observed through a recording console that is installed by address and taken out again in the
 * same test. Scene loads and object removal are checked only after a `Player::Step`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "host/base/BugReport.h"
#include "host/base/Config.h"
#include "host/base/DonotDestroyManager.h"
#include "host/base/EditorUtility.h"
#include "host/base/Log.h"
#include "host/base/MemValueRegister.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::LogType;
using velmar::Player;
using velmar::Ref;
using velmar::SceneObject;

// Prefixes each line with its channel, so one vector comparison checks text, channel and order
// together.
class RecordingConsole : public LogConsole {
 public:
  void log(const std::string& m) override { lines.push_back("info:" + m); }
  void logWarning(const std::string& m) override { lines.push_back("warn:" + m); }
  std::vector<std::string> lines;
};

class HostServices : public velmar::test::EngineTest {
 protected:
  // The statics are cleared after the engine fixture is up. Without this, a revision of 4711 set
  // by one test would show in another's tag, which expects `<v:-1.0>`.
  void SetUp() override {
    EngineTest::SetUp();
    Log::ResetForTests();
    BugReport::ResetForTests();
    MemValueRegister::ResetForTests();
    DonotDestroyManager::ResetForTests();
    Log::SetVersionSource(nullptr);
  }
  // The host services let go of their state first, while the engine fixture is still up; its own
  // teardown comes last.
  void TearDown() override {
    Log::ResetForTests();
    Log::SetVersionSource(nullptr);
    DonotDestroyManager::ResetForTests();
    EngineTest::TearDown();
  }
};

int32_t Version12() { return 12; }

TEST_F(HostServices, AppendVerInfoTagsTheCatalogueVersionAndRevision) {
  Log::SetVersionSource(&Version12);
  EXPECT_EQ(Log::appendVerInfo("x"), "<v:12.0>x");
  // The number after the dot is this static and the number before it comes from the source
  // function, so either can change alone.
  Log::svnver = 4711;
  EXPECT_EQ(Log::appendVerInfo("boom"), "<v:12.4711>boom");
  Log::SetVersionSource(nullptr);
  EXPECT_EQ(Log::appendVerInfo("x"), "<v:-1.4711>x");  // no catalogue loaded yet
}

TEST_F(HostServices, InfoAndWarningGoToTheConsoleOnceThereIsOne) {
  Log::log("before");
  Log::logWarning("careful");
  EXPECT_TRUE(Logged(LogType::Log, "before"));
  EXPECT_TRUE(Logged(LogType::Warning, "careful"));

  RecordingConsole console;
  Log::SetConsole(&console);
  // Drops the lines captured before the console was installed, so the checks below see only what
  // was logged with it in place.
  logs.clear();
  Log::log("hello");
  Log::logWarning("watch");
  Log::logError("bad");
  // The log holds the address of a local object, so it must be detached before `console` goes out
  // of scope.
  Log::SetConsole(nullptr);
  EXPECT_EQ(console.lines, (std::vector<std::string>{"info:hello", "warn:watch"}));
  // Errors always take the engine's error log (the console hears them as a log receiver).
  EXPECT_TRUE(Logged(LogType::Error, "<v:-1.0>bad"));
  EXPECT_FALSE(Logged(LogType::Log, "hello"));
}

// The first report sets `happened`, and the second one is then dropped, so the log shows the
// original cause and not what followed from it.
TEST_F(HostServices, BugReportLogsOnlyTheFirstError) {
  BugReport::Report("first");
  BugReport::Report("second");
  EXPECT_TRUE(BugReport::happened);
  EXPECT_TRUE(Logged(LogType::Error, "first"));
  EXPECT_FALSE(Logged(LogType::Error, "second"));
}

// A missing key gives the default of the kind asked for, while a key that holds another kind
// throws. Registering a key again replaces both value and kind: "k" starts as the int 1 and ends
// as text.
TEST_F(HostServices, MemValueRegisterKeepsOneMapOfThreeKinds) {
  EXPECT_EQ(MemValueRegister::GetString("missing"), "");
  EXPECT_EQ(MemValueRegister::GetInt("missing"), 0);
  EXPECT_FALSE(MemValueRegister::GetBool("missing"));
  MemValueRegister::RegInt("k", 1);
  EXPECT_EQ(MemValueRegister::GetInt("k"), 1);
  EXPECT_THROW((void)MemValueRegister::GetString("k"), std::invalid_argument);
  EXPECT_THROW((void)MemValueRegister::GetBool("k"), std::invalid_argument);
  MemValueRegister::RegString("k", "now a string");
  EXPECT_EQ(MemValueRegister::GetString("k"), "now a string");
  MemValueRegister::RegBool("skipcheckdownload", true);
  EXPECT_TRUE(MemValueRegister::GetBool("skipcheckdownload"));
}

TEST_F(HostServices, DonotDestroyManagerKeepsObjectsAcrossSceneLoads) {
  // The builder adds nothing to the new scene, so objects found alive after the load were carried
  // over.
  velmar::SceneManager::RegisterBuilder("empty", [](velmar::Scene&) {});
  Ref<SceneObject> a = SceneObject::Create("a");
  Ref<SceneObject> b = SceneObject::Create("b");
  Ref<SceneObject> stranger = SceneObject::Create("stranger");
  DonotDestroyManager::Add(a.Get());
  // Adding the same object twice keeps one entry: three calls leave a list of two.
  DonotDestroyManager::Add(a.Get());
  DonotDestroyManager::Add(b.Get());
  EXPECT_EQ(DonotDestroyManager::list.size(), 2u);

  velmar::SceneManager::LoadScene("empty");
  Player::Step(0.02);
  // A `Ref` compares equal to null once its object has been destroyed, although nobody assigned to
  // it. That is how these checks tell a surviving object from a lost one.
  EXPECT_FALSE(a == nullptr);
  EXPECT_TRUE(stranger == nullptr);

  RecordingConsole console;
  Log::SetConsole(&console);
  DonotDestroyManager::Log();
  Log::SetConsole(nullptr);
  // The count comes first, then the names in the order of their adding.
  EXPECT_EQ(console.lines, (std::vector<std::string>{"info:count:2", "info:a", "info:b"}));

  Ref<SceneObject> outsider = SceneObject::Create("outsider");
  DonotDestroyManager::Remove(outsider.Get());  // not in the set: left alone
  // Removing an object from the set also destroys it, which shows after the next step.
  DonotDestroyManager::Remove(a.Get());
  Player::Step(0.02);
  EXPECT_FALSE(outsider == nullptr);
  EXPECT_TRUE(a == nullptr);
  DonotDestroyManager::Clear();
  Player::Step(0.02);
  EXPECT_TRUE(b == nullptr);
  EXPECT_TRUE(DonotDestroyManager::list.empty());
}

TEST_F(HostServices, ConfigDefaultsAndTheCdnSetting) {
  EXPECT_EQ(Config::plat, 15);
  EXPECT_EQ(Config::gameid, 2300);
  EXPECT_EQ(Config::productName, "Morlune");
  EXPECT_EQ(Config::bundleId, "com.kw.tqen");
  EXPECT_EQ(Config::apkpath, "pelto/tqen");
  // `rfind` with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(BuildDefines::defines.rfind("PUBLISH.", 0), 0u);
  // A missing trailing slash is added, so relative paths can be appended directly.
  Config::SetRemoteResUrl("https://cdn.example.test/sorvane");
  EXPECT_EQ(Config::remoteResUrl, "https://cdn.example.test/sorvane/");
  // The fixture does not reset `Config`, so the test undoes its own change.
  Config::SetRemoteResUrl("");
}

TEST_F(HostServices, EditorUtilityDoesNothingOnDevices) {
  Ref<SceneObject> o = SceneObject::Create("o");
  EXPECT_FALSE(EditorUtility::GetMoldPath(o.Get()).has_value());
  EXPECT_EQ(EditorUtility::ConnectSceneObjectToMold(o.Get(), nullptr), nullptr);
  EXPECT_FALSE(EditorUtility::ReadAllText("anything").has_value());
}

}  // namespace
}  // namespace game
