#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

namespace velmar {

namespace {

std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// The common ancestor of two objects (either may be null), or null when they share none.
Transform* CommonRoot(SceneObject* a, SceneObject* b) {
  if (VelmarObject::IsNull(a) || VelmarObject::IsNull(b)) return nullptr;
  for (Transform* x = a->transform(); x; x = x->parent()) {
    for (Transform* y = b->transform(); y; y = y->parent()) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.front();
}

void EventSystem::UpdateCurrent() {
  if (EventSystem* es = current()) {
    Ref<EventSystem> keep(es);
    es->Process();
  }
}

void EventSystem::OnEnable() {
  auto& s = Systems();
  if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Systems(), this);
  // Pointers held across a disable would deliver stale presses when it comes back.
  pointers_.clear();
}

SceneObject* EventSystem::currentSelectedGameObject() const noexcept {
  return selected_.IsAlive() ? selected_.Get() : nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* o) { selected_ = Ref<SceneObject>(o); }

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
  const PointerEventData* e = pointerData(pointerId);
  return e && e->pointerEnter.IsAlive();
}

PointerEventData* EventSystem::pointerData(int32_t pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.Get();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  return GraphicRaycaster::RaycastAll(screenPoint);
}

RaycastResult EventSystem::FirstHit(Vector2 screenPoint) const {
  std::vector<RaycastResult> hits = RaycastAll(screenPoint);
  return hits.empty() ? RaycastResult{} : hits.front();
}

PointerEventData& EventSystem::Pointer(int32_t id, bool& created) {
  Ref<PointerEventData>& slot = pointers_[id];
  created = !slot;
  if (created) {
    slot = MakeRef<PointerEventData>();
    slot->pointerId = id;
  }
  return *slot;
}

void EventSystem::Process() {
  if (!IsActive()) return;
  if (Input::touchCount() > 0) {
    ProcessTouches();
  } else {
    ProcessMouse();
  }
  ProcessSubmit();
}

void EventSystem::ProcessTouches() {
  for (const Touch& touch : Input::touches()) {
    bool created = false;
    Ref<PointerEventData> keep(&Pointer(touch.fingerId, created));
    PointerEventData& e = *keep;
    e.Reset();
    e.delta = created ? Vector2::zero() : touch.position - e.position;
    e.position = touch.position;
    e.button = PointerEventData::InputButton::Left;
    e.pointerCurrentRaycast = FirstHit(touch.position);
    SceneObject* over = e.pointerCurrentRaycast.sceneObject.Get();
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (touch.phase == TouchPhase::Began) PressPointer(e, over, true);
    if (released) {
      ReleasePointer(e, over, true);
      pointers_.erase(touch.fingerId);
      continue;
    }
    Move(e, over);
    Drag(e);
  }
}

void EventSystem::ProcessMouse() {
  const Vector2 position = Vector2(Input::mousePosition());
  bool created = false;
  PointerEventData& left = Pointer(kMouseLeftId, created);
  const Vector2 delta = created ? Vector2::zero() : position - left.position;
  const RaycastResult hit = FirstHit(position);
  SceneObject* over = hit.sceneObject.Get();
  static constexpr int32_t kIds[] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
  for (int32_t button = 0; button < 3; ++button) {
    bool unused = false;
    Ref<PointerEventData> keep(&Pointer(kIds[button], unused));
    PointerEventData& e = *keep;
    e.Reset();
    e.delta = delta;
    e.position = position;
    e.button = static_cast<PointerEventData::InputButton>(button);
    e.pointerCurrentRaycast = hit;
    // Hovering is the left pointer's: one cursor, one set of enter and exit events. The cursor arrives
    // before it presses, so enter comes first.
    if (button == 0) Move(e, over);
    if (Input::GetMouseButtonDown(button)) PressPointer(e, over, false);
    if (Input::GetMouseButtonUp(button)) ReleasePointer(e, over, false);
    Drag(e);
  }
}

void EventSystem::ProcessSubmit() {
  if (!sendNavigationEvents_ || !Input::GetKeyDown(KeyCode::Return)) return;
  SceneObject* target = currentSelectedGameObject();
  if (!target) return;
  Ref<BaseEventData> data = MakeRef<BaseEventData>();
  data->selectedObject = selected_;
  ExecuteEvents::Execute<ISubmitHandler>(target, [&](ISubmitHandler& h) { h.OnSubmit(*data); });
}

void EventSystem::PressPointer(PointerEventData& e, SceneObject* over, bool isTouch) {
  e.eligibleForClick = true;
  e.delta = Vector2::zero();
  e.dragging = false;
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  e.pointerPressRaycast = e.pointerCurrentRaycast;

  // A press elsewhere ends the selection; a selectable that is pressed selects itself again.
  if (currentSelectedGameObject() &&
      ExecuteEvents::GetEventHandler<IPointerDownHandler>(over) != currentSelectedGameObject()) {
    SetSelectedGameObject(nullptr);
  }
  if (isTouch && e.pointerEnter.Get() != over) ExitAndEnter(e, over);

  SceneObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);

