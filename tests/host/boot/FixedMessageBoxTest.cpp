// The fixed message box of the boot: made from the pinned template, answered by
// its buttons (the callback first, then the box goes), and a failure its caller
// can see when there is no template to show.
#include "host/boot/FixedMessageBox.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/script/ElementsMapper.h"
#include "host/script/Failure.h"
#include "host/ui/UIClickListener.h"
#include "tests/host/res/LoaderFixture.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;

// The three children are there in both variants; `withCancel` decides only whether the mapper
// lists the cancel button. With false, the object exists but cannot be looked up by name, which
// gives the box a template it cannot finish.
std::string BoxTemplate(bool withCancel) {
  std::string elements = R"({"Name": "btnConfirm", "SceneObject": {"path": "btnConfirm"}},
                            {"Name": "infoText", "SceneObject": {"path": "infoText"}})";
  if (withCancel) elements += R"(, {"Name": "btnCancel", "SceneObject": {"path": "btnCancel"}})";
  return R"({"name": "FixedMessageBox", "transform": {"kind": "RectFrame"},
    "components": [{"type": "Canvas"}, {"type": "ElementsMapper", "fields": {"Elements": [)" +
         elements + R"(]}}],
    "children": [
      {"name": "infoText", "transform": {"kind": "RectFrame"}, "components": [{"type": "Text"}]},
      {"name": "btnConfirm", "transform": {"kind": "RectFrame"}, "components": [{"type": "Image"}]},
      {"name": "btnCancel", "transform": {"kind": "RectFrame"}, "components": [{"type": "Image"}]}
    ]})";
}

class FixedMessageBoxTest : public testing::LoaderFixture {
 protected:
  // These statics outlive a test, so they are cleared before the loader fixture goes down.
  void TearDown() override {
    FixedMessageBox::onShown = nullptr;
    UIClickListener::ResetStatics();
    LoaderFixture::TearDown();
  }
  /// Loads the box template as the boot does (step 7), with or without its cancel element.
  void LoadBox(bool withCancel = true) {
    // The catalogue names the bundle before it is written to the cache and requested.
    UseCatalogue({{"ui/fixedmessagebox.ab"}});
    velmar::BundleWriter w;
    ASSERT_TRUE(w.AddText(std::string(Asset::kObjectPrefix) + "ui/fixedmessagebox", "Template", BoxTemplate(withCancel)));
    Write(cache() / "ui/fixedmessagebox.ab", w.Finish());
    auto done = Begin(ResLoader::CreateAssetRequest(AssetPriority::High1, std::string(FixedMessageBox::kTemplatePath)));
    ASSERT_TRUE(Frames([&] { return done->has_value(); }));
    // The outer optional says that the request has finished, the inner one holds its error; an
    // empty inner value means the load succeeded.
    ASSERT_EQ(**done, std::nullopt);
  }
  // Looks the element up through the mapper, so it finds what the template lists under "Elements"
  // and not simply any child of that name.
  static SceneObject* Element(SceneObject* box, const char* name) {
    return box->GetComponent<ElementsMapper>()->GetElement(name);
  }
};

TEST_F(FixedMessageBoxTest, AClickCallsBackWhileTheBoxStandsThenTheBoxGoes) {
  LoadBox();
  // The template is loaded once and serves both passes; each `Show` makes a new box from it.
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    std::vector<bool> answers;
    bool boxStoodDuringTheCallback = false;
    Ref<SceneObject> box;
    FixedMessageBox::Show("是否重试？", [&](bool yes) {
      answers.push_back(yes);
      // A box already given to Destroy would be gone after the end of a frame.
      Run(1);
      boxStoodDuringTheCallback = !velmar::VelmarObject::IsNull(box.Get());
    });
    // The `Ref` is kept past the destruction, so `IsDestroyed` can still be asked below.
    box = Ref<SceneObject>(SceneObject::Find("FixedMessageBox"));
    ASSERT_TRUE(box.Get()) << "the instance is named like the template's root";
    auto* info = dynamic_cast<velmar::Text*>(box->GetComponent<ElementsMapper>()->GetElement(&velmar::Text::StaticType(), "infoText"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), "是否重试？");
    UIClickListener* button = UIClickListener::Get(Element(box.Get(), confirm ? "btnConfirm" : "btnCancel"));
    // Both listeners are fetched before the first click, while the box is certain to stand.
    UIClickListener* other = UIClickListener::Get(Element(box.Get(), confirm ? "btnCancel" : "btnConfirm"));
    button->onClick();
    // No frame has ended since the first click destroyed the box, so the second button can still
    // be clicked. The box itself has to ignore it, or `answers` would hold two entries.
    other->onClick();  // the answer is given once
    EXPECT_EQ(answers, std::vector<bool>{confirm});
    EXPECT_TRUE(boxStoodDuringTheCallback) << "the callback runs before the box is destroyed";
    Run(1);
    EXPECT_TRUE(box->IsDestroyed());
    EXPECT_EQ(SceneObject::Find("FixedMessageBox"), nullptr);
  }
}

TEST_F(FixedMessageBoxTest, WithoutTheTemplateOrItsElementsShowFailsAndShowsNothing) {
  UseCatalogue({{"other.ab"}});
  bool called = false;
  // The catalogue does not list the box's bundle, so there is no template to make an instance
  // from.
  EXPECT_THROW(FixedMessageBox::Show("x", [&](bool) { called = true; }), NullReference);

  // Here the template loads but its cancel element cannot be found, so `Show` fails after the
  // instance has been made.
  LoadBox(/*withCancel=*/false);
  EXPECT_THROW(FixedMessageBox::Show("x", [&](bool) { called = true; }), NullReference);
  // Destruction takes effect at the end of a frame, so one is run before looking for leftovers.
  Run(1);
  EXPECT_EQ(SceneObject::Find("FixedMessageBox"), nullptr) << "the half-made box is gone";
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace game
