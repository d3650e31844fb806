#include "engine/physics/Physics.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/OverlapHandlers.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

namespace {

/// One overlap in progress. Held by reference so that an End can still name a collider destroyed since.
template <typename C>
struct Pair {
  Ref<C> a, b;
};

struct State {
  std::vector<Collider*> colliders;  // in attach order, which is the order overlaps are reported in
  std::vector<Collider2D*> colliders2D;
  // Keyed by the pair's attach serials, so that the reports come in a stable order run after run.
  std::map<std::pair<uint64_t, uint64_t>, Pair<Collider>> overlaps;
  std::map<std::pair<uint64_t, uint64_t>, Pair<Collider2D>> overlaps2D;
  std::map<const void*, uint64_t> serials;
  uint64_t nextSerial = 1;
  Player::HookId hook = 0;
  bool hooked = false;
};

State& S() {
  static State s;
  return s;
}

void EnsureHook() {
  State& s = S();
  if (s.hooked) return;
  s.hook = Player::AddHook(Player::Phase::FixedStep, [] { Physics::Simulate(); });
  s.hooked = true;
}

void DropHookWhenEmpty() {
  State& s = S();
  if (!s.hooked || !s.colliders.empty() || !s.colliders2D.empty()) return;
  // The player forgets hooks when it is reset; the next collider adds one again.
  Player::RemoveHook(s.hook);
  s.hooked = false;
}

bool Receives(Component* c) {
  if (VelmarObject::IsNull(c)) return false;
  auto* b = dynamic_cast<Behaviour*>(c);
  return !b || b->isActiveAndEnabled();
}

/// Calls `call(handler)` on each handling component of `owner`; the list is taken first, so a handler that
/// adds or removes components does not change this delivery.
template <typename Handler, typename Call>
void Deliver(SceneObject* owner, Call&& call) {
  if (VelmarObject::IsNull(owner)) return;
  std::vector<Ref<Component>> targets;
  for (const Ref<Component>& c : owner->components()) {
    if (dynamic_cast<Handler*>(c.Get())) targets.push_back(c);
  }
  for (const Ref<Component>& c : targets) {
    if (Receives(c.Get())) call(*dynamic_cast<Handler*>(c.Get()));
  }
}

enum class Report { Begin, Stay, End };

void Tell(Collider& self, Collider& other, Report r) {
  Deliver<IOverlapHandler>(self.sceneObject(), [&](IOverlapHandler& h) {
    if (r == Report::Begin)
      h.OnOverlapBegin(other);
    else if (r == Report::Stay)
      h.OnOverlapStay(other);
    else
      h.OnOverlapEnd(other);
  });
}
void Tell(Collider2D& self, Collider2D& other, Report r) {
  Deliver<IOverlapHandler2D>(self.sceneObject(), [&](IOverlapHandler2D& h) {
    if (r == Report::Begin)
      h.OnOverlapBegin2D(other);
    else if (r == Report::Stay)
      h.OnOverlapStay2D(other);
    else
      h.OnOverlapEnd2D(other);
  });
}

bool Overlap(const Collider& a, const Collider& b) { return a.bounds().Intersects(b.bounds()); }
bool Overlap(const Collider2D& a, const Collider2D& b) {
  const Rect ra = a.worldRect(), rb = b.worldRect();
  // Edges that only touch count, as they do for the 3D boxes.
  return ra.x <= rb.xMax() && rb.x <= ra.xMax() && ra.y <= rb.yMax() && rb.y <= ra.yMax();
}

/// Ends, then begins, then stays: a script that moves an object on End sees the new overlaps next step.
template <typename C>
void Step(std::vector<C*>& list, std::map<std::pair<uint64_t, uint64_t>, Pair<C>>& overlaps) {
  State& s = S();
  std::map<std::pair<uint64_t, uint64_t>, Pair<C>> now;
  const std::vector<C*> snapshot = list;  // a handler may add or destroy colliders
  for (size_t i = 0; i < snapshot.size(); ++i) {
    C* a = snapshot[i];
    if (!a->IsLive()) continue;
    for (size_t j = i + 1; j < snapshot.size(); ++j) {
      C* b = snapshot[j];
      if (!b->IsLive() || (!a->isTrigger() && !b->isTrigger())) continue;
      if (Overlap(*a, *b)) now[{s.serials[a], s.serials[b]}] = Pair<C>{Ref<C>(a), Ref<C>(b)};
    }
  }
  std::vector<Pair<C>> ended, begun, stayed;
  for (auto& [key, p] : overlaps) {
    if (!now.contains(key)) ended.push_back(p);
  }
  for (auto& [key, p] : now) (overlaps.contains(key) ? stayed : begun).push_back(p);
  overlaps = std::move(now);
  auto tell = [](std::vector<Pair<C>>& pairs, Report r) {
    for (Pair<C>& p : pairs) {
      if (!p.a->IsDestroyed()) Tell(*p.a, *p.b, r);
      if (!p.b->IsDestroyed()) Tell(*p.b, *p.a, r);
    }
  };
  tell(ended, Report::End);
  tell(begun, Report::Begin);
  tell(stayed, Report::Stay);
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask) {
  bool found = false;
  RaycastHit best;
  best.distance = maxDistance;
  for (Collider* c : S().colliders) {
    if (!c->IsLive() || (layerMask & (1 << (c->sceneObject()->layer() & 31))) == 0) continue;
    RaycastHit h;
    if (c->Raycast(ray, best.distance, h) && (!found || h.distance < best.distance)) {
      best = h;
      found = true;
    }
  }
  if (found) hit = best;
  return found;
}

void Physics::Simulate() {
  State& s = S();
  Step(s.colliders, s.overlaps);
  Step(s.colliders2D, s.overlaps2D);
}

void Physics::ResetForTests() noexcept {
  State& s = S();
  s.overlaps.clear();
  s.overlaps2D.clear();
}

void Physics::Add(Collider* c) {
  State& s = S();
  s.colliders.push_back(c);
  s.serials[c] = s.nextSerial++;
  EnsureHook();
}

void Physics::Remove(Collider* c) noexcept {
  State& s = S();
  std::erase(s.colliders, c);
  s.serials.erase(c);
  DropHookWhenEmpty();
}

void Physics::Add(Collider2D* c) {
  State& s = S();
  s.colliders2D.push_back(c);
  s.serials[c] = s.nextSerial++;
  EnsureHook();
}

void Physics::Remove(Collider2D* c) noexcept {
  State& s = S();
  std::erase(s.colliders2D, c);
  s.serials.erase(c);
  DropHookWhenEmpty();
}

}  // namespace velmar
