// The engine's camera and the UI foundation of module VelmarEngine: Camera, RectFrame, PointerEventData,
// Canvas, CanvasGroup, UIBehaviour and the EventSystem that scripts add to a scene to receive pointer input.
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/UIBehaviour.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Camera;
using velmar::Canvas;
using velmar::CanvasGroup;
using velmar::EventSystem;
using velmar::PointerEventData;
using velmar::RectFrame;
using velmar::Ref;
using velmar::Vector3;

namespace {

// ---- RectFrame: corners as a host array, or written into one the script passed.
std::vector<Vector3> Corners(const std::array<Vector3, 4>& c) { return {c.begin(), c.end()}; }
// Shared ending of the two corner overloads that take an array. The corners come in by const
// reference and are copied out, so later edits by the script to its array cannot reach the rect.
void FillCorners(const std::array<Vector3, 4>& c, TypedArray<Vector3>* out) {
  // The test has to precede the write, since out->data on a null pointer is undefined behaviour.
  // At this point nothing has been written, so a failed call has no partial result.
  if (!out) throw NullReference("the corner array is null");
  // assign replaces the whole contents instead of writing into existing slots: an array of 0
  // elements grows to 4 and one of 10 shrinks to 4. The script can reuse one array without sizing
  // it first.
  out->data.assign(c.begin(), c.end());
}
std::vector<Vector3> LocalCorners0(RectFrame& r) { return Corners(r.GetLocalCorners()); }
// The corners are computed before FillCorners runs, because arguments are evaluated first; a null
// array is therefore rejected only after that work. The Ref parameter stays alive for the whole
// call, so the bare pointer from Get() remains usable.
void LocalCorners1(RectFrame& r, Ref<TypedArray<Vector3>> out) { FillCorners(r.GetLocalCorners(), out.Get()); }
// Returned by value, so each call gives the script a fresh set of corners that does not follow
// later movement of the rect.
std::vector<Vector3> WorldCorners0(RectFrame& r) { return Corners(r.GetWorldCorners()); }
void WorldCorners1(RectFrame& r, Ref<TypedArray<Vector3>> out) { FillCorners(r.GetWorldCorners(), out.Get()); }
// Both arguments go through unchanged. There is no range check here, so a negative size reaches
// the rect as given.
void SetSizeWithCurrentAnchors(RectFrame& r, RectFrame::Axis axis, float size) {
  r.SetSizeWithCurrentAnchors(axis, size);
}
// Inset and size are both floats, so swapping them would still compile and give a wrong layout;
// keep the order edge, inset, size in step with the member.
void SetInsetAndSize(RectFrame& r, RectFrame::Edge edge, float inset, float size) {
  r.SetInsetAndSizeFromParentEdge(edge, inset, size);
}

// ---- PointerEventData
Camera* PressEventCamera(PointerEventData& e) { return e.pressEventCamera(); }
// The pointer is handed on without a null test, so an event that has no such camera yields null
// rather than an exception from here.
Camera* EnterEventCamera(PointerEventData& e) { return e.enterEventCamera(); }
bool IsPointerMoving(PointerEventData& e) { return e.IsPointerMoving(); }
bool Used(PointerEventData& e) { return e.used(); }
// The table offers the flag as a property without a setter, so a script cannot assign it and marks
// the event through this call instead.
void Use(PointerEventData& e) { e.Use(); }

// ---- EventSystem
bool OverGameObject0(EventSystem& s) { return s.IsPointerOverGameObject(); }
// The two forms need separate functions: an overloaded name has no single address, and a default
// argument is not part of a function's type, so one pointer could not stand for both argument
// counts.
bool OverGameObject1(EventSystem& s, int32_t pointerId) { return s.IsPointerOverGameObject(pointerId); }

}  // namespace

namespace {

// Wraps the camera's texture in a Ref so that the getter yields the same type the setter accepts,
// and the two can form one property.
velmar::Ref<velmar::RenderTexture> CameraTarget(Camera& c) {
  return velmar::Ref<velmar::RenderTexture>(c.targetTexture());
}
// Taken by value and moved on, which spares one more copy of the handle. An empty Ref is passed
// along like any other.
void CameraSetTarget(Camera& c, velmar::Ref<velmar::RenderTexture> t) { c.SetTargetTexture(std::move(t)); }

}  // namespace

