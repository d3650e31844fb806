// The interfaces through which Physics tells the components of an object about the colliders overlapping
// its own, once per fixed step: Begin in the first step of an overlap, Stay in each later one, End in the
// first step without it. `other` is the collider of the other object; borrowed for the call.
#pragma once

namespace velmar {

class Collider;
class Collider2D;

class IOverlapHandler {
 public:
  virtual ~IOverlapHandler() = default;
  virtual void OnOverlapBegin(Collider& other) = 0;
  virtual void OnOverlapStay(Collider& other) = 0;
  virtual void OnOverlapEnd(Collider& other) = 0;
};

class IOverlapHandler2D {
 public:
  virtual ~IOverlapHandler2D() = default;
  virtual void OnOverlapBegin2D(Collider2D& other) = 0;
  virtual void OnOverlapStay2D(Collider2D& other) = 0;
  virtual void OnOverlapEnd2D(Collider2D& other) = 0;
};

}  // namespace velmar
