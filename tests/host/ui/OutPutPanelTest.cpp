// The debug console: log chunks and the error tab, the line format, where log lines go before and after
// the UI exists, panel filling, the unlock gesture's timing rules, the missing-password case, the memory
// dump, and the console surviving a boot-scene reload. The unlock flow as a player drives it (touches,
// clicks, password entry) is the script test tests/script/console/console_unlock.js.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "host/HostTypes.h"
#include "host/base/Log.h"
#include "host/base/Profiler.h"
#include "host/base/Settings.h"
#include "host/boot/root.h"
#include "host/script/BindObjectsMgr.h"
#include "host/ui/OutPutPanel.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using velmar::LogType;

/// The boot component's heartbeat without a VM: timers, then the console.
class Heartbeat final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(Heartbeat, velmar::ScriptBehaviour)
 public:
  // The null argument stands for the absent VM. Because this runs in FixedUpdate, the console
  // advances only while a test pumps frames.
  void FixedUpdate() override { root::Heartbeat(nullptr); }
};

// The console, the profiler, the settings and the loaded resources are process-wide, so they are
// reset both before and after each test. Inside the fixture, plain `logs` is the base class's
// record of engine-log lines, while C().logs holds the console's own chunks.
class OutPutPanelTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    RegisterHostTypes();
    OutPutPanel::Dispose();
    Profiler::ResetForTests();
    Settings::ResetForTests();
    velmar::Resources::UnloadAll();
    // The demo's real console prefab is copied under the name outputPanel, so the tests look up
    // elements in the actual layout. The resources path is then pointed at the temporary
    // directory.
    dir_.Write("outputPanel.prefab",
               testkit::ReadWholeFile(std::string(MORLUNE_CONTENT_DIR "/demo/ui/DebugConsole.prefab")));
    velmar::Application::SetResourcesPath(dir_.path().string());
  }
  void TearDown() override {
    OutPutPanel::Dispose();
    Profiler::ResetForTests();
    Settings::ResetForTests();
    velmar::Resources::UnloadAll();
    UITest::TearDown();
  }
  static OutPutPanel& C() { return OutPutPanel::ins(); }
  /// The console made as the logo scene makes it, with a password and a gesture.
  static void Make(const char* password = "0123456789", const char* gesture = "3,2,4") {
    if (password) {
      ASSERT_EQ(Settings::Set("consolePassword", password), "");
    }
    if (gesture) {
      ASSERT_EQ(Settings::Set("consoleGesture", gesture), "");
    }
    ASSERT_TRUE(C().PreLoadUIRes());
    C().Register();
    velmar::Ref<velmar::SceneObject> beat = velmar::SceneObject::Create("heartbeat");
    // The reload test replaces the scene, and the console needs its heartbeat to go on after that.
    beat->DontDestroyOnLoad();
    beat->AddComponent<Heartbeat>();
  }
  /// Frames until the console's next paced update has run.
  static void Tick() { Frames(6); }
  static velmar::SceneObject* Element(const char* name) { return C().elems->GetElement(name); }
  // Reduces the chunks to their lengths, so that an empty chunk followed by one of 5000 characters
  // reads "[0][5000]".
  static std::string Chunks(const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& c : list) s += "[" + std::to_string(c.size()) + "]";
    return s;
  }
  /// `fingers` moving touches held over a few console updates, then lifted.
  static void Gesture(int fingers) {
    for (int f = 0; f < fingers; ++f) velmar::Input::QueueTouch(f, velmar::TouchPhase::Began, {100.0f * f, 100});
    Frames(1);
    // Each finger moves by one pixel in x and y every frame, because resting fingers are not
    // counted. The console updates only every few frames, and 15 frames are enough to span more
    // than one of its updates.
    for (int step = 1; step <= 15; ++step) {
      for (int f = 0; f < fingers; ++f)
        velmar::Input::QueueTouch(f, velmar::TouchPhase::Moved, {100.0f * f + step, 100.0f + step});
      Frames(1);
    }
    for (int f = 0; f < fingers; ++f) velmar::Input::QueueTouch(f, velmar::TouchPhase::Ended);
    // Longer than the six frames that Tick allows for an update, so the console sees the fingers
    // gone and takes the next gesture as a separate count.
    Frames(8);
  }
  // Searches both places a line can end up in: the engine log as recorded by the fixture, and the
  // console's chunks.
  bool LoggedAnywhere(const std::string& part) const {
    for (const auto& [t, m] : logs)
      if (m.find(part) != std::string::npos) return true;
    for (const std::string& c : C().logs)
      if (c.find(part) != std::string::npos) return true;
    return false;
  }

  testkit::TempDir dir_;
};