// The chain only describes the class; the closing Register(ctx) hands the description to the
// context, so new entries must go before it.
void CameraWrap::Register(zyn_context* ctx) {
  // The three callbacks give the same static member as getter and as setter, so scripts can both
  // read and replace them, and the value is shared by all cameras. Entries with a single accessor,
  // such as main and aspect, can only be read.
  ClassDef<Camera>("VelmarEngine", "Camera", "Behaviour")
      .constructor<&New<Camera>>()
      .static_property<&Camera::onPreCull, &Camera::onPreCull>("onPreCull")
      .static_property<&Camera::onPreRender, &Camera::onPreRender>("onPreRender")
      .static_property<&Camera::onPostRender, &Camera::onPostRender>("onPostRender")
      .property<&Camera::orthographic, &Camera::SetOrthographic>("orthographic")
      .property<&Camera::orthographicSize, &Camera::SetOrthographicSize>("orthographicSize")
      .property<&Camera::fieldOfView, &Camera::SetFieldOfView>("fieldOfView")
      .property<&Camera::nearClipPlane, &Camera::SetNearClipPlane>("nearClipPlane")
      .property<&Camera::farClipPlane, &Camera::SetFarClipPlane>("farClipPlane")
      .property<&Camera::depth, &Camera::SetDepth>("depth")
      .property<&Camera::backgroundColor, &Camera::SetBackgroundColor>("backgroundColor")
      .property<&Camera::cullingMask, &Camera::SetCullingMask>("cullingMask")
      .property<&Camera::rect, &Camera::SetRect>("rect")
      .property<&Camera::clearFlags, &Camera::SetClearFlags>("clearFlags")
      .property<&CameraTarget, &CameraSetTarget>("targetTexture")
      .readonly<&Camera::pixelRect>("pixelRect")
      .readonly<&Camera::pixelWidth>("pixelWidth")
      .readonly<&Camera::pixelHeight>("pixelHeight")
      .readonly<&Camera::aspect>("aspect")
      .static_property<&Camera::main>("main")
      .method<&Camera::WorldToScreenPoint>("WorldToScreenPoint")
      .method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
      .method<&Camera::WorldToViewportPoint>("WorldToViewportPoint")
      .method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint")
      .method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint")
      .method<&Camera::ViewportToScreenPoint>("ViewportToScreenPoint")
      .Register(ctx);
}

// Each corner name carries two host functions that differ in argument count: with no argument the
// script gets a new array, with one argument its own array is filled.
void RectFrameWrap::Register(zyn_context* ctx) {
  // rect has no setter. A script changes it indirectly, through anchors, offsets and sizeDelta or
  // through the two sizing methods at the end of the chain.
  ClassDef<RectFrame>("VelmarEngine", "RectFrame", "Transform")
      .constructor<&New<RectFrame>>()
      .property<&RectFrame::anchorMin, &RectFrame::SetAnchorMin>("anchorMin")
      .property<&RectFrame::anchorMax, &RectFrame::SetAnchorMax>("anchorMax")
      .property<&RectFrame::pivot, &RectFrame::SetPivot>("pivot")
      .property<&RectFrame::sizeDelta, &RectFrame::SetSizeDelta>("sizeDelta")
      .property<&RectFrame::anchoredPosition, &RectFrame::SetAnchoredPosition>("anchoredPosition")
      .property<&RectFrame::anchoredPosition3D, &RectFrame::SetAnchoredPosition3D>("anchoredPosition3D")
      .property<&RectFrame::offsetMin, &RectFrame::SetOffsetMin>("offsetMin")
      .property<&RectFrame::offsetMax, &RectFrame::SetOffsetMax>("offsetMax")
      .readonly<&RectFrame::rect>("rect")
      .method<&LocalCorners0, &LocalCorners1>("GetLocalCorners")
      .method<&WorldCorners0, &WorldCorners1>("GetWorldCorners")
      .method<&SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors")
      .method<&SetInsetAndSize>("SetInsetAndSizeFromParentEdge")
      .Register(ctx);
}

// The plain data of the event is bound by member pointer, so script writes land directly in the
// object with no setter in between. The cameras and the used flag go through functions and are
// read-only.
void PointerEventDataWrap::Register(zyn_context* ctx) {
  ClassDef<PointerEventData>("VelmarEngine", "PointerEventData")
      .constructor<&New<PointerEventData>>()
      .field<&PointerEventData::pointerId>("pointerId")
      .field<&PointerEventData::button>("button")
      .field<&PointerEventData::position>("position")
      .field<&PointerEventData::pressPosition>("pressPosition")
      .field<&PointerEventData::delta>("delta")
      .field<&PointerEventData::eligibleForClick>("eligibleForClick")
      .field<&PointerEventData::dragging>("dragging")
      .field<&PointerEventData::useDragThreshold>("useDragThreshold")
      .field<&PointerEventData::clickCount>("clickCount")
      .field<&PointerEventData::clickTime>("clickTime")
      .field<&PointerEventData::pointerPress>("pointerPress")
      .field<&PointerEventData::rawPointerPress>("rawPointerPress")
      .field<&PointerEventData::pointerEnter>("pointerEnter")
      .field<&PointerEventData::pointerDrag>("pointerDrag")
      .field<&PointerEventData::lastPress>("lastPress")
      .readonly<&PressEventCamera>("pressEventCamera")
      .readonly<&EnterEventCamera>("enterEventCamera")
      .readonly<&Used>("used")
      .method<&IsPointerMoving>("IsPointerMoving")
      .method<&Use>("Use")
      .Register(ctx);
}

