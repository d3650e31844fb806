#include "engine/physics/Physics.h"

#include <algorithm>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Deliver.h"
#include "engine/physics/PhysicsHandlers.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

namespace {

/// One overlap or contact in progress. Held by reference so that an End can still name a collider destroyed
/// since.
template <typename C>
struct Pair {
  Ref<C> a, b;
};

// Keyed by the pair's attach serials, so that the reports come in a stable order run after run.
template <typename C>
using PairMap = std::map<std::pair<uint64_t, uint64_t>, Pair<C>>;

/// What one dimension's step compares with the last: overlaps (a trigger involved) and contacts (both
/// solid).
template <typename C>
struct Tracked {
  PairMap<C> overlaps, contacts;
};

struct State {
  std::vector<Collider*> colliders;  // in attach order, which is the order overlaps are reported in
  std::vector<Collider2D*> colliders2D;
  Tracked<Collider> tracked;
  Tracked<Collider2D> tracked2D;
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

enum class Report { Begin, Stay, End };

using physics_detail::Deliver;

template <typename Handler, typename Arg>
void Call(Handler& h, Report r, Arg& arg) {
  if constexpr (std::is_same_v<Handler, IOverlapHandler>) {
    r == Report::Begin ? h.OnOverlapBegin(arg) : r == Report::Stay ? h.OnOverlapStay(arg) : h.OnOverlapEnd(arg);
  } else if constexpr (std::is_same_v<Handler, IOverlapHandler2D>) {
    r == Report::Begin ? h.OnOverlapBegin2D(arg) : r == Report::Stay ? h.OnOverlapStay2D(arg) : h.OnOverlapEnd2D(arg);
  } else if constexpr (std::is_same_v<Handler, IContactHandler>) {
    r == Report::Begin ? h.OnContactBegin(arg) : r == Report::Stay ? h.OnContactStay(arg) : h.OnContactEnd(arg);
  } else {
    r == Report::Begin ? h.OnContactBegin2D(arg) : r == Report::Stay ? h.OnContactStay2D(arg) : h.OnContactEnd2D(arg);
  }
}

void TellOverlap(Collider& self, Collider& other, Report r) {
  Deliver<IOverlapHandler>(self.sceneObject(), [&](IOverlapHandler& h) { Call(h, r, other); });
}
void TellOverlap(Collider2D& self, Collider2D& other, Report r) {
  Deliver<IOverlapHandler2D>(self.sceneObject(), [&](IOverlapHandler2D& h) { Call(h, r, other); });
}

/// The middle of the boxes' common part (per axis) and the axis on which they overlap least, with the
/// direction from `other` towards `self` on it.
template <int N>
void Contact(const float (&selfMin)[N], const float (&selfMax)[N], const float (&otherMin)[N],
             const float (&otherMax)[N], float (&point)[N], float (&normal)[N]) {
  int least = 0;
  float leastDepth = std::numeric_limits<float>::infinity();
  for (int k = 0; k < N; ++k) {
    const float lo = std::max(selfMin[k], otherMin[k]), hi = std::min(selfMax[k], otherMax[k]);
    point[k] = 0.5f * (lo + hi);
    normal[k] = 0;
    if (hi - lo < leastDepth) {
      leastDepth = hi - lo;
      least = k;
    }
  }
  normal[least] = selfMin[least] + selfMax[least] >= otherMin[least] + otherMax[least] ? 1.0f : -1.0f;
}

void TellContact(Collider& self, Collider& other, Report r) {
  const Bounds a = self.bounds(), b = other.bounds();
  const float aMin[3] = {a.min().x, a.min().y, a.min().z}, aMax[3] = {a.max().x, a.max().y, a.max().z};
  const float bMin[3] = {b.min().x, b.min().y, b.min().z}, bMax[3] = {b.max().x, b.max().y, b.max().z};
  float p[3], n[3];
  Contact(aMin, aMax, bMin, bMax, p, n);
  auto record = MakeRef<Collision>(&other, Vector3{p[0], p[1], p[2]}, Vector3{n[0], n[1], n[2]});
  Deliver<IContactHandler>(self.sceneObject(), [&](IContactHandler& h) { Call(h, r, *record); });
}
void TellContact(Collider2D& self, Collider2D& other, Report r) {
  const Rect a = self.worldRect(), b = other.worldRect();
  const float aMin[2] = {a.xMin(), a.yMin()}, aMax[2] = {a.xMax(), a.yMax()};
  const float bMin[2] = {b.xMin(), b.yMin()}, bMax[2] = {b.xMax(), b.yMax()};
  float p[2], n[2];
  Contact(aMin, aMax, bMin, bMax, p, n);
  auto record = MakeRef<Collision2D>(&other, Vector2{p[0], p[1]}, Vector2{n[0], n[1]});
  Deliver<IContactHandler2D>(self.sceneObject(), [&](IContactHandler2D& h) { Call(h, r, *record); });
}

bool Overlap(const Collider& a, const Collider& b) { return a.bounds().Intersects(b.bounds()); }
bool Overlap(const Collider2D& a, const Collider2D& b) {
  const Rect ra = a.worldRect(), rb = b.worldRect();
  // Edges that only touch count, as they do for the 3D boxes.
  return ra.x <= rb.xMax() && rb.x <= ra.xMax() && ra.y <= rb.yMax() && rb.y <= ra.yMax();
}

/// A character controller meets solid colliders through its moves, not through contacts.
bool ReportsContacts(const Collider& a, const Collider& b) {
  return !dynamic_cast<const CharacterController*>(&a) && !dynamic_cast<const CharacterController*>(&b);
}
bool ReportsContacts(const Collider2D&, const Collider2D&) { return true; }

/// Compares `now` with `last`, keeps `now`, and reports: ends, then begins, then stays (a script that moves
/// an object on End sees the new overlaps next step).
template <typename C, typename TellFn>
void Diff(PairMap<C>& last, PairMap<C>&& now, TellFn tell) {
  std::vector<Pair<C>> ended, begun, stayed;
  for (auto& [key, p] : last) {
    if (!now.contains(key)) ended.push_back(p);
  }
  for (auto& [key, p] : now) (last.contains(key) ? stayed : begun).push_back(p);
  last = std::move(now);
  auto each = [&](std::vector<Pair<C>>& pairs, Report r) {
    for (Pair<C>& p : pairs) {
      if (!p.a->IsDestroyed()) tell(*p.a, *p.b, r);
      if (!p.b->IsDestroyed()) tell(*p.b, *p.a, r);
    }
  };
  each(ended, Report::End);
  each(begun, Report::Begin);
  each(stayed, Report::Stay);
}

template <typename C>
void Step(std::vector<C*>& list, Tracked<C>& tracked) {
  State& s = S();
  PairMap<C> overlaps, contacts;
  const std::vector<C*> snapshot = list;  // a handler may add or destroy colliders
  for (size_t i = 0; i < snapshot.size(); ++i) {
    C* a = snapshot[i];
    if (!a->IsLive()) continue;
    for (size_t j = i + 1; j < snapshot.size(); ++j) {
      C* b = snapshot[j];
      if (!b->IsLive() || !Overlap(*a, *b)) continue;
      const std::pair<uint64_t, uint64_t> key{s.serials[a], s.serials[b]};
      if (a->isTrigger() || b->isTrigger()) {
        overlaps[key] = Pair<C>{Ref<C>(a), Ref<C>(b)};
      } else if (ReportsContacts(*a, *b)) {
        contacts[key] = Pair<C>{Ref<C>(a), Ref<C>(b)};
      }
    }
  }
  Diff(tracked.overlaps, std::move(overlaps), [](C& self, C& other, Report r) { TellOverlap(self, other, r); });
  Diff(tracked.contacts, std::move(contacts), [](C& self, C& other, Report r) { TellContact(self, other, r); });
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
  Step(s.colliders, s.tracked);
  Step(s.colliders2D, s.tracked2D);
}

void Physics::ResetForTests() noexcept {
  State& s = S();
  s.tracked = {};
  s.tracked2D = {};
}

const std::vector<Collider*>& Physics::Colliders() noexcept { return S().colliders; }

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