TEST_F(OutPutPanelTest, ChunksKeepTheLastFourAndTheErrorTabTheFirstThreeErrors) {
  Make();
  struct Push {
    LogType type;
    size_t length;
  };
  struct Case {
    const char* what;
    std::vector<Push> pushes;
    const char* chunks;  // lengths of `logs`, in order
    int errors;          // texts in the error chunk
  };
  const LogType L = LogType::Log, W = LogType::Warning, E = LogType::Error, A = LogType::Assert, X = LogType::Exception;
  // A text joins the last chunk only while the sum stays below 5000, so 4000 + 999 fits and 4000 +
  // 1000 does not. In the six-text case no two fit together. The fifth brings the total to 24985,
  // over 20000, and the 4999 chunk goes; the sixth brings it to 24980 and the 4998 chunk goes.
  const Case cases[] = {
      {"short texts share the first chunk", {{L, 100}, {W, 200}}, "[300]", 0},
      {"just under the limit still appends", {{L, 4000}, {L, 999}}, "[4999]", 0},
      {"reaching the limit starts a chunk", {{L, 4000}, {L, 1000}}, "[4000][1000]", 0},
      {"a text of 5000 or more is a chunk of its own", {{L, 10}, {L, 6000}, {L, 10}}, "[10][6000][10]", 0},
      {"a first long text leaves the empty chunk", {{L, 5000}}, "[0][5000]", 0},
      {"more than 20000 characters keep the last four chunks",
       {{L, 4999}, {L, 4998}, {L, 4997}, {L, 4996}, {L, 4995}, {L, 4994}},
       "[4997][4996][4995][4994]",
       0},
      {"errors, asserts and exceptions; the first three",
       {{E, 5}, {W, 5}, {A, 5}, {L, 5}, {X, 5}, {E, 5}, {E, 5}},
       "[35]",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The lists are changed under the console's lock, here and around each push below. The inner
      // braces release it before the loop takes it again.
      std::lock_guard lock(C().locker);
      C().logs = {""};
      C().errlogs = {""};
      // The allowance of errors that are still collected. It is set back for each case, since the
      // pushes of an earlier case may have used it up.
      C().errorTimes = 3;
    }
    std::string expectedErrors;
    int errorTypes = 0;
    for (size_t i = 0; i < c.pushes.size(); ++i) {
      // Each push gets its own letter, so the comparison of the error chunk shows which texts were
      // kept and in what order, not merely how many.
      const std::string text(c.pushes[i].length, static_cast<char>('a' + i));
      std::lock_guard lock(C().locker);
      C().PushLog(text);
      C().PushErrLog(c.pushes[i].type, text);
      const LogType t = c.pushes[i].type;
      // The counter moves only for the three error types. In the last case, pushes 0, 2 and 4 are
      // kept as "aaaaaccccceeeee", and the two errors after them are left out.
      if ((t == E || t == A || t == X) && errorTypes++ < 3) expectedErrors += text;
    }
    EXPECT_EQ(Chunks(C().logs), c.chunks);
    ASSERT_EQ(C().errlogs.size(), 1u);
    EXPECT_EQ(C().errlogs[0], expectedErrors);
    // Every error text in the table is 5 characters long, so 15 characters mean 3 texts.
    EXPECT_EQ(static_cast<int>(C().errlogs[0].size()) / 5, c.errors);
  }
}

