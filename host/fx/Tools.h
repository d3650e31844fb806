// Tools: small static functions that let the scripts read and write transforms and rectangle transforms
// without making script-side vectors (readers fill an output parameter), walk and reset hierarchies, add a
// few components, hash a string, change scene, and reach the phone (vibration, movies, the crash reporter).
// Main thread only; the class keeps no state but `version`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Material.h"
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectFrame.h"
#include "host/ui/UIRaycaster.h"

namespace game {

class Besizer;

class Tools {
 public:
  /// A version number of the functions, for the scripts to read (and write).
  static inline int32_t version = 7;

  // ---- transforms -------------------------------------------------------------------------------
  static void GetPosition(velmar::Transform* t, velmar::Vector3& v);
  static void GetLocalPosition(velmar::Transform* t, velmar::Vector3& v);
  static void GetSceneObjectPosition(velmar::SceneObject* o, velmar::Vector3& v);
  static void GetSceneObjectLocalPosition(velmar::SceneObject* o, velmar::Vector3& v);
  static void SetPosition(velmar::Transform* t, float x, float y, float z);
  static void SetPosition(velmar::Transform* t, velmar::Vector3 v);
  static void SetLocalPosition(velmar::Transform* t, float x, float y, float z);
  static void SetLocalPosition(velmar::Transform* t, velmar::Vector3 v);
  static void SetSceneObjectPosition(velmar::SceneObject* o, velmar::Vector3 v);
  static void SetSceneObjectPosition(velmar::SceneObject* o, float x, float y, float z);
  static void SetSceneObjectLocalPosition(velmar::SceneObject* o, velmar::Vector3 v);
  static void SetSceneObjectLocalPosition(velmar::SceneObject* o, float x, float y, float z);
  static void GetRotation(velmar::Transform* t, velmar::Quaternion& q);
  static void GetLocalRotation(velmar::Transform* t, velmar::Quaternion& q);
  /// Rotations are written as Euler angles in degrees.
  static void SetRotation(velmar::Transform* t, velmar::Vector3 v);
  static void SetRotation(velmar::Transform* t, float x, float y, float z);
  static void SetLocalRotation(velmar::Transform* t, velmar::Vector3 v);
  static void SetLocalRotation(velmar::Transform* t, float x, float y, float z);
  static void SetSceneObjectRotation(velmar::SceneObject* o, velmar::Vector3 v);
  static void SetSceneObjectLocalRotation(velmar::SceneObject* o, velmar::Vector3 v);
  static void SetSceneObjectLocalRotation(velmar::SceneObject* o, float x, float y, float z);
  static void GetLocalScale(velmar::Transform* t, velmar::Vector3& v);
  static void GetSceneObjectLocalScale(velmar::SceneObject* o, velmar::Vector3& v);
  static void SetLocalScale(velmar::Transform* t, float x, float y, float z);
  static void SetLocalScale(velmar::Transform* t, velmar::Vector3 v);
  static void SetSceneObjectLocalScale(velmar::SceneObject* o, float x, float y, float z);
  static void SetSceneObjectLocalScale(velmar::SceneObject* o, velmar::Vector3 v);
  static void GetForward(velmar::Transform* t, velmar::Vector3& v);

  // ---- rectangle transforms (each also as …SceneObject… taking the scene object) -----------------
  static void GetAnchoredPosition(velmar::Transform* t, velmar::Vector2& v);
  static void SetAnchoredPosition(velmar::Transform* t, float x, float y);
  static void GetAnchoredPosition3D(velmar::Transform* t, velmar::Vector3& v);
  static void SetAnchoredPosition3D(velmar::Transform* t, float x, float y, float z);
  static void GetRectSize(velmar::Transform* t, velmar::Vector2& v);
  static void GetAnchorMax(velmar::Transform* t, velmar::Vector2& v);
  static void SetAnchorMax(velmar::Transform* t, float x, float y);
  static void GetAnchorMin(velmar::Transform* t, velmar::Vector2& v);
  static void SetAnchorMin(velmar::Transform* t, float x, float y);
  static void GetOffsetMax(velmar::Transform* t, velmar::Vector2& v);
  static void SetOffsetMax(velmar::Transform* t, float x, float y);
  static void GetOffsetMin(velmar::Transform* t, velmar::Vector2& v);
  static void SetOffsetMin(velmar::Transform* t, float x, float y);
  static void GetPivot(velmar::Transform* t, velmar::Vector2& v);
  static void SetPivot(velmar::Transform* t, float x, float y);
  static void GetSizeDelta(velmar::Transform* t, velmar::Vector2& v);
  static void SetSizeDelta(velmar::Transform* t, float x, float y);
  static void CopyRectFrameSize(velmar::Transform* a, velmar::Transform* b);

