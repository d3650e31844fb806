// Shared pieces of the UI tests: a fixture with a fresh screen, builders for canvases and elements, and a
// probe component that journals every pointer event it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrame.h"
#include "tests/support/EngineFixture.h"

// Closeness of vectors in UI units (a thousandth of a pixel), reported at the caller's line.
#define EXPECT_VEC2_NEAR(expected, actual)                  \
  do {                                                      \
    const ::velmar::Vector2 e_ = (expected);                \
    const ::velmar::Vector2 a_ = ::velmar::Vector2(actual); \
    EXPECT_NEAR(e_.x, a_.x, 1e-3f);                         \
    EXPECT_NEAR(e_.y, a_.y, 1e-3f);                         \
  } while (0)
#define EXPECT_VEC3_NEAR(expected, actual)   \
  do {                                       \
    const ::velmar::Vector3 e_ = (expected); \
    const ::velmar::Vector3 a_ = (actual);   \
    EXPECT_NEAR(e_.x, a_.x, 1e-3f);          \
    EXPECT_NEAR(e_.y, a_.y, 1e-3f);          \
    EXPECT_NEAR(e_.z, a_.z, 1e-3f);          \
  } while (0)

namespace velmar::test {

/// Lines like "button.Down" in the order the events arrived.
inline std::vector<std::string>& EventJournal() {
  static std::vector<std::string> journal;
  return journal;
}

/// Writes "<object name>.<Event>" for each pointer event; drag handling can be switched off so that the
/// probe stands for a plain click target.
class EventProbe : public ScriptBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISubmitHandler {
  VELMAR_OBJECT(EventProbe, ScriptBehaviour)

 public:
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData& e) override { Note("Click" + std::to_string(e.clickCount)); }
  void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(PointerEventData&) override { Note("Exit"); }
  void OnSubmit(BaseEventData&) override { Note("Submit"); }

 protected:
  void Note(const std::string& what) { EventJournal().push_back(sceneObject()->GetName() + "." + what); }
};

/// An EventProbe that also handles drags, recording the pointer's drag state.
class DragProbe : public EventProbe, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  VELMAR_OBJECT(DragProbe, EventProbe)

 public:
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData& e) override {
    Note("Drag(" + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)) +
         ")");
  }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
};

class UITest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::ResetForTests();
    EventJournal().clear();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Screen::ResetForTests();
  }

  /// A root overlay canvas covering the default 1280 × 720 screen (world units = pixels).
  static Canvas* MakeCanvas(const std::string& name = "canvas", int32_t sortingOrder = 0) {
    Ref<SceneObject> o = SceneObject::Create(name);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
  }

  /// An element under `parent`, centred on its parent's centre + `center`, `size` units large.
  template <typename T = Image>
  static T* MakeElement(Transform* parent, const std::string& name, Vector2 center, Vector2 size) {
    Ref<SceneObject> o = SceneObject::Create(name);
    o->transform()->SetParent(parent, false);
    T* c = o->AddComponent<T>();
    auto* frame = RectFrame::Of(o->transform());
    frame->SetSizeDelta(size);
    frame->SetAnchoredPosition(center);
    return c;
  }

  static EventSystem* MakeEventSystem() { return SceneObject::Create("EventSystem")->AddComponent<EventSystem>(); }

  static void Touch(int32_t finger, TouchPhase phase, Vector2 at) {
    Input::QueueTouch(finger, phase, at);
    Frames(1);
  }
};

}  // namespace velmar::test