// The time is passed in as numbers, which keeps the result independent of the clock. The parts are
// not padded with zeros: 9, 5, 3 and 7 give [9:5:3.7]. The leading line break separates lines that
// share a chunk.
TEST_F(OutPutPanelTest, FormatLogPrefixesTheLocalTimeAndColoursByType) {
  struct Case {
    LogType type;
    const char* expected;
  };
  const Case cases[] = {
      {LogType::Log, "\n<size=14>[9:5:3.7]</size><color=white>x</color>"},
      {LogType::Warning, "\n<size=14>[9:5:3.7]</size><color=yellow>x</color>"},
      {LogType::Error, "\n<size=14>[9:5:3.7]</size><color=red>x</color>"},
      {LogType::Assert, "\n<size=14>[9:5:3.7]</size><color=red>x</color>"},
      {LogType::Exception, "\n<size=14>[9:5:3.7]</size><color=red>x</color>"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutPutPanel::formatLog("x", c.type, 9, 5, 3, 7), c.expected);
  EXPECT_EQ(OutPutPanel::formatLog("y", LogType::Log, 23, 59, 59, 999),
            "\n<size=14>[23:59:59.999]</size><color=white>y</color>");
}

TEST_F(OutPutPanelTest, LinesGoToTheEngineLogBeforeTheUIAndIntoTheConsoleAfter) {
  C().log("early", "", LogType::Log);
  C().log("early error", "", LogType::Error);  // dropped: not collected before the UI
  EXPECT_TRUE(Logged(LogType::Log, "early"));
  EXPECT_FALSE(Logged(LogType::Error, "early error"));
  EXPECT_TRUE(C().logs.empty());

  Make();
  EXPECT_FALSE(Element("frame")->activeSelf());
  EXPECT_FALSE(Element("btnShow")->activeSelf());
  EXPECT_FALSE(Element("pswpanel")->activeSelf());
  EXPECT_FALSE(C().pswok);
  EXPECT_EQ(velmar::SceneObject::Find("/outputPanel"), C().elems->sceneObject());
  // Empties the fixture's record of the engine log, not the console, so that the next checks see
  // only lines written after the UI exists.
  logs.clear();
  Log::log("host info");
  Log::logWarning("host warning");
  Log::logError("engine error");
  EXPECT_FALSE(Logged(LogType::Log, "host info")) << "host-log lines no longer go through the engine log";
  ASSERT_EQ(C().logs.size(), 1u);
  EXPECT_NE(C().logs[0].find("<color=white>host info</color>"), std::string::npos);
  EXPECT_NE(C().logs[0].find("<color=yellow>host warning</color>"), std::string::npos);
  EXPECT_NE(C().logs[0].find("<color=red><v:"), std::string::npos) << "error lines arrive through the receiver";
  // An error line is kept twice, in the ordinary chunks and in the error chunk.
  EXPECT_NE(C().errlogs[0].find("engine error"), std::string::npos);
  // A new line only marks the panel as out of date. A later console update fills the text elements
  // and clears the mark.
  EXPECT_TRUE(C().loggerDirty);
}

TEST_F(OutPutPanelTest, TheShownTabFillsItsPanelOneTextPerChunkAndFollowsTheBottom) {
  Make();
  // Sets the unlocked state directly, so that the panels can be shown without the gesture and the
  // password.
  C().pswok = true;
  C().OnShowPanels();
  // The first line joins the empty starting chunk. Each further one would take its chunk past 5000
  // characters, so it opens a new one, which makes three in all.
  for (int i = 0; i < 3; ++i) Log::log(std::string(3000, static_cast<char>('a' + i)));  // a chunk each
  Tick();
  OneOutputPanel& panel = C().panels[0];
  ASSERT_EQ(C().logs.size(), 3u);
  ASSERT_EQ(panel.texts.size(), 3u) << "one text element per chunk";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(panel.texts[i]->sceneObject()->GetName(), "text");
    EXPECT_EQ(panel.texts[i]->text(), C().logs[i]);
  }
  EXPECT_FALSE(C().loggerDirty);
  Tick();  // the rebuild and the scroll are due
  float top = 0;
  for (const velmar::Ref<velmar::Text>& text : panel.texts) {
    const velmar::RectFrame* r = velmar::RectFrame::Of(text->sceneObject()->transform());
    // With heights of zero the stacking check below would hold for any layout, so real heights are
    // required first.
    EXPECT_GT(r->rect().height, 100.0f);
    EXPECT_NEAR(r->anchoredPosition().y, -top, 0.5f) << "stacked top to bottom";
    top += r->rect().height;
  }
  EXPECT_NEAR(panel.rect->rect().height, top, 0.5f);
  auto* viewport = velmar::RectFrame::Of(panel.scrollView()->sceneObject()->transform());
  // At the bottom, the content is shifted up by the part that does not fit: content 900 high in a
  // viewport of 300 would stand at 600.
  EXPECT_NEAR(panel.rect->anchoredPosition().y, panel.rect->rect().height - viewport->rect().height, 0.5f)
      << "scrolled to the bottom";

  // The error tab shows the error chunk in its own panel; the profiler tab the dump.
  Log::logError("boom");
  // No frame runs between the error line and the checks, so selecting the tab has to fill its
  // panel and switch the visible scroll view at once.
  C().tabs->SetSelected(1);
  EXPECT_EQ(C().tabType, 1);
  EXPECT_NE(C().panels[1].texts[0]->text().find("boom"), std::string::npos);
  EXPECT_TRUE(C().panels[1].scrollView()->sceneObject()->activeSelf());
  EXPECT_FALSE(C().panels[0].scrollView()->sceneObject()->activeSelf());
  Profiler::ins().Push("section");
  Profiler::ins().Pop();
  C().tabs->SetSelected(2);
  Frames(60);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // dump begins with the section.
  EXPECT_EQ(C().panels[2].texts[0]->text().rfind("[section] cnt:", 0), 0u) << C().panels[2].texts[0]->text();
}

