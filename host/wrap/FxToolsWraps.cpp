// The scene utility functions of module Game: every member of Tools, readers with their output
// parameter written into the box the script passed.
#include "host/fx/Besizer.h"
#include "host/fx/Tools.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

// Exposes the scene helpers of Tools to scripts as one flat table of static calls, with no
// constructor and no instance members. The macro declares ToolsClass, which serves as the type
// that the class description hangs on, while the function addresses come from Tools itself.
// ToolsWrap::Register builds that description and hands it to the context in its last call. Most
// entries bind a host function directly; the memory size goes through a small getter, and
// overloaded names list each host function with a cast. The wrapper keeps no state between calls,
// so whatever lasts lives in Tools or in the objects passed in.
MORLUNE_STATIC_CLASS(ToolsClass, "Tools")

namespace {

// Fixes the type the script sees at float, converting whatever number Tools::TotalMemorySize
// returns. A float holds whole numbers exactly only up to 16777216; beyond that they are rounded,
// so 16777217 comes out as 16777216. Treat the result as a reading for display or rough
// comparison, not as an exact count. The host function is called again on every read, so nothing
// is cached here and two reads in a row may differ. It is registered without a setter, which makes
// the script property read-only.
float TotalMemorySizeGet() { return Tools::TotalMemorySize(); }

}  // namespace

