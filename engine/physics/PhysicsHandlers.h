// The interfaces through which the physics layer tells the components of an object what its colliders
// met. Physics reports overlaps and contacts once per fixed step: Begin in the first step of one, Stay in
// each later one, End in the first step without it. Overlaps involve a trigger and name the other
// collider; contacts are two solid colliders touching and carry a fresh record of the contact. A character
// controller reports each collider that stopped one of its moves, during that move. What a handler gets is
// borrowed for the call; hold a Ref to keep it.
#pragma once

namespace velmar {

class Collider;
class Collider2D;
class Collision;
class Collision2D;
class ControllerColliderHit;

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

class IContactHandler {
 public:
  virtual ~IContactHandler() = default;
  virtual void OnContactBegin(Collision& contact) = 0;
  virtual void OnContactStay(Collision& contact) = 0;
  virtual void OnContactEnd(Collision& contact) = 0;
};

class IContactHandler2D {
 public:
  virtual ~IContactHandler2D() = default;
  virtual void OnContactBegin2D(Collision2D& contact) = 0;
  virtual void OnContactStay2D(Collision2D& contact) = 0;
  virtual void OnContactEnd2D(Collision2D& contact) = 0;
};

class IControllerHitHandler {
 public:
  virtual ~IControllerHitHandler() = default;
  virtual void OnControllerColliderHit(ControllerColliderHit& hit) = 0;
};

}  // namespace velmar
