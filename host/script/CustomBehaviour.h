// CustomBehaviour: the component designers drop on a scene object so that a
// script can follow its life cycle and application events through callback
// fields, and read the named values (numbers, strings, vectors …) the designer
// set on it. Events that arrive before a script set a callback do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/RectOffset.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsHandlers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
template <typename Holder>
class BasicFieldTable;
class FieldTable;
}  // namespace velmar

namespace game {

class CustomBehaviour : public velmar::ScriptBehaviour,
                        public velmar::IOverlapHandler,
                        public velmar::IOverlapHandler2D,
                        public velmar::IContactHandler,
                        public velmar::IContactHandler2D,
                        public velmar::IControllerHitHandler {
  VELMAR_OBJECT(CustomBehaviour, velmar::ScriptBehaviour)

 public:
  using Action = std::function<void()>;
  using BoolAction = std::function<void(bool)>;
  // The physics layer's records and colliders, as it reports them (engine/physics/PhysicsHandlers.h).
  using CollisionAction = std::function<void(velmar::Collision*)>;
  using Collision2DAction = std::function<void(velmar::Collision2D*)>;
  using ControllerHitAction = std::function<void(velmar::ControllerColliderHit*)>;
  using ColliderAction = std::function<void(velmar::Collider*)>;
  using Collider2DAction = std::function<void(velmar::Collider2D*)>;
  using SceneObjectAction = std::function<void(velmar::SceneObject*)>;

  // Named values set by designers; scripts read them through the lookups below.
  struct SceneObjectPair {
    std::string Name;
    velmar::Ref<velmar::SceneObject> Value;
    static void DeclareFields(velmar::BasicFieldTable<SceneObjectPair>& t);
  };
  struct Vector2Pair {
    std::string Name;
    velmar::Vector2 Value;
    static void DeclareFields(velmar::BasicFieldTable<Vector2Pair>& t);
  };
  struct Vector3Pair {
    std::string Name;
    velmar::Vector3 Value;
    static void DeclareFields(velmar::BasicFieldTable<Vector3Pair>& t);
  };
  struct QuaternionPair {
    std::string Name;
    velmar::Quaternion Value;
    static void DeclareFields(velmar::BasicFieldTable<QuaternionPair>& t);
  };
  struct StringPair {
    std::string Name;
    std::string Value;
    static void DeclareFields(velmar::BasicFieldTable<StringPair>& t);
  };
  struct BoolPair {
    std::string Name;
    bool Value = false;
    static void DeclareFields(velmar::BasicFieldTable<BoolPair>& t);
  };
  struct NumberPair {
    std::string Name;
    double Value = 0;
    static void DeclareFields(velmar::BasicFieldTable<NumberPair>& t);
  };
  struct RectOffsetPair {
    std::string Name;
    velmar::RectOffset Value;
    static void DeclareFields(velmar::BasicFieldTable<RectOffsetPair>& t);
  };

  /// The eight pair arrays, as {"Name", "Value"} objects; the callbacks are the scripts' and not serialized.
  static void DeclareFields(velmar::FieldTable& t);

  // ---- callbacks, each called (when set) at the moment its name gives --------------
  Action onCreate;            ///< Awake
  Action onFirstFrame;        ///< Start
  Action onEditorReset;       ///< the editor's reset; no editor runs here, kept for scripts that set it
  BoolAction onFocusChanged;  ///< true = has focus
  BoolAction onPauseChanged;  ///< true = paused
  Action onAppQuit;
  CollisionAction onContactBegin, onContactStay, onContactEnd;
  Collision2DAction onContactBegin2D, onContactStay2D, onContactEnd2D;
  ControllerHitAction onMoverHit;  ///< a move of the object's character controller was stopped
  Action onTeardown;     ///< OnDestroy
  Action onDeactivated;  ///< OnDisable
  Action onActivated;    ///< OnEnable
  SceneObjectAction onParticleHit;  ///< no particle collisions exist here: can be set, never runs
  ColliderAction onOverlapBegin, onOverlapStay, onOverlapEnd;
  Collider2DAction onOverlapBegin2D, onOverlapStay2D, onOverlapEnd2D;

  // ---- designer data (not visible to scripts) ----------------------------------------
  std::vector<SceneObjectPair> objs;
  std::vector<Vector2Pair> vector2s;
  std::vector<Vector3Pair> vector3s;
  std::vector<QuaternionPair> quaternions;
  std::vector<StringPair> strings;
  std::vector<BoolPair> bools;
  std::vector<NumberPair> numbers;
  std::vector<RectOffsetPair> rectoffsets;

  // ---- lookups: by index (0 <= index < length) or by the first pair of that exact name
  [[nodiscard]] double GetNumber(int32_t index) const;
  [[nodiscard]] double GetNumber(std::string_view name) const;
  [[nodiscard]] bool GetBool(int32_t index) const;
  [[nodiscard]] bool GetBool(std::string_view name) const;
  /// "" when not found.
  [[nodiscard]] std::string GetString(int32_t index) const;
  [[nodiscard]] std::string GetString(std::string_view name) const;
  /// Null when not found.
  [[nodiscard]] velmar::SceneObject* GetSceneObject(int32_t index) const;
  [[nodiscard]] velmar::SceneObject* GetSceneObject(std::string_view name) const;
  /// The zero vector when not found.
  [[nodiscard]] velmar::Vector2 GetVector2(int32_t index) const;
  [[nodiscard]] velmar::Vector2 GetVector2(std::string_view name) const;
  [[nodiscard]] velmar::Vector3 GetVector3(int32_t index) const;
  [[nodiscard]] velmar::Vector3 GetVector3(std::string_view name) const;
  /// The identity rotation when not found.
  [[nodiscard]] velmar::Quaternion GetQuaternion(int32_t index) const;
  [[nodiscard]] velmar::Quaternion GetQuaternion(std::string_view name) const;
  /// A new offset of 0, 0, 0, 0 when not found.
  [[nodiscard]] velmar::RectOffset GetRectOffset(int32_t index) const;
  [[nodiscard]] velmar::RectOffset GetRectOffset(std::string_view name) const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  // What the object's colliders meet, from the physics step, and what stops its character controller.
  void OnOverlapBegin(velmar::Collider& other) override;
  void OnOverlapStay(velmar::Collider& other) override;
  void OnOverlapEnd(velmar::Collider& other) override;
  void OnOverlapBegin2D(velmar::Collider2D& other) override;
  void OnOverlapStay2D(velmar::Collider2D& other) override;
  void OnOverlapEnd2D(velmar::Collider2D& other) override;
  void OnContactBegin(velmar::Collision& contact) override;
  void OnContactStay(velmar::Collision& contact) override;
  void OnContactEnd(velmar::Collision& contact) override;
  void OnContactBegin2D(velmar::Collision2D& contact) override;
  void OnContactStay2D(velmar::Collision2D& contact) override;
  void OnContactEnd2D(velmar::Collision2D& contact) override;
  void OnControllerColliderHit(velmar::ControllerColliderHit& hit) override;
  void OnApplicationQuit() override;

 protected:
  /// Drops every callback: a callback usually closes over this component's
  /// script object, and the binding table holds the component for as long as
  /// that object lives, so keeping them would keep both alive forever.
  void OnDestroyed() override;
};

}  // namespace game
