#include "host/fx/Tools.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "platform/crash/CrashReporter.h"
#include "platform/java/HandheldStandIn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using velmar::Quaternion;
using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector2;
using velmar::Vector3;

// Notes the order in which objects are destroyed.
class DestroyJournal : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(DestroyJournal, velmar::ScriptBehaviour)

 public:
  static inline std::vector<std::string> order;
  void OnDestroy() override { order.push_back(sceneObject()->GetName()); }
};

class ToolsTest : public velmar::test::EngineTest {
 protected:
  void TearDown() override {
    platform::HandheldStandIn::ResetForTests();
    DestroyJournal::order.clear();
    EngineTest::TearDown();
  }
  static SceneObject* Child(SceneObject* parent, const std::string& name) {
    Ref<SceneObject> c = SceneObject::Create(name);
    c->transform()->SetParent(parent->transform(), false);
    return c.Get();
  }
};

TEST(ToolsMd5, LowerCaseHexOf32DigitsForAnyInput) {
  struct Case {
    const char* in;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.md5, Tools::Md5(c.in)) << c.in;
  const std::string big = Tools::Md5(std::string(100000, 'x'));
  EXPECT_EQ(32u, big.size());
  EXPECT_EQ(std::string::npos, big.find_first_not_of("0123456789abcdef"));
}

TEST_F(ToolsTest, NormalizeTransformResetsOnlyTheFlaggedParts) {
  Ref<SceneObject> o = SceneObject::Create("o");
  struct Case {
    bool p, r, s;
  } cases[] = {{true, false, true}, {false, true, false}, {true, true, true}, {false, false, false}};
  const Quaternion turned = Quaternion::Euler(10, 20, 30);
  for (const Case& c : cases) {
    o->transform()->SetLocalPosition({1, 2, 3});
    o->transform()->SetLocalRotation(turned);
    o->transform()->SetLocalScale({2, 2, 2});
    Tools::NormalizeTransform(o->transform(), c.p, c.r, c.s);
    EXPECT_EQ(c.p ? Vector3::zero() : Vector3(1, 2, 3), o->transform()->localPosition());
    EXPECT_NEAR(1.0f, std::abs(Quaternion::Dot(c.r ? Quaternion::identity() : turned, o->transform()->localRotation())),
                1e-5f);
    EXPECT_EQ(c.s ? Vector3::one() : Vector3(2, 2, 2), o->transform()->localScale());
  }
}

TEST_F(ToolsTest, GetChildFollowsPathsAndAnswersNullForStrangers) {
  Ref<SceneObject> root = SceneObject::Create("root");
  SceneObject* a = Child(root.Get(), "a");
  SceneObject* b = Child(a, "b");
  b->AddComponent<velmar::Image>();
  EXPECT_EQ(a, Tools::GetChild(root.Get(), "a"));
  EXPECT_EQ(b, Tools::GetChild(root.Get(), "a/b"));
  EXPECT_EQ(b, Tools::GetChild(root->transform(), "a/b"));
  EXPECT_EQ(nullptr, Tools::GetChild(root.Get(), "b")) << "a grandchild is reached by its path";
  EXPECT_EQ(nullptr, Tools::GetChild(root.Get(), "a/x"));
  EXPECT_NE(nullptr, Tools::GetChildElement(root.Get(), &velmar::Image::StaticType(), "a/b"));
  EXPECT_EQ(nullptr, Tools::GetChildElement(root.Get(), &velmar::Image::StaticType(), "a"))
      << "an existing child without the component";
  EXPECT_EQ(nullptr, Tools::GetChildElement(root.Get(), &velmar::Image::StaticType(), "nobody"));
}

TEST_F(ToolsTest, ClearChildrenDestroysFromTheLastChild) {
  Ref<SceneObject> root = SceneObject::Create("root");
  for (const char* n : {"first", "second", "third"}) Child(root.Get(), n)->AddComponent<DestroyJournal>();
  Tools::ClearChildren(root->transform());
  Frames(1);
  EXPECT_EQ((std::vector<std::string>{"third", "second", "first"}), DestroyJournal::order);
  EXPECT_EQ(0, root->transform()->childCount());
  Tools::ClearChildren(root->transform());  // nothing left: nothing happens
  Frames(1);
  EXPECT_EQ(3u, DestroyJournal::order.size());
}

TEST_F(ToolsTest, ReadersFillTheOutputAndWritersTakeBothForms) {
  Ref<SceneObject> parent = SceneObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  SceneObject* o = Child(parent.Get(), "o");
  Tools::SetSceneObjectLocalPosition(o, 1, 2, 3);
  Vector3 v;
  Tools::GetPosition(o->transform(), v);
  EXPECT_EQ(Vector3(11, 2, 3), v);
  Tools::SetPosition(o->transform(), Vector3(0, 0, 0));
  Tools::GetSceneObjectLocalPosition(o, v);
  EXPECT_EQ(Vector3(-10, 0, 0), v);
  Tools::SetLocalRotation(o->transform(), 0, 90, 0);
  Tools::GetForward(o->transform(), v);
  EXPECT_NEAR(1.0f, v.x, 1e-5f);
  Tools::SetSceneObjectLocalScale(o, 2, 3, 4);
  Tools::GetLocalScale(o->transform(), v);
  EXPECT_EQ(Vector3(2, 3, 4), v);
}