TEST_F(OutPutPanelTest, CanDragDecidesWhetherThePanelsTakeHitTests) {
  Make();
  for (bool on : {true, false}) {
    C().OnCanDrag(on);
    EXPECT_EQ(C().canDrag, on);
    // All panels have to follow the switch, including those of the tabs that are not shown.
    for (OneOutputPanel& p : C().panels) {
      auto* image = p.scrollView()->sceneObject()->GetComponent<velmar::Image>();
      EXPECT_EQ(image->raycastTarget(), on);
    }
  }
}

TEST_F(OutPutPanelTest, TheToolbarReachesItsHandlers) {
  Make();
  auto* slider = Element("profilerLevel")->GetComponent<velmar::Slider>();
  auto* toggle = Element("canDrag")->GetComponent<velmar::Toggle>();
  ASSERT_TRUE(slider && toggle);
  EXPECT_EQ(slider->value(), 10.0f) << "the slider starts at the profiler's level";
  // Changing the control's value, instead of calling the handler, shows that the handler is
  // connected to it. The direct call further down covers the fraction: 1.9 becomes 1.
  slider->SetValue(3);
  EXPECT_EQ(Profiler::ins().maxLevel, 3);
  C().OnProfilerLevel(1.9f);
  EXPECT_EQ(Profiler::ins().maxLevel, 1) << "truncated";
  EXPECT_FALSE(toggle->isOn());
  toggle->SetIsOn(true);
  EXPECT_TRUE(C().canDrag);
  Profiler::SetCanProfile([] { return true; });
  // Pushed and deliberately not popped. The reset must drop the node and also move curNode back to
  // the root, or curNode would still refer to the removed node.
  Profiler::ins().Push("kept");
  C().OnResetProfiler();
  EXPECT_TRUE(Profiler::ins().root->children.empty());
  EXPECT_EQ(Profiler::ins().curNode, Profiler::ins().root.get());
}

