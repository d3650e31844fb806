// Engine enumerations registered straight from their EnumNames tables (the names templates use too).
#include "engine/anim/AnimatorEnums.h"
#include "engine/core/ReflectionEnums.h"
#include "engine/input/InputEnums.h"
#include "engine/net/ThreadPriority.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/platform/PlatformEnums.h"
#include "engine/render/RenderEnums.h"
#include "engine/scene/SceneEnums.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

// Each function hands one engine enumeration to the script context: it calls RegisteEnum with the
// C++ type as template argument and the script-facing name as a string. No member list is passed,
// so names and values come from the type's own table, and a member added to that table needs no
// edit here. The functions keep no state and don't call one another, so nothing in this code sets
// an order between them. Type and string are independent arguments: a wrong type name stops the
// build, while a misspelt string still compiles and registers under the misspelling.
void MemberTypesEnum(zyn_context* ctx) { RegisteEnum<velmar::MemberTypes>(ctx, "MemberTypes"); }
void BindingFlagsEnum(zyn_context* ctx) { RegisteEnum<velmar::BindingFlags>(ctx, "BindingFlags"); }
// The call has the same form as the one for Space or FogMode. Nothing at this point says whether
// values may be combined as bits, so any such treatment has to follow from the type itself.
void HideFlagsEnum(zyn_context* ctx) { RegisteEnum<velmar::HideFlags>(ctx, "HideFlags"); }
void LoadSceneModeEnum(zyn_context* ctx) { RegisteEnum<velmar::LoadSceneMode>(ctx, "LoadSceneMode"); }
void UnloadSceneOptionsEnum(zyn_context* ctx) { RegisteEnum<velmar::UnloadSceneOptions>(ctx, "UnloadSceneOptions"); }
void SendMessageOptionsEnum(zyn_context* ctx) { RegisteEnum<velmar::SendMessageOptions>(ctx, "SendMessageOptions"); }
void PrimitiveTypeEnum(zyn_context* ctx) { RegisteEnum<velmar::PrimitiveType>(ctx, "PrimitiveType"); }
void SpaceEnum(zyn_context* ctx) { RegisteEnum<velmar::Space>(ctx, "Space"); }
void RenderTextureFormatEnum(zyn_context* ctx) { RegisteEnum<velmar::RenderTextureFormat>(ctx, "RenderTextureFormat"); }
void ShadowCastingModeEnum(zyn_context* ctx) { RegisteEnum<velmar::ShadowCastingMode>(ctx, "ShadowCastingMode"); }
void LightProbeUsageEnum(zyn_context* ctx) { RegisteEnum<velmar::LightProbeUsage>(ctx, "LightProbeUsage"); }
// Near twin of LightProbeUsageEnum, but over a separate type. When copying such a line, change the
// function name, the template argument and the string together: the string "ReflectionProbeUsage"
// beside the type LightProbeUsage would compile and give scripts the wrong members.
void ReflectionProbeUsageEnum(zyn_context* ctx) { RegisteEnum<velmar::ReflectionProbeUsage>(ctx, "ReflectionProbeUsage"); }
void MotionVectorGenerationModeEnum(zyn_context* ctx) { RegisteEnum<velmar::MotionVectorGenerationMode>(ctx, "MotionVectorGenerationMode"); }
void SpritePackingModeEnum(zyn_context* ctx) { RegisteEnum<velmar::SpritePackingMode>(ctx, "SpritePackingMode"); }
void SpritePackingRotationEnum(zyn_context* ctx) { RegisteEnum<velmar::SpritePackingRotation>(ctx, "SpritePackingRotation"); }
void SpriteMeshTypeEnum(zyn_context* ctx) { RegisteEnum<velmar::SpriteMeshType>(ctx, "SpriteMeshType"); }
void SpriteDrawModeEnum(zyn_context* ctx) { RegisteEnum<velmar::SpriteDrawMode>(ctx, "SpriteDrawMode"); }
void CameraTypeEnum(zyn_context* ctx) { RegisteEnum<velmar::CameraType>(ctx, "CameraType"); }
void CameraEventEnum(zyn_context* ctx) { RegisteEnum<velmar::CameraEvent>(ctx, "CameraEvent"); }
void OpaqueSortModeEnum(zyn_context* ctx) { RegisteEnum<velmar::OpaqueSortMode>(ctx, "OpaqueSortMode"); }
void TransparencySortModeEnum(zyn_context* ctx) { RegisteEnum<velmar::TransparencySortMode>(ctx, "TransparencySortMode"); }
void DepthTextureModeEnum(zyn_context* ctx) { RegisteEnum<velmar::DepthTextureMode>(ctx, "DepthTextureMode"); }
void RenderingPathEnum(zyn_context* ctx) { RegisteEnum<velmar::RenderingPath>(ctx, "RenderingPath"); }
void AdditionalCanvasShaderChannelsEnum(zyn_context* ctx) { RegisteEnum<velmar::AdditionalCanvasShaderChannels>(ctx, "AdditionalCanvasShaderChannels"); }
void CopyTextureSupportEnum(zyn_context* ctx) { RegisteEnum<velmar::CopyTextureSupport>(ctx, "CopyTextureSupport"); }
void NPOTSupportEnum(zyn_context* ctx) { RegisteEnum<velmar::NPOTSupport>(ctx, "NPOTSupport"); }
void MeshTopologyEnum(zyn_context* ctx) { RegisteEnum<velmar::MeshTopology>(ctx, "MeshTopology"); }
void CubemapFaceEnum(zyn_context* ctx) { RegisteEnum<velmar::CubemapFace>(ctx, "CubemapFace"); }
void ColorSpaceEnum(zyn_context* ctx) { RegisteEnum<velmar::ColorSpace>(ctx, "ColorSpace"); }
void FogModeEnum(zyn_context* ctx) { RegisteEnum<velmar::FogMode>(ctx, "FogMode"); }
void LightTypeEnum(zyn_context* ctx) { RegisteEnum<velmar::LightType>(ctx, "LightType"); }
void LightShadowsEnum(zyn_context* ctx) { RegisteEnum<velmar::LightShadows>(ctx, "LightShadows"); }
// Three spellings belong together here: the function name has the prefix Texture2D_, the engine
// type is the flat Texture2DEXRFlags, and the registered name is just EXRFlags. Building the
// string from the type name, as the lines above might suggest, would change the name that is
// registered.
void Texture2D_EXRFlagsEnum(zyn_context* ctx) { RegisteEnum<velmar::Texture2DEXRFlags>(ctx, "EXRFlags"); }
// As with EXRFlags, the string leaves out the owner: CameraGateFitMode is registered as
// GateFitMode. The engine type sits directly in namespace velmar, not inside Camera, so the owner
// shows only in the function name and the type's prefix.
void Camera_GateFitModeEnum(zyn_context* ctx) { RegisteEnum<velmar::CameraGateFitMode>(ctx, "GateFitMode"); }
// The registered name again drops the Camera prefix that the engine type carries.
void Camera_MonoOrStereoscopicEyeEnum(zyn_context* ctx) { RegisteEnum<velmar::CameraMonoOrStereoscopicEye>(ctx, "MonoOrStereoscopicEye"); }
void AnimatorCullingModeEnum(zyn_context* ctx) { RegisteEnum<velmar::AnimatorCullingMode>(ctx, "AnimatorCullingMode"); }
void AnimatorUpdateModeEnum(zyn_context* ctx) { RegisteEnum<velmar::AnimatorUpdateMode>(ctx, "AnimatorUpdateMode"); }
void AnimatorRecorderModeEnum(zyn_context* ctx) { RegisteEnum<velmar::AnimatorRecorderMode>(ctx, "AnimatorRecorderMode"); }
void AvatarIKGoalEnum(zyn_context* ctx) { RegisteEnum<velmar::AvatarIKGoal>(ctx, "AvatarIKGoal"); }
void AvatarTargetEnum(zyn_context* ctx) { RegisteEnum<velmar::AvatarTarget>(ctx, "AvatarTarget"); }
void HumanBodyBonesEnum(zyn_context* ctx) { RegisteEnum<velmar::HumanBodyBones>(ctx, "HumanBodyBones"); }
void SystemLanguageEnum(zyn_context* ctx) { RegisteEnum<velmar::SystemLanguage>(ctx, "SystemLanguage"); }
void NetworkReachabilityEnum(zyn_context* ctx) { RegisteEnum<velmar::NetworkReachability>(ctx, "NetworkReachability"); }
void ScreenOrientationEnum(zyn_context* ctx) { RegisteEnum<velmar::ScreenOrientation>(ctx, "ScreenOrientation"); }
void BatteryStatusEnum(zyn_context* ctx) { RegisteEnum<velmar::BatteryStatus>(ctx, "BatteryStatus"); }
void DeviceTypeEnum(zyn_context* ctx) { RegisteEnum<velmar::DeviceType>(ctx, "DeviceType"); }
void OperatingSystemFamilyEnum(zyn_context* ctx) { RegisteEnum<velmar::OperatingSystemFamily>(ctx, "OperatingSystemFamily"); }
// Not interchangeable with ScreenOrientationEnum: DeviceOrientation and ScreenOrientation are
// distinct C++ types with their own tables, so a script value of one should not be taken for the
// other because the names look alike.
void DeviceOrientationEnum(zyn_context* ctx) { RegisteEnum<velmar::DeviceOrientation>(ctx, "DeviceOrientation"); }
void FullScreenModeEnum(zyn_context* ctx) { RegisteEnum<velmar::FullScreenMode>(ctx, "FullScreenMode"); }
void TouchTypeEnum(zyn_context* ctx) { RegisteEnum<velmar::TouchType>(ctx, "TouchType"); }
void IMECompositionModeEnum(zyn_context* ctx) { RegisteEnum<velmar::IMECompositionMode>(ctx, "IMECompositionMode"); }
void QueryTriggerInteractionEnum(zyn_context* ctx) { RegisteEnum<velmar::QueryTriggerInteraction>(ctx, "QueryTriggerInteraction"); }
void CollisionDetectionModeEnum(zyn_context* ctx) { RegisteEnum<velmar::CollisionDetectionMode>(ctx, "CollisionDetectionMode"); }
void ForceModeEnum(zyn_context* ctx) { RegisteEnum<velmar::ForceMode>(ctx, "ForceMode"); }
void RigidbodyConstraintsEnum(zyn_context* ctx) { RegisteEnum<velmar::RigidbodyConstraints>(ctx, "RigidbodyConstraints"); }
void ThreadPriorityEnum(zyn_context* ctx) { RegisteEnum<velmar::ThreadPriority>(ctx, "ThreadPriority"); }

}  // namespace game::wrap