  static void GetSceneObjectAnchoredPosition(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectAnchoredPosition(velmar::SceneObject* o, float x, float y);
  static void GetSceneObjectAnchoredPosition3D(velmar::SceneObject* o, velmar::Vector3& v);
  static void SetSceneObjectAnchoredPosition3D(velmar::SceneObject* o, float x, float y, float z);
  static void GetSceneObjectRectSize(velmar::SceneObject* o, velmar::Vector2& v);
  static void GetSceneObjectAnchorMax(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectAnchorMax(velmar::SceneObject* o, float x, float y);
  static void GetSceneObjectAnchorMin(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectAnchorMin(velmar::SceneObject* o, float x, float y);
  static void GetSceneObjectOffsetMax(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectOffsetMax(velmar::SceneObject* o, float x, float y);
  static void GetSceneObjectOffsetMin(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectOffsetMin(velmar::SceneObject* o, float x, float y);
  static void GetSceneObjectPivot(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectPivot(velmar::SceneObject* o, float x, float y);
  static void GetSceneObjectSizeDelta(velmar::SceneObject* o, velmar::Vector2& v);
  static void SetSceneObjectSizeDelta(velmar::SceneObject* o, float x, float y);
  static void CopySceneObjectRectFrameSize(velmar::SceneObject* a, velmar::SceneObject* b);

  // ---- hierarchy and instances ------------------------------------------------------------------
  /// Destroys every child object (at the end of the frame), the last child first.
  static void ClearChildren(velmar::Transform* trans);
  static void SetSceneObjectParent(velmar::SceneObject* parent, velmar::SceneObject* child, bool worldStay);
  static void SetParent(velmar::Transform* parent, velmar::SceneObject* child, bool worldStay);
  /// The descendant named `name` (a slash-separated path is allowed), or null.
  static velmar::SceneObject* GetChild(velmar::SceneObject* o, std::string_view name);
  static velmar::SceneObject* GetChild(velmar::Transform* t, std::string_view name);
  /// The component of `type` on that descendant; null when the descendant or the component is missing.
  static velmar::Component* GetChildElement(velmar::SceneObject* o, const velmar::Type* type, std::string_view name);
  static velmar::Component* GetChildElement(velmar::Transform* t, const velmar::Type* type, std::string_view name);
  static velmar::Ref<velmar::SceneObject> Instantiate(velmar::SceneObject* mold, velmar::SceneObject* parent,
                                                      bool worldPositionStays);
  /// For each flag set: local position to zero, local rotation to identity, local scale to one.
  static void NormalizeSceneObject(velmar::SceneObject* o, bool position, bool rotation, bool scale);
  static void NormalizeTransform(velmar::Transform* t, bool position, bool rotation, bool scale);

  // ---- rendering --------------------------------------------------------------------------------
  /// Every renderer in `root` and below, inactive ones included, gets this sorting order.
  static void SetSortingOrder(velmar::SceneObject* root, int32_t order);
  /// The object of every such renderer moves to `layer`.
  static void SetRendererLayer(velmar::SceneObject* root, int32_t layer);
  /// World bounds of what the renderer draws, or their size.
  static void GetRenderBounds(velmar::Renderer* renderer, velmar::Bounds& v);
  static void GetRenderBoundsSize(velmar::Renderer* renderer, velmar::Vector3& v);
  /// The material's main colour ("_Color").
  static void GetMaterialColor(velmar::Material* material, velmar::Color& v);

  // ---- arrays -----------------------------------------------------------------------------------
  static void GetVector2GroupItem(const std::vector<velmar::Vector2>& list, int32_t index, velmar::Vector2& v);
  static void GetVector3GroupItem(const std::vector<velmar::Vector3>& list, int32_t index, velmar::Vector3& v);

  // ---- components and system --------------------------------------------------------------------
  /// False unless the animator is active and enabled; then whether `layer`'s current state is `name`.
  static bool isAnimatorPlaying(velmar::Animator* animator, int32_t layer, std::string_view name);
  /// MD5 of the UTF-8 bytes, as 32 lower-case hexadecimal digits.
  /// The Besizer on `obj` (added when missing) with these settings, launched.
  static Besizer* AddBesizer(velmar::SceneObject* obj, float speed, float angle, velmar::SceneObject* target,
                             std::function<void()> onFinished);
  /// Adds a rectangular 2D clipping mask: the object's children show only inside its rectangle.
  static velmar::RectMask2D* Add2DRectMask(velmar::SceneObject* obj);
  /// Adds / finds the component that lets a canvas receive pointer hits on its graphics (null when none).
  static velmar::GraphicRaycaster* AddGraphicRaycaster(velmar::SceneObject* obj);
  static velmar::GraphicRaycaster* GetGraphicRaycaster(velmar::SceneObject* obj);
  /// Adds the invisible element that catches the pointer over its rectangle.
  static UIRaycaster* AddUIRaycaster(velmar::SceneObject* obj);
  static std::string Md5(std::string_view str);
  static void ChangeScene(std::string_view name);
  /// Bytes the process holds in memory, as a float.
  static float TotalMemorySize();
  /// Buzzes the phone once; on the desktop a log line says so.
  static void Vibrate();
  /// Plays a movie full-screen on black, no controls, not skippable; on the desktop a log line says so.
  static void PlayMovie(std::string_view path);
  /// Later crash reports carry this user id.
  static void SetVetrolUserId(std::string_view userid);
};

}  // namespace game