TEST_F(OutPutPanelTest, LinesFromOtherThreadsAllArriveWhileThePanelsFill) {
  Make();
  C().pswok = true;
  C().OnShowPanels();
  // 240 lines of about 60 characters: under the four chunks' 20,000, so every one must be kept.
  constexpr int kThreads = 4, kLines = 60;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i] {
      for (int n = 0; n < kLines; ++n) {
        // Host-log lines only: the fixture's own engine-log receiver is not made for threads.
        const std::string line = "t" + std::to_string(i) + ":" + std::to_string(n) + ";";
        // Alternates between the two host-log calls, so both are used from several threads. The
        // expected colour below follows the same odd and even rule.
        if (n % 2) {
          Log::log(line);
        } else {
          Log::logWarning(line);
        }
      }
    });
  }
  for (int f = 0; f < 30; ++f) Frames(1);  // the heartbeat fills the log panel meanwhile
  for (std::thread& t : threads) t.join();
  // With the writers joined, these frames give the console one more paced update, so the panel can
  // catch up with the last lines before it is compared.
  Frames(10);
  std::string all;
  for (const std::string& c : C().logs) all += c;
  for (int i = 0; i < kThreads; ++i) {
    size_t previous = 0;
    for (int n = 0; n < kLines; ++n) {
      // The tag in front and the semicolon behind make the match exact, so that "t1:1;" is not
      // found inside "t1:10;".
      const std::string line = std::string(n % 2 ? "<color=white>" : "<color=yellow>") + "t" + std::to_string(i) + ":" +
                               std::to_string(n) + ";</color>";
      const size_t at = all.find(line);
      ASSERT_NE(at, std::string::npos) << line;
      EXPECT_EQ(all.find(line, at + 1), std::string::npos) << "once: " << line;
      // Order is required only within one thread, which is why `previous` starts again for each.
      // Lines of different threads may be mixed freely.
      EXPECT_GE(at, previous) << "in the thread's order: " << line;
      previous = at;
    }
  }
  ASSERT_LE(C().logs.size(), 4u);
  for (size_t i = 0; i < C().logs.size(); ++i) EXPECT_EQ(C().panels[0].texts[i]->text(), C().logs[i]);
}

TEST_F(OutPutPanelTest, GestureCountsOnlyMovingFingersAndALongPauseRestarts) {
  Make();
  Gesture(3);
  Gesture(2);
  Gesture(4);
  EXPECT_TRUE(Element("pswpanel")->activeSelf()) << "3, 2, 4 in order";
  Element("pswpanel")->SetActive(false);

  Gesture(3);
  Gesture(2);
  // At 0.02 s a frame this is 3.2 s. The 3 and 2 entered before it are dropped, and the 4 that
  // follows becomes the first count of a new entry.
  Frames(160);  // 3.2 s without a count
  Gesture(4);
  EXPECT_FALSE(Element("pswpanel")->activeSelf()) << "the pause restarted the entry at the 4";
  Gesture(2);
  Gesture(4);
  EXPECT_FALSE(Element("pswpanel")->activeSelf()) << "4, 2, 4: the 4 began a new entry";
  // The complete but wrong entry 4, 2, 4 has been discarded, so a correct one works straight away
  // without another pause.
  Gesture(3);
  Gesture(2);
  Gesture(4);
  EXPECT_TRUE(Element("pswpanel")->activeSelf());
}

TEST_F(OutPutPanelTest, HeldFingersThatDoNotMoveAreNoCount) {
  Make();
  for (int fingers : {3, 2, 4}) {
    for (int f = 0; f < fingers; ++f) velmar::Input::QueueTouch(f, velmar::TouchPhase::Began, {100.0f * f, 100});
    // As many frames as Gesture uses for its moves, so the missing movement, not too short a hold,
    // is what keeps inputPos at 0.
    Frames(15);  // held still
    for (int f = 0; f < fingers; ++f) velmar::Input::QueueTouch(f, velmar::TouchPhase::Ended);
    Frames(8);
  }
  EXPECT_FALSE(Element("pswpanel")->activeSelf());
  EXPECT_EQ(C().inputPos, 0);
}

