/*
 * Runs delayed calls and destroy callbacks from a component that sits on the scene object itself.
 * BeginInvoke stores a due time and wakes the component; Update polls the list, runs what is due
 * and disables the component once the list is empty. Queries and cancellation use Find, which does
 * not create the component, while the registering calls go through FindOrAdd.
 */
#include "host/base/Invoker.h"

#include <stdexcept>

#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

void RequireObject(velmar::SceneObject* go) {
  if (velmar::VelmarObject::IsNull(go)) throw std::invalid_argument("Invoker: the scene object is null or destroyed");
}

Invoker* Find(velmar::SceneObject* go) {
  RequireObject(go);
  return go->GetComponent<Invoker>();
}

}  // namespace

Invoker* Invoker::FindOrAdd(velmar::SceneObject* go) {
  if (Invoker* inv = Find(go)) return inv;
  return go->AddComponent<Invoker>();
}

void Invoker::BeginInvoke(velmar::SceneObject* go, std::optional<std::string_view> key, float time, Callback cb) {
  Invoker* inv = FindOrAdd(go);
  if (key) {
    auto it = std::find_if(inv->elements.begin(), inv->elements.end(),
                           [&](const InvokerElement& e) { return e.key && *e.key == *key; });
    // The replacement is appended as a new entry, so a repeated key restarts its delay and also
    // moves to the end of the list.
    if (it != inv->elements.end()) inv->elements.erase(it);
  }
  InvokerElement e;
  if (key) e.key = std::string(*key);
  e.time = velmar::Time::realtimeSinceStartup() + time;
  e.callback = std::move(cb);
  inv->elements.push_back(std::move(e));
  // Update switches the component off when the list is empty, so without this a new call would
  // never come due.
  if (!inv->enabled()) inv->SetEnabled(true);
}

void Invoker::EndInvoke(velmar::SceneObject* go, std::optional<std::string_view> key) {
  Invoker* inv = Find(go);
  if (!inv) return;
  if (!key) {
    inv->elements.clear();
    return;
  }
  auto it = std::find_if(inv->elements.begin(), inv->elements.end(),
                         [&](const InvokerElement& e) { return e.key && *e.key == *key; });
  if (it != inv->elements.end()) inv->elements.erase(it);
}

bool Invoker::IsInvoking(velmar::SceneObject* go, std::optional<std::string_view> key) {
  Invoker* inv = Find(go);
  if (!inv) return false;
  if (!key) return !inv->elements.empty();
  return std::any_of(inv->elements.begin(), inv->elements.end(),
                     [&](const InvokerElement& e) { return e.key && *e.key == *key; });
}

void Invoker::AddDestroyInvoke(velmar::SceneObject* go, Callback cb) {
  Invoker* inv = FindOrAdd(go);
  if (!inv->destroyCallback) inv->destroyCallback.emplace();
  inv->destroyCallback->push_back(std::move(cb));
}

void Invoker::Update() {
  if (elements.empty()) {
    SetEnabled(false);
    return;
  }
  const float now = velmar::Time::realtimeSinceStartup();
  // A callback may destroy this component; the reference keeps its memory valid for the
  // IsDestroyed test on the next turn.
  velmar::Ref<Invoker> keep(this);
  // Walking backwards lets the current entry be erased without skipping others; of several due
  // calls, the one added last runs first.
  for (int64_t index = static_cast<int64_t>(elements.size()) - 1; index >= 0; --index) {
    // A callback may have removed elements (also below this index): stay inside the list.
    if (IsDestroyed()) return;
    if (index >= static_cast<int64_t>(elements.size())) {
      // The loop's own decrement then lands on the last entry: with index 4 and 2 entries left,
      // index becomes 2, then 1.
      index = static_cast<int64_t>(elements.size());
      continue;
    }
    InvokerElement& e = elements[static_cast<size_t>(index)];
    if (!(e.time < now)) continue;
    Callback cb = std::move(e.callback);
    e.callback = nullptr;
    // Erased before the call, so the callback can begin a new call under the same key and
    // IsInvoking no longer counts this one.
    elements.erase(elements.begin() + index);
    if (cb) cb();
  }
}

void Invoker::OnDestroy() {
  if (!destroyCallback) return;
  // Moved out first, so a callback registered during the loop cannot reallocate the vector being
  // walked.
  std::vector<Callback> list = std::move(*destroyCallback);
  destroyCallback.reset();
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (list[i]) list[i]();
  }
}

}  // namespace game