TEST_F(ToolsTest, RectangleFunctionsNeedARectangleTransform) {
  Ref<SceneObject> plain = SceneObject::Create("plain");
  Vector2 v;
  EXPECT_THROW(Tools::GetPivot(plain->transform(), v), std::exception);
  Ref<SceneObject> ui = SceneObject::Create("ui");
  ui->AddComponent<velmar::Image>();
  Tools::SetSceneObjectSizeDelta(ui.Get(), 30, 40);
  Tools::GetRectSize(ui->transform(), v);
  EXPECT_EQ(Vector2(30, 40), v);
  Tools::SetPivot(ui->transform(), 0, 1);
  Tools::GetSceneObjectPivot(ui.Get(), v);
  EXPECT_EQ(Vector2(0, 1), v);
}

TEST_F(ToolsTest, GroupItemsCheckTheirIndex) {
  const std::vector<Vector3> list{{1, 2, 3}, {4, 5, 6}};
  Vector3 v;
  Tools::GetVector3GroupItem(list, 1, v);
  EXPECT_EQ(Vector3(4, 5, 6), v);
  EXPECT_THROW(Tools::GetVector3GroupItem(list, 2, v), std::out_of_range);
  EXPECT_THROW(Tools::GetVector3GroupItem(list, -1, v), std::out_of_range);
  Vector2 w;
  EXPECT_THROW(Tools::GetVector2GroupItem({}, 0, w), std::out_of_range);
}

TEST_F(ToolsTest, VibrateAndPlayMovieLogOnTheDesktopAndCallTheBridgeOnAndroid) {
  Tools::Vibrate();
  Tools::PlayMovie("movies/intro.mp4");
  EXPECT_TRUE(platform::HandheldStandIn::Calls().empty());
  EXPECT_TRUE(Logged(velmar::LogType::Log, "Vibrate"));
  EXPECT_TRUE(Logged(velmar::LogType::Log, "movies/intro.mp4"));
  velmar::Application::SetPlatform(velmar::RuntimePlatform::Android);
  Tools::Vibrate();
  Tools::PlayMovie("movies/intro.mp4");
  EXPECT_EQ((std::vector<std::string>{"vibrate", "playFullScreenMovie movies/intro.mp4"}),
            platform::HandheldStandIn::Calls());
}

TEST_F(ToolsTest, IsAnimatorPlayingNeedsAnActiveEnabledAnimator) {
  Ref<SceneObject> o = SceneObject::Create("hero");
  velmar::Animator* a = o->AddComponent<velmar::Animator>();
  a->SetLayerStates(0, {"idle", "run"});
  a->Play("run");
  EXPECT_TRUE(Tools::isAnimatorPlaying(a, 0, "run"));
  EXPECT_FALSE(Tools::isAnimatorPlaying(a, 0, "idle"));
  EXPECT_FALSE(Tools::isAnimatorPlaying(a, 3, "run"));
  a->SetEnabled(false);
  EXPECT_FALSE(Tools::isAnimatorPlaying(a, 0, "run"));
  a->SetEnabled(true);
  o->SetActive(false);
  EXPECT_FALSE(Tools::isAnimatorPlaying(a, 0, "run"));
  EXPECT_FALSE(Tools::isAnimatorPlaying(nullptr, 0, "run"));
}

TEST_F(ToolsTest, SortingOrderAndLayerReachInactiveChildren) {
  Ref<SceneObject> root = SceneObject::Create("root");
  auto* own = root->AddComponent<velmar::SpriteRenderer>();
  SceneObject* hidden = Child(root.Get(), "hidden");
  SceneObject* deep = Child(hidden, "deep");
  auto* deepRenderer = deep->AddComponent<velmar::SpriteRenderer>();
  SceneObject* plain = Child(root.Get(), "plain");
  hidden->SetActive(false);
  Tools::SetSortingOrder(root.Get(), 7);
  EXPECT_EQ(7, own->sortingOrder());
  EXPECT_EQ(7, deepRenderer->sortingOrder());
  Tools::SetRendererLayer(root.Get(), 5);
  EXPECT_EQ(5, deep->layer());
  EXPECT_EQ(5, root->layer());
  EXPECT_EQ(0, plain->layer()) << "an object without a renderer keeps its layer";
  auto mat = velmar::MakeRef<velmar::Material>(std::string("Sprites/Default"));
  mat->SetColor("_Color", {0.5f, 0.25f, 1, 0.75f});
  velmar::Color c;
  Tools::GetMaterialColor(mat.Get(), c);
  EXPECT_EQ(0.25f, c.g);
  EXPECT_EQ(0.75f, c.a);
}

TEST(ToolsCrash, TheUserIdReachesLaterCrashReports) {
  testkit::TempDir dir;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    velmar::Log::SetEchoToStderr(false);
    if (!platform::CrashReporter::Enable(dir.path().string())) ::_exit(3);
    Tools::SetVetrolUserId("hero-7");
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  std::string report;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "crash"))
    report = testkit::ReadWholeFile(e.path());
  EXPECT_NE(std::string::npos, report.find("\nuser: hero-7\n")) << report;
}

}  // namespace
}  // namespace game