// Overloaded host functions need the static_cast, because the bare name has no single address; the
// cast picks the one whose parameter list matches exactly. Under SetPosition the two forms differ
// in count: a transform and a Vector3 make 2 arguments, a transform and three floats make 4. Under
// GetChild both forms take 2 arguments and under GetChildElement both take 3, so there only the
// type of the first one, SceneObject or Transform, tells them apart. If a signature in Tools
// changes, its cast stops compiling instead of silently binding another function.
void ToolsWrap::Register(zyn_context* ctx) {
  // Many operations come in two families, one for a Transform and one with SceneObject in its
  // name, but they are not fully symmetric: SetRotation has two forms while SetSceneObjectRotation
  // has one, so check the entry before assuming a form exists. version names the same static
  // member twice, as getter and as setter, and is therefore writable. Names bound by bare address
  // must stay free of overloads in Tools; adding a second one makes the address ambiguous and the
  // entry then needs casts like its neighbours. New entries go before the final Register(ctx).
  ClassDef<ToolsClass>("Game", "Tools")
      .static_property<&Tools::version, &Tools::version>("version")
      .static_property<&TotalMemorySizeGet>("TotalMemorySize")
      .static_method<&Tools::GetPosition>("GetPosition")
      .static_method<&Tools::GetLocalPosition>("GetLocalPosition")
      .static_method<&Tools::GetSceneObjectPosition>("GetSceneObjectPosition")
      .static_method<&Tools::GetSceneObjectLocalPosition>("GetSceneObjectLocalPosition")
      .static_method<static_cast<void (*)(velmar::Transform*, float, float, float)>(&Tools::SetPosition),
                     static_cast<void (*)(velmar::Transform*, velmar::Vector3)>(&Tools::SetPosition)>("SetPosition")
      .static_method<static_cast<void (*)(velmar::Transform*, float, float, float)>(&Tools::SetLocalPosition),
                     static_cast<void (*)(velmar::Transform*, velmar::Vector3)>(&Tools::SetLocalPosition)>(
          "SetLocalPosition")
      .static_method<static_cast<void (*)(velmar::SceneObject*, velmar::Vector3)>(&Tools::SetSceneObjectPosition),
                     static_cast<void (*)(velmar::SceneObject*, float, float, float)>(&Tools::SetSceneObjectPosition)>(
          "SetSceneObjectPosition")
      .static_method<static_cast<void (*)(velmar::SceneObject*, velmar::Vector3)>(&Tools::SetSceneObjectLocalPosition),
                     static_cast<void (*)(velmar::SceneObject*, float, float, float)>(
                         &Tools::SetSceneObjectLocalPosition)>("SetSceneObjectLocalPosition")
      .static_method<&Tools::GetRotation>("GetRotation")
      .static_method<&Tools::GetLocalRotation>("GetLocalRotation")
      .static_method<static_cast<void (*)(velmar::Transform*, velmar::Vector3)>(&Tools::SetRotation),
                     static_cast<void (*)(velmar::Transform*, float, float, float)>(&Tools::SetRotation)>("SetRotation")
      .static_method<static_cast<void (*)(velmar::Transform*, velmar::Vector3)>(&Tools::SetLocalRotation),
                     static_cast<void (*)(velmar::Transform*, float, float, float)>(&Tools::SetLocalRotation)>(
          "SetLocalRotation")
      .static_method<&Tools::SetSceneObjectRotation>("SetSceneObjectRotation")
      .static_method<static_cast<void (*)(velmar::SceneObject*, velmar::Vector3)>(&Tools::SetSceneObjectLocalRotation),
                     static_cast<void (*)(velmar::SceneObject*, float, float, float)>(
                         &Tools::SetSceneObjectLocalRotation)>("SetSceneObjectLocalRotation")
      .static_method<&Tools::GetLocalScale>("GetLocalScale")
      .static_method<&Tools::GetSceneObjectLocalScale>("GetSceneObjectLocalScale")
      .static_method<static_cast<void (*)(velmar::Transform*, float, float, float)>(&Tools::SetLocalScale),
                     static_cast<void (*)(velmar::Transform*, velmar::Vector3)>(&Tools::SetLocalScale)>("SetLocalScale")
      .static_method<static_cast<void (*)(velmar::SceneObject*, float, float, float)>(&Tools::SetSceneObjectLocalScale),
                     static_cast<void (*)(velmar::SceneObject*, velmar::Vector3)>(&Tools::SetSceneObjectLocalScale)>(
          "SetSceneObjectLocalScale")
      .static_method<&Tools::GetForward>("GetForward")
      .static_method<&Tools::GetAnchoredPosition>("GetAnchoredPosition")
      .static_method<&Tools::SetAnchoredPosition>("SetAnchoredPosition")
      .static_method<&Tools::GetAnchoredPosition3D>("GetAnchoredPosition3D")
      .static_method<&Tools::SetAnchoredPosition3D>("SetAnchoredPosition3D")
      .static_method<&Tools::GetRectSize>("GetRectSize")
      .static_method<&Tools::GetAnchorMax>("GetAnchorMax")
      .static_method<&Tools::SetAnchorMax>("SetAnchorMax")
      .static_method<&Tools::GetAnchorMin>("GetAnchorMin")
      .static_method<&Tools::SetAnchorMin>("SetAnchorMin")
      .static_method<&Tools::GetOffsetMax>("GetOffsetMax")
      .static_method<&Tools::SetOffsetMax>("SetOffsetMax")
      .static_method<&Tools::GetOffsetMin>("GetOffsetMin")
      .static_method<&Tools::SetOffsetMin>("SetOffsetMin")
      .static_method<&Tools::GetPivot>("GetPivot")
      .static_method<&Tools::SetPivot>("SetPivot")
      .static_method<&Tools::GetSizeDelta>("GetSizeDelta")
      .static_method<&Tools::SetSizeDelta>("SetSizeDelta")
      .static_method<&Tools::CopyRectFrameSize>("CopyRectFrameSize")
      .static_method<&Tools::GetSceneObjectAnchoredPosition>("GetSceneObjectAnchoredPosition")
      .static_method<&Tools::SetSceneObjectAnchoredPosition>("SetSceneObjectAnchoredPosition")
      .static_method<&Tools::GetSceneObjectAnchoredPosition3D>("GetSceneObjectAnchoredPosition3D")
      .static_method<&Tools::SetSceneObjectAnchoredPosition3D>("SetSceneObjectAnchoredPosition3D")
      .static_method<&Tools::GetSceneObjectRectSize>("GetSceneObjectRectSize")
      .static_method<&Tools::GetSceneObjectAnchorMax>("GetSceneObjectAnchorMax")
      .static_method<&Tools::SetSceneObjectAnchorMax>("SetSceneObjectAnchorMax")
      .static_method<&Tools::GetSceneObjectAnchorMin>("GetSceneObjectAnchorMin")
      .static_method<&Tools::SetSceneObjectAnchorMin>("SetSceneObjectAnchorMin")
      .static_method<&Tools::GetSceneObjectOffsetMax>("GetSceneObjectOffsetMax")
      .static_method<&Tools::SetSceneObjectOffsetMax>("SetSceneObjectOffsetMax")
      .static_method<&Tools::GetSceneObjectOffsetMin>("GetSceneObjectOffsetMin")
      .static_method<&Tools::SetSceneObjectOffsetMin>("SetSceneObjectOffsetMin")
      .static_method<&Tools::GetSceneObjectPivot>("GetSceneObjectPivot")
      .static_method<&Tools::SetSceneObjectPivot>("SetSceneObjectPivot")
      .static_method<&Tools::GetSceneObjectSizeDelta>("GetSceneObjectSizeDelta")
      .static_method<&Tools::SetSceneObjectSizeDelta>("SetSceneObjectSizeDelta")
      .static_method<&Tools::CopySceneObjectRectFrameSize>("CopySceneObjectRectFrameSize")
      .static_method<&Tools::ClearChildren>("ClearChildren")
      .static_method<&Tools::SetSceneObjectParent>("SetSceneObjectParent")
      .static_method<&Tools::SetParent>("SetParent")
      .static_method<static_cast<velmar::SceneObject* (*)(velmar::SceneObject*, std::string_view)>(&Tools::GetChild),
                     static_cast<velmar::SceneObject* (*)(velmar::Transform*, std::string_view)>(&Tools::GetChild)>(
          "GetChild")
      .static_method<static_cast<velmar::Component* (*)(velmar::SceneObject*, const velmar::Type*, std::string_view)>(
                         &Tools::GetChildElement),
                     static_cast<velmar::Component* (*)(velmar::Transform*, const velmar::Type*, std::string_view)>(
                         &Tools::GetChildElement)>("GetChildElement")
      .static_method<&Tools::Instantiate>("Instantiate")
      .static_method<&Tools::NormalizeSceneObject>("NormalizeSceneObject")
      .static_method<&Tools::NormalizeTransform>("NormalizeTransform")
      .static_method<&Tools::GetVector2GroupItem>("GetVector2GroupItem")
      .static_method<&Tools::GetVector3GroupItem>("GetVector3GroupItem")
      .static_method<&Tools::isAnimatorPlaying>("isAnimatorPlaying")
      .static_method<&Tools::SetSortingOrder>("SetSortingOrder")
      .static_method<&Tools::SetRendererLayer>("SetRendererLayer")
      .static_method<&Tools::GetRenderBounds>("GetRenderBounds")
      .static_method<&Tools::GetRenderBoundsSize>("GetRenderBoundsSize")
      .static_method<&Tools::GetMaterialColor>("GetMaterialColor")
      .static_method<&Tools::AddBesizer>("AddBesizer")
      .static_method<&Tools::Add2DRectMask>("Add2DRectMask")
      .static_method<&Tools::AddGraphicRaycaster>("AddGraphicRaycaster")
      .static_method<&Tools::GetGraphicRaycaster>("GetGraphicRaycaster")
      .static_method<&Tools::AddUIRaycaster>("AddUIRaycaster")
      .static_method<&Tools::Md5>("Md5")
      .static_method<&Tools::ChangeScene>("ChangeScene")
      .static_method<&Tools::Vibrate>("Vibrate")
      .static_method<&Tools::PlayMovie>("PlayMovie")
      .static_method<&Tools::SetVetrolUserId>("SetVetrolUserId")
      .Register(ctx);
}

}  // namespace game::wrap