  const float now = Time::unscaledTime();
  if (pressed && e.lastPress.Get() == pressed && now - e.clickTime < kDoubleClickSeconds) {
    ++e.clickCount;
  } else {
    e.clickCount = 1;
  }
  e.clickTime = now;
  e.pointerPress = Ref<SceneObject>(pressed);
  e.rawPointerPress = Ref<SceneObject>(over);
  e.pointerDrag = Ref<SceneObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
  if (e.pointerDrag) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        e.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
  }
}

void EventSystem::ReleasePointer(PointerEventData& e, SceneObject* over, bool isTouch) {
  Ref<SceneObject> pressed = e.pointerPress;
  ExecuteEvents::Execute<IPointerUpHandler>(pressed.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  if (pressed && pressed.Get() == clickHandler && e.eligibleForClick && !e.dragging) {
    ExecuteEvents::Execute<IPointerClickHandler>(pressed.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  } else if (e.pointerDrag && e.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
  }
  e.eligibleForClick = false;
  e.lastPress = pressed;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  if (e.pointerDrag && e.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
  e.dragging = false;
  e.pointerDrag = nullptr;
  if (isTouch) {
    // A lifted finger is over nothing any more.
    ExitAndEnter(e, nullptr);
  } else if (e.pointerEnter.Get() != over) {
    ExitAndEnter(e, nullptr);
    ExitAndEnter(e, over);
  }
}

void EventSystem::Move(PointerEventData& e, SceneObject* over) { ExitAndEnter(e, over); }

void EventSystem::Drag(PointerEventData& e) {
  if (!e.IsPointerMoving() || !e.pointerDrag) return;
  if (!e.dragging) {
    const float threshold = static_cast<float>(dragThreshold_);
    if (!e.useDragThreshold || (e.pressPosition - e.position).sqrMagnitude() >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(e.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      e.dragging = true;
    }
  }
  if (!e.dragging) return;
  // Dragging something other than the pressed object ends that press: it gets its pointer up, no click.
  if (e.pointerPress && e.pointerPress != e.pointerDrag) {
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
  }
  if (e.pointerDrag) {
    ExecuteEvents::Execute<IDragHandler>(e.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void EventSystem::ExitAndEnter(PointerEventData& e, SceneObject* newEnter) {
  if (VelmarObject::IsNull(newEnter) || !e.pointerEnter) {
    // Leaving everything (or nothing was entered yet): every hovered object gets its exit.
    std::vector<Ref<SceneObject>> hovered;
    hovered.swap(e.hovered);
    for (const Ref<SceneObject>& h : hovered) {
      ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
    if (VelmarObject::IsNull(newEnter)) {
      e.pointerEnter = nullptr;
      return;
    }
  }
  if (e.pointerEnter.Get() == newEnter) return;
  // The paths are taken before any handler runs: handlers may reparent or destroy what they are told about.
  Transform* common = CommonRoot(e.pointerEnter.Get(), newEnter);
  auto pathUp = [common](SceneObject* from) {
    std::vector<Ref<SceneObject>> path;
    for (Transform* t = from ? from->transform() : nullptr; t && t != common; t = t->parent()) {
      path.emplace_back(t->sceneObject());
    }
    return path;
  };
  std::vector<Ref<SceneObject>> leaving = pathUp(e.pointerEnter.IsAlive() ? e.pointerEnter.Get() : nullptr);
  std::vector<Ref<SceneObject>> entering = pathUp(newEnter);
  for (const Ref<SceneObject>& o : leaving) {
    ExecuteEvents::Execute<IPointerExitHandler>(o.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    std::erase_if(e.hovered, [&](const Ref<SceneObject>& h) { return h.Get() == o.Get(); });
  }
  e.pointerEnter = Ref<SceneObject>(newEnter);
  for (const Ref<SceneObject>& o : entering) {
    ExecuteEvents::Execute<IPointerEnterHandler>(o.Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    e.hovered.push_back(o);
  }
}

// The selected object is runtime state (set by clicks and scripts), not a setting.
void EventSystem::DeclareFields(FieldTable& t) {
  t.Add("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::SetPixelDragThreshold);
  t.Add("sendNavigationEvents", &EventSystem::sendNavigationEvents, &EventSystem::SetSendNavigationEvents);
}


}  // namespace velmar
