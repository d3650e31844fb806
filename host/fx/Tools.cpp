/*
 * Gives scripts checked access to the scene, mostly by forwarding one call to an engine object.
 * The helper overloads T and R turn a transform or scene object pointer into a reference: both
 * throw NullReference on null, and R adds InvalidCast when there is no RectFrame. Because the
 * check runs before the assignment, a reader's output parameter stays untouched when it throws.
 * The remaining functions walk hierarchies, add components, hash text and, on Android, call a Java
 * class, with a log line as the fallback elsewhere.
 */
#include "host/fx/Tools.h"

#include <openssl/evp.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "host/base/Log.h"
#include "host/fx/Besizer.h"
#include "host/script/Failure.h"
#include "platform/crash/CrashReporter.h"
#include "platform/java/HandheldStandIn.h"
#include "platform/java/JavaClass.h"

namespace game {

namespace {

using velmar::Quaternion;
using velmar::RectFrame;
using velmar::SceneObject;
using velmar::Transform;
using velmar::Vector2;
using velmar::Vector3;

Transform& T(Transform* t) {
  if (velmar::VelmarObject::IsNull(t)) throw NullReference("the transform is null");
  return *t;
}

// Checks the object but not its transform: the result of transform() is dereferenced directly, so
// this relies on a scene object having one.
Transform& T(SceneObject* o) {
  if (velmar::VelmarObject::IsNull(o)) throw NullReference("the scene object is null");
  return *o->transform();
}

// T runs first, so null gives NullReference and only a live transform of another type gives
// InvalidCast. That is also why the message can call t->GetType().
RectFrame& R(Transform* t) {
  RectFrame* r = RectFrame::Of(&T(t));
  if (!r) throw InvalidCast("Unable to cast object of type '" + t->GetType().Name() + "' to type 'RectFrame'");
  return *r;
}

RectFrame& R(SceneObject* o) { return R(&T(o)); }

bool OnAndroid() { return velmar::Application::platform() == velmar::RuntimePlatform::Android; }

// Calls a static Java method that returns nothing, building the class wrapper anew each time.
// Vibrate and PlayMovie both test OnAndroid before coming here.
void CallHandheld(std::string_view method, const platform::JavaArgs& args) {
  const velmar::Ref<platform::JavaClass> handheld =
      velmar::MakeRef<platform::JavaClass>(platform::HandheldStandIn::kClassName);
  handheld->CallStatic(method, platform::JavaType::Void, args);
}

}  // namespace

// ---- transforms ---------------------------------------------------------------------------------

void Tools::GetPosition(Transform* t, Vector3& v) { v = T(t).position(); }
void Tools::GetLocalPosition(Transform* t, Vector3& v) { v = T(t).localPosition(); }
void Tools::GetSceneObjectPosition(SceneObject* o, Vector3& v) { v = T(o).position(); }
void Tools::GetSceneObjectLocalPosition(SceneObject* o, Vector3& v) { v = T(o).localPosition(); }
void Tools::SetPosition(Transform* t, float x, float y, float z) { T(t).SetPosition({x, y, z}); }
void Tools::SetPosition(Transform* t, Vector3 v) { T(t).SetPosition(v); }
void Tools::SetLocalPosition(Transform* t, float x, float y, float z) { T(t).SetLocalPosition({x, y, z}); }
void Tools::SetLocalPosition(Transform* t, Vector3 v) { T(t).SetLocalPosition(v); }
void Tools::SetSceneObjectPosition(SceneObject* o, Vector3 v) { T(o).SetPosition(v); }
void Tools::SetSceneObjectPosition(SceneObject* o, float x, float y, float z) { T(o).SetPosition({x, y, z}); }
void Tools::SetSceneObjectLocalPosition(SceneObject* o, Vector3 v) { T(o).SetLocalPosition(v); }
void Tools::SetSceneObjectLocalPosition(SceneObject* o, float x, float y, float z) { T(o).SetLocalPosition({x, y, z}); }
// Rotation readers return a quaternion while the setters below take Euler angles and convert them,
// so a value read here cannot be passed straight back to a setter.
void Tools::GetRotation(Transform* t, Quaternion& q) { q = T(t).rotation(); }
void Tools::GetLocalRotation(Transform* t, Quaternion& q) { q = T(t).localRotation(); }
void Tools::SetRotation(Transform* t, Vector3 v) { T(t).SetRotation(Quaternion::Euler(v)); }
void Tools::SetRotation(Transform* t, float x, float y, float z) { T(t).SetRotation(Quaternion::Euler(x, y, z)); }
void Tools::SetLocalRotation(Transform* t, Vector3 v) { T(t).SetLocalRotation(Quaternion::Euler(v)); }
void Tools::SetLocalRotation(Transform* t, float x, float y, float z) {
  T(t).SetLocalRotation(Quaternion::Euler(x, y, z));
}
void Tools::SetSceneObjectRotation(SceneObject* o, Vector3 v) { T(o).SetRotation(Quaternion::Euler(v)); }
void Tools::SetSceneObjectLocalRotation(SceneObject* o, Vector3 v) { T(o).SetLocalRotation(Quaternion::Euler(v)); }
void Tools::SetSceneObjectLocalRotation(SceneObject* o, float x, float y, float z) {
  T(o).SetLocalRotation(Quaternion::Euler(x, y, z));
}
void Tools::GetLocalScale(Transform* t, Vector3& v) { v = T(t).localScale(); }
void Tools::GetSceneObjectLocalScale(SceneObject* o, Vector3& v) { v = T(o).localScale(); }
void Tools::SetLocalScale(Transform* t, float x, float y, float z) { T(t).SetLocalScale({x, y, z}); }
void Tools::SetLocalScale(Transform* t, Vector3 v) { T(t).SetLocalScale(v); }
void Tools::SetSceneObjectLocalScale(SceneObject* o, float x, float y, float z) { T(o).SetLocalScale({x, y, z}); }
void Tools::SetSceneObjectLocalScale(SceneObject* o, Vector3 v) { T(o).SetLocalScale(v); }
void Tools::GetForward(Transform* t, Vector3& v) { v = T(t).forward(); }

// ---- rectangle transforms -----------------------------------------------------------------------

void Tools::GetAnchoredPosition(Transform* t, Vector2& v) { v = R(t).anchoredPosition(); }
void Tools::SetAnchoredPosition(Transform* t, float x, float y) { R(t).SetAnchoredPosition({x, y}); }
void Tools::GetAnchoredPosition3D(Transform* t, Vector3& v) { v = R(t).anchoredPosition3D(); }
void Tools::SetAnchoredPosition3D(Transform* t, float x, float y, float z) { R(t).SetAnchoredPosition3D({x, y, z}); }
// Reads the size of rect(), not the sizeDelta() that GetSizeDelta returns.
void Tools::GetRectSize(Transform* t, Vector2& v) { v = R(t).rect().size(); }
void Tools::GetAnchorMax(Transform* t, Vector2& v) { v = R(t).anchorMax(); }
void Tools::SetAnchorMax(Transform* t, float x, float y) { R(t).SetAnchorMax({x, y}); }
void Tools::GetAnchorMin(Transform* t, Vector2& v) { v = R(t).anchorMin(); }
void Tools::SetAnchorMin(Transform* t, float x, float y) { R(t).SetAnchorMin({x, y}); }
void Tools::GetOffsetMax(Transform* t, Vector2& v) { v = R(t).offsetMax(); }
void Tools::SetOffsetMax(Transform* t, float x, float y) { R(t).SetOffsetMax({x, y}); }
void Tools::GetOffsetMin(Transform* t, Vector2& v) { v = R(t).offsetMin(); }
void Tools::SetOffsetMin(Transform* t, float x, float y) { R(t).SetOffsetMin({x, y}); }
void Tools::GetPivot(Transform* t, Vector2& v) { v = R(t).pivot(); }
void Tools::SetPivot(Transform* t, float x, float y) { R(t).SetPivot({x, y}); }
void Tools::GetSizeDelta(Transform* t, Vector2& v) { v = R(t).sizeDelta(); }
void Tools::SetSizeDelta(Transform* t, float x, float y) { R(t).SetSizeDelta({x, y}); }
// Copies from b to a, and only sizeDelta: a's anchors, pivot and position are not written. Both
// must have a RectFrame.
void Tools::CopyRectFrameSize(Transform* a, Transform* b) { R(a).SetSizeDelta(R(b).sizeDelta()); }

void Tools::GetSceneObjectAnchoredPosition(SceneObject* o, Vector2& v) { v = R(o).anchoredPosition(); }
void Tools::SetSceneObjectAnchoredPosition(SceneObject* o, float x, float y) { R(o).SetAnchoredPosition({x, y}); }
void Tools::GetSceneObjectAnchoredPosition3D(SceneObject* o, Vector3& v) { v = R(o).anchoredPosition3D(); }
void Tools::SetSceneObjectAnchoredPosition3D(SceneObject* o, float x, float y, float z) {
  R(o).SetAnchoredPosition3D({x, y, z});
}
void Tools::GetSceneObjectRectSize(SceneObject* o, Vector2& v) { v = R(o).rect().size(); }
void Tools::GetSceneObjectAnchorMax(SceneObject* o, Vector2& v) { v = R(o).anchorMax(); }
void Tools::SetSceneObjectAnchorMax(SceneObject* o, float x, float y) { R(o).SetAnchorMax({x, y}); }
void Tools::GetSceneObjectAnchorMin(SceneObject* o, Vector2& v) { v = R(o).anchorMin(); }
void Tools::SetSceneObjectAnchorMin(SceneObject* o, float x, float y) { R(o).SetAnchorMin({x, y}); }
void Tools::GetSceneObjectOffsetMax(SceneObject* o, Vector2& v) { v = R(o).offsetMax(); }
void Tools::SetSceneObjectOffsetMax(SceneObject* o, float x, float y) { R(o).SetOffsetMax({x, y}); }
void Tools::GetSceneObjectOffsetMin(SceneObject* o, Vector2& v) { v = R(o).offsetMin(); }
void Tools::SetSceneObjectOffsetMin(SceneObject* o, float x, float y) { R(o).SetOffsetMin({x, y}); }
void Tools::GetSceneObjectPivot(SceneObject* o, Vector2& v) { v = R(o).pivot(); }
void Tools::SetSceneObjectPivot(SceneObject* o, float x, float y) { R(o).SetPivot({x, y}); }
void Tools::GetSceneObjectSizeDelta(SceneObject* o, Vector2& v) { v = R(o).sizeDelta(); }
void Tools::SetSceneObjectSizeDelta(SceneObject* o, float x, float y) { R(o).SetSizeDelta({x, y}); }
void Tools::CopySceneObjectRectFrameSize(SceneObject* a, SceneObject* b) { R(a).SetSizeDelta(R(b).sizeDelta()); }

// ---- hierarchy and instances --------------------------------------------------------------------

void Tools::ClearChildren(Transform* trans) {
  Transform& t = T(trans);
  // Counting down keeps the indices still to be visited valid even if a destroyed child leaves the
  // list: three children are visited as 2, 1, 0. Without children i starts at -1 and the body does
  // not run.
  for (int32_t i = t.childCount() - 1; i >= 0; --i) {
    if (Transform* child = t.GetChild(i)) SceneObject::Destroy(child->sceneObject());
  }
}

// The parent goes through T as well, so a null parent throws; this cannot be used to detach a
// child to the scene root. The same holds for SetParent.
void Tools::SetSceneObjectParent(SceneObject* parent, SceneObject* child, bool worldStay) {
  T(child).SetParent(&T(parent), worldStay);
}

void Tools::SetParent(Transform* parent, SceneObject* child, bool worldStay) {
  T(child).SetParent(&T(parent), worldStay);
}

SceneObject* Tools::GetChild(SceneObject* o, std::string_view name) { return GetChild(&T(o), name); }

// A null starting transform throws, but a name that is not found is an ordinary result and gives
// null, so callers must test what they get.
SceneObject* Tools::GetChild(Transform* t, std::string_view name) {
  Transform* found = T(t).Find(name);
  return found ? found->sceneObject() : nullptr;
}

velmar::Component* Tools::GetChildElement(SceneObject* o, const velmar::Type* type, std::string_view name) {
  return GetChildElement(&T(o), type, name);
}

// The type is checked before the search, so a null type throws even when no child matches. The
// search itself is GetChild, with its exception for a null transform.
velmar::Component* Tools::GetChildElement(Transform* t, const velmar::Type* type, std::string_view name) {
  if (!type) throw NullReference("the type is null");
  SceneObject* child = GetChild(t, name);
  return child ? child->GetComponent(*type) : nullptr;
}

// Both objects are required: a null template or a null parent throws, so a copy without a parent
// cannot be made here.
velmar::Ref<SceneObject> Tools::Instantiate(SceneObject* mold, SceneObject* parent, bool worldPositionStays) {
  if (velmar::VelmarObject::IsNull(mold)) throw NullReference("the template is null");
  return velmar::Instantiate(*mold, &T(parent), worldPositionStays);
}

void Tools::NormalizeSceneObject(SceneObject* o, bool position, bool rotation, bool scale) {
  NormalizeTransform(&T(o), position, rotation, scale);
}

// The flags act independently; with all three false only the null check remains. The resets are
// local, so the object lines up with its parent, not with the world origin.
void Tools::NormalizeTransform(Transform* trans, bool position, bool rotation, bool scale) {
  Transform& t = T(trans);
  if (position) t.SetLocalPosition(Vector3::zero());
  if (rotation) t.SetLocalRotation(Quaternion::identity());
  if (scale) t.SetLocalScale(Vector3::one());
}

// ---- rendering ----------------------------------------------------------------------------------

void Tools::SetSortingOrder(SceneObject* root, int32_t order) {
  // The result is unused: the call is here for its NullReference on a null root, before root is
  // dereferenced below.
  T(root);
  // The static_cast in the loop has no run-time check and relies on this query asking for the
  // Renderer type, so the two must change together.
  for (velmar::Component* c : root->GetComponentsInChildren(velmar::Renderer::StaticType(), true))
    static_cast<velmar::Renderer*>(c)->SetSortingOrder(order);
}

void Tools::SetRendererLayer(SceneObject* root, int32_t layer) {
  T(root);
  // Only objects that carry a renderer are moved; one without keeps its layer even when its
  // children change theirs.
  for (velmar::Component* c : root->GetComponentsInChildren(velmar::Renderer::StaticType(), true))
    c->sceneObject()->SetLayer(layer);
}

void Tools::GetMaterialColor(velmar::Material* material, velmar::Color& v) {
  if (velmar::VelmarObject::IsNull(material)) throw NullReference("the material is null");
  const velmar::Vector4 c = material->color();
  v = velmar::Color{c.x, c.y, c.z, c.w};
}

void Tools::GetRenderBounds(velmar::Renderer* renderer, velmar::Bounds& v) {
  if (velmar::VelmarObject::IsNull(renderer)) throw NullReference("the renderer is null");
  v = renderer->bounds();
}

void Tools::GetRenderBoundsSize(velmar::Renderer* renderer, Vector3& v) {
  if (velmar::VelmarObject::IsNull(renderer)) throw NullReference("the renderer is null");
  v = renderer->bounds().size();
}

// ---- arrays -------------------------------------------------------------------------------------

namespace {

template <typename V>
void Item(const std::vector<V>& list, int32_t index, V& v) {
  // The index is signed, so both ends are tested: for a list of 3, indices 0 to 2 pass while -1
  // and 3 throw. An empty list refuses every index.
  if (index < 0 || index >= static_cast<int32_t>(list.size()))
    throw std::out_of_range("Index was outside the bounds of the array: " + std::to_string(index) + " of " +
                            std::to_string(list.size()));
  v = list[static_cast<size_t>(index)];
}

}  // namespace

void Tools::GetVector2GroupItem(const std::vector<Vector2>& list, int32_t index, Vector2& v) { Item(list, index, v); }
void Tools::GetVector3GroupItem(const std::vector<Vector3>& list, int32_t index, Vector3& v) { Item(list, index, v); }

// ---- components and system ----------------------------------------------------------------------

bool Tools::isAnimatorPlaying(velmar::Animator* animator, int32_t layer, std::string_view name) {
  // A null animator is answered with false, not an exception, and must be ruled out before
  // isActiveAndEnabled is called on it.
  if (velmar::VelmarObject::IsNull(animator) || !animator->isActiveAndEnabled()) return false;
  return animator->IsInState(layer, name);
}

Besizer* Tools::AddBesizer(SceneObject* obj, float speed, float angle, SceneObject* target,
                           std::function<void()> onFinished) {
  if (velmar::VelmarObject::IsNull(obj)) throw NullReference("the scene object is null");
  // An existing Besizer is reused, so repeated calls relaunch one component with new settings and
  // a new callback instead of stacking several.
  Besizer* b = obj->GetComponent<Besizer>();
  if (!b) b = obj->AddComponent<Besizer>();
  b->speed = speed;
  b->angelmodu = angle;
  b->target = velmar::Ref<SceneObject>(target);
  b->onFinished = std::move(onFinished);
  // Play comes last so that it starts with the speed, angle, target and callback already in place.
  b->Play();
  return b;
}

namespace {

// A rectangle-transform component: an object without a rectangle transform is the caller's error, refused
// here with a clear text rather than left to fail later in layout.
template <typename C>
C* AddUIComponent(SceneObject* obj, const char* what) {
  if (velmar::VelmarObject::IsNull(obj)) throw NullReference("the scene object is null");
  // The null check above must come first, since obj is dereferenced here. The text in what names
  // the public function, so the message starts like "Add2DRectMask needs a scene object with a
  // RectFrame: " and ends with the object's name.
  if (!dynamic_cast<velmar::RectFrame*>(obj->transform()))
    throw std::invalid_argument(std::string(what) + " needs a scene object with a RectFrame: " + obj->GetName());
  return obj->AddComponent<C>();
}

}  // namespace

velmar::RectMask2D* Tools::Add2DRectMask(SceneObject* obj) {
  return AddUIComponent<velmar::RectMask2D>(obj, "Add2DRectMask");
}

// Calls AddComponent directly rather than through AddUIComponent, so an object without a RectFrame
// is not refused here.
velmar::GraphicRaycaster* Tools::AddGraphicRaycaster(SceneObject* obj) {
  if (velmar::VelmarObject::IsNull(obj)) throw NullReference("the scene object is null");
  return obj->AddComponent<velmar::GraphicRaycaster>();
}

velmar::GraphicRaycaster* Tools::GetGraphicRaycaster(SceneObject* obj) {
  if (velmar::VelmarObject::IsNull(obj)) throw NullReference("the scene object is null");
  return obj->GetComponent<velmar::GraphicRaycaster>();
}

UIRaycaster* Tools::AddUIRaycaster(SceneObject* obj) { return AddUIComponent<UIRaycaster>(obj, "AddUIRaycaster"); }

std::string Tools::Md5(std::string_view str) {
  // Sized for the largest digest OpenSSL supports. MD5 fills 16 bytes, and length receives that
  // count, so the loop below stops there.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Hashes exactly str.size() bytes, so embedded zero bytes count and no terminator is needed.
  // EVP_Digest returns 1 on success; any other result throws before the unfilled digest could be
  // read.
  if (EVP_Digest(str.data(), str.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first, then the low four: byte 0x3f gives "3f" and byte 0x05 gives
    // "05". Leading zeros are thus kept and the text length is fixed.
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

void Tools::ChangeScene(std::string_view name) { velmar::SceneManager::LoadScene(name); }

float Tools::TotalMemorySize() {
  // The resident set of the process: what the engine holds, allocator reserves included.
  std::ifstream statm("/proc/self/statm");
  // The first two fields of statm are the total and the resident size, both in pages; the first is
  // read only to reach the second.
  long sizePages = 0, residentPages = 0;
  // Where the file cannot be read, as on a system without /proc, the result is 0, which then means
  // unknown.
  if (!(statm >> sizePages >> residentPages)) return 0;
  // For example, 25600 resident pages of 4096 bytes give 104857600. Both factors become float
  // before multiplying, so the product cannot overflow a 32-bit long.
  return static_cast<float>(residentPages) * static_cast<float>(sysconf(_SC_PAGESIZE));
}

void Tools::Vibrate() {
  if (OnAndroid()) {
    CallHandheld("vibrate", {});
    return;
  }
  Log::log("Vibrate: 桌面上没有振动器，手机会在此振动一次");
}

void Tools::PlayMovie(std::string_view path) {
  if (OnAndroid()) {
    // The view is copied into an owned string for the argument list. Only the path is passed, so
    // the presentation is left to the Java side.
    CallHandheld("playFullScreenMovie", {std::string(path)});
    return;
  }
  Log::log("PlayMovie: 桌面上不播放视频，手机会在黑色背景上全屏播放 " + std::string(path) +
           "（无控制条，触摸不可跳过）");
}

void Tools::SetVetrolUserId(std::string_view userid) { platform::CrashReporter::SetUserId(userid); }

}  // namespace game