TEST_F(OutPutPanelTest, WithoutAPasswordTheConsoleCannotBeUnlockedAndSaysSoOnce) {
  Make(nullptr, "3,2,4");
  Gesture(3);
  Gesture(2);
  Gesture(4);
  EXPECT_FALSE(Element("pswpanel")->activeSelf());
  // Calls the handler directly although the password panel never opened. An empty field must not
  // pass as equal to a password that is not set.
  C().onConfirmPsw();  // an empty field against no password
  EXPECT_FALSE(C().pswok);
  EXPECT_FALSE(Element("btnShow")->activeSelf());
  int said = 0;
  // Counts every mention of the setting's name over all chunks. Both the finished gesture and the
  // confirmation run into the missing password, yet together they may report it only once.
  for (const std::string& c : C().logs)
    for (size_t at = c.find("consolePassword"); at != std::string::npos; at = c.find("consolePassword", at + 1)) ++said;
  EXPECT_EQ(said, 1);
}

TEST_F(OutPutPanelTest, ThePasswordIsNeverLogged) {
  Make("s3cretPass");
  // Opens the password panel and confirms without typing anything, so setting the password, the
  // gesture and a failed attempt have all run before the logs are searched.
  Gesture(3);
  Gesture(2);
  Gesture(4);
  C().onConfirmPsw();
  EXPECT_FALSE(LoggedAnywhere("s3cretPass"));
}

TEST_F(OutPutPanelTest, TheGestureSettingMustBeThreeFingerCounts) {
  struct Case {
    const char* value;
    bool ok;
  };
  const Case cases[] = {{"3,2,4", true},  {" 1 , 10 ,2", true}, {"3,2", false},  {"3,2,4,1", false},
                        {"0,2,4", false}, {"3,11,4", false},    {"3,,4", false}, {"a,b,c", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The two results read in opposite ways: Set returns an error text that is empty on success,
    // while ParseGesture returns an empty result on failure. Counts from 1 to 10 are accepted and
    // spaces around them are ignored; 0, 11 and an empty part are refused.
    EXPECT_EQ(Settings::Set("consoleGesture", c.value).empty(), c.ok);
    EXPECT_EQ(Settings::ParseGesture(c.value).empty(), !c.ok);
  }
}

TEST_F(OutPutPanelTest, MemDumpLogsTheBindingTable) {
  Make();
  C().OnMemDump();
  // Taken after the console's own dump. The two texts agree only while nothing changes the binding
  // table in between.
  const std::string dump = BindObjectsMgr::Dump();
  ASSERT_FALSE(C().logs.empty());
  EXPECT_NE(C().logs.back().find("<color=white>" + dump + "</color>"), std::string::npos) << C().logs.back();
}

TEST_F(OutPutPanelTest, SurvivesABootSceneReloadAndKeepsReceivingInfoLines) {
  Make();
  velmar::SceneManager::RegisterBuilder("reloaded", [](velmar::Scene&) { velmar::SceneObject::Create("other"); });
  // The boot component of the scene that the load replaces: its destruction runs the teardown.
  velmar::SceneObject::Create("bootHost")->AddComponent<root>();
  velmar::SceneManager::LoadScene("reloaded");
  Frames(2);
  ASSERT_NE(velmar::SceneObject::Find("/outputPanel"), nullptr);
  EXPECT_FALSE(velmar::VelmarObject::IsNull(C().frame.Get()));
  Log::log("after the reload");
  Log::logError("engine line after the reload");
  // The error text contains this text too, so the check proves that the info line arrived only
  // together with the next one, which rules the error line out. Info lines reach the console
  // directly, while error lines come through the engine log's receiver.
  EXPECT_NE(C().logs.back().find("after the reload"), std::string::npos);
  EXPECT_EQ(C().logs.back().find("engine line after the reload"), std::string::npos)
      << "the engine log's receiver went with the teardown";
  EXPECT_TRUE(Logged(LogType::Error, "engine line after the reload"));
}

}  // namespace
}  // namespace game