// The engine's Canvas is a UI behaviour, but the UI behaviour base registers after it: its nearest
// registered ancestor, the script component base, stands in.
namespace {
// Returns a copy, so the string the script receives does not depend on the canvas staying alive.
std::string CanvasSortingLayerName(Canvas& c) { return c.sortingLayerName(); }
void SetCanvasSortingLayerName(Canvas& c, std::string name) { c.SetSortingLayerName(name); }
}  // namespace

// The layer can be set by number or by name. Only the name needs helper functions, which give its
// getter and setter the same std::string type.
void CanvasWrap::Register(zyn_context* ctx) {
  ClassDef<Canvas>("VelmarEngine", "Canvas", "ScriptBehaviour")
      .constructor<&New<Canvas>>()
      .property<&Canvas::renderMode, &Canvas::SetRenderMode>("renderMode")
      .property<&Canvas::scaleFactor, &Canvas::SetScaleFactor>("scaleFactor")
      .property<&Canvas::referencePixelsPerUnit, &Canvas::SetReferencePixelsPerUnit>("referencePixelsPerUnit")
      .property<&Canvas::worldCamera, &Canvas::SetWorldCamera>("worldCamera")
      .property<&Canvas::planeDistance, &Canvas::SetPlaneDistance>("planeDistance")
      .property<&Canvas::sortingOrder, &Canvas::SetSortingOrder>("sortingOrder")
      .property<&Canvas::sortingLayerID, &Canvas::SetSortingLayerID>("sortingLayerID")
      .property<&CanvasSortingLayerName, &SetCanvasSortingLayerName>("sortingLayerName")
      .property<&Canvas::overrideSorting, &Canvas::SetOverrideSorting>("overrideSorting")
      .property<&Canvas::pixelPerfect, &Canvas::SetPixelPerfect>("pixelPerfect")
      .readonly<&Canvas::isRootCanvas>("isRootCanvas")
      .readonly<&Canvas::rootCanvas>("rootCanvas")
      .Register(ctx);
}

// Every entry here has a setter, so scripts can change the whole exposed state of the group. The
// base is Behaviour, not the script component base that Canvas names.
void CanvasGroupWrap::Register(zyn_context* ctx) {
  ClassDef<CanvasGroup>("VelmarEngine", "CanvasGroup", "Behaviour")
      .constructor<&New<CanvasGroup>>()
      .property<&CanvasGroup::alpha, &CanvasGroup::SetAlpha>("alpha")
      .property<&CanvasGroup::interactable, &CanvasGroup::SetInteractable>("interactable")
      .property<&CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts>("blocksRaycasts")
      .property<&CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups>("ignoreParentGroups")
      .Register(ctx);
}

// Must run before the wrapper of any class that names UIBehaviour as its base, EventSystem among
// them. No constructor is listed, so this entry mainly serves as a base that supplies IsActive.
void UIBehaviourWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::UIBehaviour>("VelmarEngine", "UIBehaviour", "ScriptBehaviour")
      .method<&velmar::UIBehaviour::IsActive>("IsActive")
      .Register(ctx);
}

// SetSelectedGameObject is bound twice, as the setter of currentSelectedGameObject and as a
// method, so assignment and call take the same path. current has a getter only, and no constructor
// is listed.
void EventSystemWrap::Register(zyn_context* ctx) {
  ClassDef<EventSystem>("VelmarEngine", "EventSystem", "UIBehaviour")
      .static_property<&EventSystem::current>("current")
      .property<&EventSystem::pixelDragThreshold, &EventSystem::SetPixelDragThreshold>("pixelDragThreshold")
      .property<&EventSystem::sendNavigationEvents, &EventSystem::SetSendNavigationEvents>("sendNavigationEvents")
      .property<&EventSystem::currentSelectedGameObject, &EventSystem::SetSelectedGameObject>(
          "currentSelectedGameObject")
      .method<&EventSystem::SetSelectedGameObject>("SetSelectedGameObject")
      .method<&OverGameObject0, &OverGameObject1>("IsPointerOverGameObject")
      .Register(ctx);
}

}  // namespace game::wrap
