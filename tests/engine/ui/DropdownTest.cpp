#include "engine/ui/Dropdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

constexpr Vector2 kCentre{640, 360};

class DropdownTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    // A 160 × 30 dropdown at the screen centre (y 345 … 375); its template hangs below it, drawn for one
    // 30-high item, so item i of the open list is centred at y 330 − 30 i.
    Image* box = MakeElement(canvas->transform(), "dropdown", {0, 0}, {160, 30});
    dropdown = box->sceneObject()->AddComponent<Dropdown>();
    caption = MakeElement<Text>(box->transform(), "caption", {0, 0}, {150, 30});
    caption->SetRaycastTarget(false);
    Image* tmpl = MakeElement(box->transform(), "template", {0, 0}, {0, 30});
    auto* tf = RectFrame::Of(tmpl->transform());
    tf->SetAnchorMin({0, 0});
    tf->SetAnchorMax({1, 0});
    tf->SetPivot({0.5f, 1});
    tf->SetAnchoredPosition({0, 0});
    Image* item = MakeElement(tmpl->transform(), "item", {0, 0}, {0, 30});
    auto* itf = RectFrame::Of(item->transform());
    itf->SetAnchorMin({0, 1});
    itf->SetAnchorMax({1, 1});
    itf->SetPivot({0.5f, 1});
    itf->SetAnchoredPosition({0, 0});
    item->sceneObject()->AddComponent<Toggle>();
    Text* itemLabel = MakeElement<Text>(item->transform(), "label", {0, 0}, {150, 30});
    itemLabel->SetRaycastTarget(false);
    tmpl->sceneObject()->SetActive(false);
    dropdown->SetTemplate(tf);
    dropdown->SetCaptionText(caption);
    dropdown->SetItemText(itemLabel);
    dropdown->AddOptions(std::vector<std::string>{"红", "绿", "蓝"});
    dropdown->onValueChanged().AddListener([this](int32_t v) { heard.push_back(v); });
    Frames(1);
  }
  static void Tap(Vector2 at) {
    Touch(0, TouchPhase::Began, at);
    Touch(0, TouchPhase::Ended, at);
  }
  static Vector2 Item(int i) { return {640, 330.0f - 30.0f * static_cast<float>(i)}; }

  Canvas* canvas = nullptr;
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  std::vector<int32_t> heard;
};

TEST_F(DropdownTest, PickingAnItemChoosesItOnceAndClosesTheList) {
  EXPECT_EQ("红", caption->text());
  Tap(kCentre);
  ASSERT_TRUE(dropdown->isShown());
  SceneObject* list = SceneObject::Find("canvas/Dropdown List");
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->activeInHierarchy());
  EXPECT_EQ(canvas->transform()->childCount() - 1, list->transform()->GetSiblingIndex()) << "drawn on top";

  Tap(Item(2));
  EXPECT_EQ(2, dropdown->value());
  EXPECT_EQ("蓝", caption->text());
  EXPECT_EQ(std::vector<int32_t>{2}, heard);
  EXPECT_FALSE(dropdown->isShown());
  Frames(1);
  EXPECT_EQ(nullptr, SceneObject::Find("canvas/Dropdown List"));

  // The chosen item again: no change to report, the list closes all the same.
  Tap(kCentre);
  ASSERT_TRUE(dropdown->isShown());
  Tap(Item(2));
  EXPECT_FALSE(dropdown->isShown());
  EXPECT_EQ(std::vector<int32_t>{2}, heard);
}

TEST_F(DropdownTest, APressBesideTheListClosesItWithoutAChoice) {
  Tap(kCentre);
  ASSERT_TRUE(dropdown->isShown());
  Tap({100, 600});
  EXPECT_FALSE(dropdown->isShown());
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(0, dropdown->value());
}

TEST_F(DropdownTest, ValuesAreClampedToTheOptions) {
  dropdown->SetValue(7);
  EXPECT_EQ(2, dropdown->value());
  dropdown->SetValue(-1);
  EXPECT_EQ(0, dropdown->value());
  EXPECT_EQ((std::vector<int32_t>{2, 0}), heard);
  dropdown->ClearOptions();
  EXPECT_EQ("", caption->text());
  dropdown->SetValue(1);
  EXPECT_EQ(0, dropdown->value());
}

}  // namespace
}  // namespace velmar
