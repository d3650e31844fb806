// Enumerations of rendering: texture formats, renderer, camera, light and device settings.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// Pixel formats of render textures.
enum class RenderTextureFormat : int32_t {
  // Templates hold these numbers, so an entry must keep its value: a new format takes a number of
  // its own and never shifts the ones after it.
  ARGB32 = 0,
  Depth = 1,
  ARGBHalf = 2,
  Shadowmap = 3,
  RGB565 = 4,
  ARGB4444 = 5,
  ARGB1555 = 6,
  Default = 7,
  ARGB2101010 = 8,
  DefaultHDR = 9,
  ARGB64 = 10,
  ARGBFloat = 11,
  RGFloat = 12,
  RGHalf = 13,
  RFloat = 14,
  RHalf = 15,
  R8 = 16,
  ARGBInt = 17,
  RGInt = 18,
  RInt = 19,
  BGRA32 = 20,
  // The numbering jumps from 20 to 22. A stored 21 matches no enumerator, and code that loops from
  // 0 to 28 has to allow for the hole.
  RGB111110Float = 22,
  RG32 = 23,
  RGBAUShort = 24,
  RG16 = 25,
  BGRA10101010_XR = 26,
  BGR101010_XR = 27,
  R16 = 28,
};

/// How a renderer casts shadows.
enum class ShadowCastingMode : int32_t {
  // Only Off means no shadow is cast, so code asking whether a renderer casts at all should
  // compare with Off; comparing with On would miss TwoSided and ShadowsOnly.
  Off = 0,
  On = 1,
  TwoSided = 2,
  ShadowsOnly = 3,
};

/// How a renderer takes light from light probes.
enum class LightProbeUsage : int32_t {
  Off = 0,
  BlendProbes = 1,
  UseProxyVolume = 2,
  // The value 3 is skipped. Although 1, 2 and 4 look like bits, these are alternatives of which a
  // renderer has one, not flags to combine.
  CustomProvided = 4,
};

/// How a renderer takes reflections from reflection probes.
enum class ReflectionProbeUsage : int32_t {
  Off = 0,
  BlendProbes = 1,
  BlendProbesAndSkybox = 2,
  Simple = 3,
};

/// Where a renderer's motion vectors come from.
enum class MotionVectorGenerationMode : int32_t {
  Camera = 0,
  Object = 1,
  ForceNoMotion = 2,
};

/// How a sprite was packed into its atlas.
enum class SpritePackingMode : int32_t {
  // Tight is 0 here but 1 in SpriteMeshType, so a number must not be carried from one enum to the
  // other: 0 there means FullRect.
  Tight = 0,
  Rectangle = 1,
};

/// How a sprite was turned when it was packed.
enum class SpritePackingRotation : int32_t {
  None = 0,
  FlipHorizontal = 1,
  FlipVertical = 2,
  // Equals FlipHorizontal and FlipVertical together (1 | 2 = 3), as mirroring on both axes is the
  // same as a half turn.
  Rotate180 = 3,
  // Has all four low bits set. The numbers 4 to 14 have no name, so this value must not size or
  // index an array of rotations.
  Any = 15,
};

/// The mesh a sprite is drawn with.
enum class SpriteMeshType : int32_t {
  FullRect = 0,
  Tight = 1,
};

/// How a sprite renderer draws its sprite.
enum class SpriteDrawMode : int32_t {
  Simple = 0,
  Sliced = 1,
  Tiled = 2,
};

/// What a camera renders for, as flags.
enum class CameraType : int32_t {
  // Each kind has its own bit, so a mask can hold several: Game with SceneView is 3. An enum class
  // has no built-in | operator, so masks are built through int32_t unless an operator is defined.
  // No enumerator is 0, so a value-initialised CameraType has no name.
  Game = 1,
  SceneView = 2,
  Preview = 4,
  VR = 8,
  Reflection = 16,
};

/// Points of a camera's rendering where extra commands can run.
enum class CameraEvent : int32_t {
  // Up to 19 the points come in pairs, Before on the even number and After on the next odd one:
  // BeforeLighting is 6 and AfterLighting is 7.
  BeforeDepthTexture = 0,
  AfterDepthTexture = 1,
  BeforeDepthNormalsTexture = 2,
  AfterDepthNormalsTexture = 3,
  BeforeGBuffer = 4,
  AfterGBuffer = 5,
  BeforeLighting = 6,
  AfterLighting = 7,
  BeforeFinalPass = 8,
  AfterFinalPass = 9,
  BeforeForwardOpaque = 10,
  AfterForwardOpaque = 11,
  BeforeImageEffectsOpaque = 12,
  AfterImageEffectsOpaque = 13,
  BeforeSkybox = 14,
  AfterSkybox = 15,
  BeforeForwardAlpha = 16,
  AfterForwardAlpha = 17,
  BeforeImageEffects = 18,
  AfterImageEffects = 19,
  // Stands alone at 20 and so turns the parity round: from here Before is odd and After is even.
  // The numbers also stop being a timeline, since the reflection and halo points have greater
  // values than AfterEverything.
  AfterEverything = 20,
  BeforeReflections = 21,
  AfterReflections = 22,
  BeforeHaloAndLensFlares = 23,
  AfterHaloAndLensFlares = 24,
};

/// How a camera orders opaque objects.
enum class OpaqueSortMode : int32_t {
  Default = 0,
  FrontToBack = 1,
  NoDistanceSort = 2,
};

/// How a camera orders transparent objects.
enum class TransparencySortMode : int32_t {
  Default = 0,
  Perspective = 1,
  Orthographic = 2,
  CustomAxis = 3,
};

/// Which depth textures a camera makes, as flags.
enum class DepthTextureMode : int32_t {
  None = 0,
  // Bits, so a camera can ask for several textures: Depth with MotionVectors is 1 | 4 = 5. Test
  // for one with a mask, not with ==.
  Depth = 1,
  DepthNormals = 2,
  MotionVectors = 4,
};

/// How a camera lights what it renders.
enum class RenderingPath : int32_t {
  // Negative, so it lies outside the range 0 to 3 of the actual paths. Code that indexes by path
  // has to replace it with a real path first.
  UsePlayerSettings = -1,
  VertexLit = 0,
  Forward = 1,
  DeferredLighting = 2,
  DeferredShading = 3,
};

/// Vertex channels a canvas passes to its shaders beyond position, colour and one texture coordinate, as flags.
enum class AdditionalCanvasShaderChannels : int32_t {
  None = 0,
  // Counting starts at the second coordinate set; the first one is passed without a flag.
  // TexCoord1 with Normal and Tangent is 1 | 8 | 16 = 25.
  TexCoord1 = 1,
  TexCoord2 = 2,
  TexCoord3 = 4,
  Normal = 8,
  Tangent = 16,
};

/// What texture copies the graphics device supports, as flags.
enum class CopyTextureSupport : int32_t {
  None = 0,
  Basic = 1,
  Copy3D = 2,
  DifferentTypes = 4,
  // The two directions between textures and render textures have a bit each, so one can be
  // supported without the other. Basic with both directions is 1 | 8 | 16 = 25.
  TextureToRT = 8,
  RTToTexture = 16,
};

/// How far the graphics device supports textures whose sides are not powers of two.
enum class NPOTSupport : int32_t {
  // The values rise with the support, so a comparison such as "at least Restricted" works on the
  // numbers; a new level would have to keep that order.
  None = 0,
  Restricted = 1,
  Full = 2,
};

/// What a mesh's indices describe.
enum class MeshTopology : int32_t {
  Triangles = 0,
  // The value 1 is skipped. These are not OpenGL's primitive constants either: 4 is LineStrip here
  // but GL_TRIANGLES in GL, and 3 is Lines here but GL_LINE_STRIP there. A topology has to be
  // mapped for a draw call, not cast.
  Quads = 2,
  Lines = 3,
  LineStrip = 4,
  Points = 5,
};

/// The faces of a cube map.
enum class CubemapFace : int32_t {
  Unknown = -1,
  // From 0 to 5 the faces follow OpenGL's order, so GL_TEXTURE_CUBE_MAP_POSITIVE_X plus the value
  // is the GL target of a face; NegativeY, 3, gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y. Unknown, at
  // -1, has to be excluded before such a sum.
  PositiveX = 0,
  NegativeX = 1,
  PositiveY = 2,
  NegativeY = 3,
  PositiveZ = 4,
  NegativeZ = 5,
};

/// The colour space rendering works in.
enum class ColorSpace : int32_t {
  // Kept at -1, apart from the real spaces, so a zeroed field reads as Gamma and not as
  // uninitialised.
  Uninitialized = -1,
  Gamma = 0,
  Linear = 1,
};

/// How fog thickens with distance.
enum class FogMode : int32_t {
  // Numbering starts at 1. A zeroed field therefore holds no named mode, and a field of this type
  // needs an explicit initial value.
  Linear = 1,
  Exponential = 2,
  ExponentialSquared = 3,
};

/// Kinds of light.
enum class LightType : int32_t {
  Spot = 0,
  Directional = 1,
  Point = 2,
  Area = 3,
  // A second name for the value 3, not a kind of its own: the two compare equal, and a switch with
  // a case for both does not compile.
  Rectangle = Area,
  Disc = 4,
};

/// What shadows a light casts.
enum class LightShadows : int32_t {
  None = 0,
  Hard = 1,
  Soft = 2,
};

/// How a 2D texture is encoded as EXR, as flags.
enum class Texture2DEXRFlags : int32_t {
  None = 0,
  // One bit for the sample type and one for each compression, so a single argument carries both
  // choices: OutputAsFloat with CompressZIP is 1 | 2 = 3.
  OutputAsFloat = 1,
  CompressZIP = 2,
  CompressRLE = 4,
  CompressPIZ = 8,
};

/// How a physical camera fits its film gate to the resolution gate.
enum class CameraGateFitMode : int32_t {
  None = 0,
  Vertical = 1,
  Horizontal = 2,
  Fill = 3,
  Overscan = 4,
};

/// The eye a camera renders for.
enum class CameraMonoOrStereoscopicEye : int32_t {
  // The eyes take 0 and 1 and can index a pair of per-eye values; Mono, at 2, would fall outside
  // such a pair.
  Left = 0,
  Right = 1,
  Mono = 2,
};

// The specialisation must be declared before anything makes the compiler instantiate EnumNames for
// this enum, which is why each table stands in the same header as its enum.
template <>
struct EnumNames<RenderTextureFormat> {
  using E = RenderTextureFormat;
  // Each entry pairs value and name because position is not the value: RGB111110Float is at index
  // 21 but has the value 22. The compiler does not check the table against the enum, so a new
  // enumerator needs its line here too. As a constexpr static member it is implicitly inline from
  // C++17 on and needs no definition in a .cpp file.
  static constexpr std::pair<E, const char*> values[] = {
      {E::ARGB32, "ARGB32"},
      {E::Depth, "Depth"},
      {E::ARGBHalf, "ARGBHalf"},
      {E::Shadowmap, "Shadowmap"},
      {E::RGB565, "RGB565"},
      {E::ARGB4444, "ARGB4444"},
      {E::ARGB1555, "ARGB1555"},
      {E::Default, "Default"},
      {E::ARGB2101010, "ARGB2101010"},
      {E::DefaultHDR, "DefaultHDR"},
      {E::ARGB64, "ARGB64"},
      {E::ARGBFloat, "ARGBFloat"},
      {E::RGFloat, "RGFloat"},
      {E::RGHalf, "RGHalf"},
      {E::RFloat, "RFloat"},
      {E::RHalf, "RHalf"},
      {E::R8, "R8"},
      {E::ARGBInt, "ARGBInt"},
      {E::RGInt, "RGInt"},
      {E::RInt, "RInt"},
      {E::BGRA32, "BGRA32"},
      {E::RGB111110Float, "RGB111110Float"},
      {E::RG32, "RG32"},
      {E::RGBAUShort, "RGBAUShort"},
      {E::RG16, "RG16"},
      {E::BGRA10101010_XR, "BGRA10101010_XR"},
      {E::BGR101010_XR, "BGR101010_XR"},
      {E::R16, "R16"},
  };
};

template <>
struct EnumNames<ShadowCastingMode> {
  using E = ShadowCastingMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Off, "Off"},
      {E::On, "On"},
      {E::TwoSided, "TwoSided"},
      {E::ShadowsOnly, "ShadowsOnly"},
  };
};

template <>
struct EnumNames<LightProbeUsage> {
  using E = LightProbeUsage;
  // CustomProvided is at index 3 with the value 4, so look up by the pair's first member.
  static constexpr std::pair<E, const char*> values[] = {
      {E::Off, "Off"},
      {E::BlendProbes, "BlendProbes"},
      {E::UseProxyVolume, "UseProxyVolume"},
      {E::CustomProvided, "CustomProvided"},
  };
};

template <>
struct EnumNames<ReflectionProbeUsage> {
  using E = ReflectionProbeUsage;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Off, "Off"},
      {E::BlendProbes, "BlendProbes"},
      {E::BlendProbesAndSkybox, "BlendProbesAndSkybox"},
      {E::Simple, "Simple"},
  };
};

template <>
struct EnumNames<MotionVectorGenerationMode> {
  using E = MotionVectorGenerationMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Camera, "Camera"},
      {E::Object, "Object"},
      {E::ForceNoMotion, "ForceNoMotion"},
  };
};

template <>
struct EnumNames<SpritePackingMode> {
  using E = SpritePackingMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Tight, "Tight"},
      {E::Rectangle, "Rectangle"},
  };
};

template <>
struct EnumNames<SpritePackingRotation> {
  using E = SpritePackingRotation;
  // Five entries for values up to 15; Any is at index 4.
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::FlipHorizontal, "FlipHorizontal"},
      {E::FlipVertical, "FlipVertical"},
      {E::Rotate180, "Rotate180"},
      {E::Any, "Any"},
  };
};

template <>
struct EnumNames<SpriteMeshType> {
  using E = SpriteMeshType;
  static constexpr std::pair<E, const char*> values[] = {
      {E::FullRect, "FullRect"},
      {E::Tight, "Tight"},
  };
};

template <>
struct EnumNames<SpriteDrawMode> {
  using E = SpriteDrawMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Simple, "Simple"},
      {E::Sliced, "Sliced"},
      {E::Tiled, "Tiled"},
  };
};

template <>
struct EnumNames<CameraType> {
  using E = CameraType;
  // Names single bits only. A mask such as 3 equals no entry, so writing it as text means testing
  // each bit in turn.
  static constexpr std::pair<E, const char*> values[] = {
      {E::Game, "Game"},
      {E::SceneView, "SceneView"},
      {E::Preview, "Preview"},
      {E::VR, "VR"},
      {E::Reflection, "Reflection"},
  };
};

template <>
struct EnumNames<CameraEvent> {
  using E = CameraEvent;
  // Here index and value agree from 0 to 24, as the enum has no gaps; a search by value still
  // holds if one appears.
  static constexpr std::pair<E, const char*> values[] = {
      {E::BeforeDepthTexture, "BeforeDepthTexture"},
      {E::AfterDepthTexture, "AfterDepthTexture"},
      {E::BeforeDepthNormalsTexture, "BeforeDepthNormalsTexture"},
      {E::AfterDepthNormalsTexture, "AfterDepthNormalsTexture"},
      {E::BeforeGBuffer, "BeforeGBuffer"},
      {E::AfterGBuffer, "AfterGBuffer"},
      {E::BeforeLighting, "BeforeLighting"},
      {E::AfterLighting, "AfterLighting"},
      {E::BeforeFinalPass, "BeforeFinalPass"},
      {E::AfterFinalPass, "AfterFinalPass"},
      {E::BeforeForwardOpaque, "BeforeForwardOpaque"},
      {E::AfterForwardOpaque, "AfterForwardOpaque"},
      {E::BeforeImageEffectsOpaque, "BeforeImageEffectsOpaque"},
      {E::AfterImageEffectsOpaque, "AfterImageEffectsOpaque"},
      {E::BeforeSkybox, "BeforeSkybox"},
      {E::AfterSkybox, "AfterSkybox"},
      {E::BeforeForwardAlpha, "BeforeForwardAlpha"},
      {E::AfterForwardAlpha, "AfterForwardAlpha"},
      {E::BeforeImageEffects, "BeforeImageEffects"},
      {E::AfterImageEffects, "AfterImageEffects"},
      {E::AfterEverything, "AfterEverything"},
      {E::BeforeReflections, "BeforeReflections"},
      {E::AfterReflections, "AfterReflections"},
      {E::BeforeHaloAndLensFlares, "BeforeHaloAndLensFlares"},
      {E::AfterHaloAndLensFlares, "AfterHaloAndLensFlares"},
  };
};

template <>
struct EnumNames<OpaqueSortMode> {
  using E = OpaqueSortMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Default, "Default"},
      {E::FrontToBack, "FrontToBack"},
      {E::NoDistanceSort, "NoDistanceSort"},
  };
};

template <>
struct EnumNames<TransparencySortMode> {
  using E = TransparencySortMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Default, "Default"},
      {E::Perspective, "Perspective"},
      {E::Orthographic, "Orthographic"},
      {E::CustomAxis, "CustomAxis"},
  };
};

template <>
struct EnumNames<DepthTextureMode> {
  using E = DepthTextureMode;
  // None is an entry of its own because 0 has no bit to test: text for a mask has to handle it
  // before looping over the flags.
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::Depth, "Depth"},
      {E::DepthNormals, "DepthNormals"},
      {E::MotionVectors, "MotionVectors"},
  };
};

template <>
struct EnumNames<RenderingPath> {
  using E = RenderingPath;
  // Starts with the value -1, so each index is one more than its value: Forward is 1 at index 2.
  static constexpr std::pair<E, const char*> values[] = {
      {E::UsePlayerSettings, "UsePlayerSettings"},
      {E::VertexLit, "VertexLit"},
      {E::Forward, "Forward"},
      {E::DeferredLighting, "DeferredLighting"},
      {E::DeferredShading, "DeferredShading"},
  };
};

template <>
struct EnumNames<AdditionalCanvasShaderChannels> {
  using E = AdditionalCanvasShaderChannels;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::TexCoord1, "TexCoord1"},
      {E::TexCoord2, "TexCoord2"},
      {E::TexCoord3, "TexCoord3"},
      {E::Normal, "Normal"},
      {E::Tangent, "Tangent"},
  };
};

template <>
struct EnumNames<CopyTextureSupport> {
  using E = CopyTextureSupport;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::Basic, "Basic"},
      {E::Copy3D, "Copy3D"},
      {E::DifferentTypes, "DifferentTypes"},
      {E::TextureToRT, "TextureToRT"},
      {E::RTToTexture, "RTToTexture"},
  };
};

template <>
struct EnumNames<NPOTSupport> {
  using E = NPOTSupport;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::Restricted, "Restricted"},
      {E::Full, "Full"},
  };
};

template <>
struct EnumNames<MeshTopology> {
  using E = MeshTopology;
  // After Triangles each index is one less than its value, because 1 is skipped: Points is 5 at
  // index 4.
  static constexpr std::pair<E, const char*> values[] = {
      {E::Triangles, "Triangles"},
      {E::Quads, "Quads"},
      {E::Lines, "Lines"},
      {E::LineStrip, "LineStrip"},
      {E::Points, "Points"},
  };
};

template <>
struct EnumNames<CubemapFace> {
  using E = CubemapFace;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Unknown, "Unknown"},
      {E::PositiveX, "PositiveX"},
      {E::NegativeX, "NegativeX"},
      {E::PositiveY, "PositiveY"},
      {E::NegativeY, "NegativeY"},
      {E::PositiveZ, "PositiveZ"},
      {E::NegativeZ, "NegativeZ"},
  };
};

template <>
struct EnumNames<ColorSpace> {
  using E = ColorSpace;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Uninitialized, "Uninitialized"},
      {E::Gamma, "Gamma"},
      {E::Linear, "Linear"},
  };
};

template <>
struct EnumNames<FogMode> {
  using E = FogMode;
  // FogMode has no 0, so Linear is 1 at index 0.
  static constexpr std::pair<E, const char*> values[] = {
      {E::Linear, "Linear"},
      {E::Exponential, "Exponential"},
      {E::ExponentialSquared, "ExponentialSquared"},
  };
};

template <>
struct EnumNames<LightType> {
  using E = LightType;
  // Six entries for five values: Area and Rectangle are both 3. Either name leads to the same
  // value, but a search by value from the front stops at "Area", so the order of these two decides
  // which name is given back.
  static constexpr std::pair<E, const char*> values[] = {
      {E::Spot, "Spot"},
      {E::Directional, "Directional"},
      {E::Point, "Point"},
      {E::Area, "Area"},
      {E::Rectangle, "Rectangle"},
      {E::Disc, "Disc"},
  };
};

template <>
struct EnumNames<LightShadows> {
  using E = LightShadows;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::Hard, "Hard"},
      {E::Soft, "Soft"},
  };
};

template <>
struct EnumNames<Texture2DEXRFlags> {
  using E = Texture2DEXRFlags;
  // A combined value such as 3 has no entry here; only None and the single flags do.
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::OutputAsFloat, "OutputAsFloat"},
      {E::CompressZIP, "CompressZIP"},
      {E::CompressRLE, "CompressRLE"},
      {E::CompressPIZ, "CompressPIZ"},
  };
};

template <>
struct EnumNames<CameraGateFitMode> {
  using E = CameraGateFitMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::Vertical, "Vertical"},
      {E::Horizontal, "Horizontal"},
      {E::Fill, "Fill"},
      {E::Overscan, "Overscan"},
  };
};

template <>
struct EnumNames<CameraMonoOrStereoscopicEye> {
  using E = CameraMonoOrStereoscopicEye;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Left, "Left"},
      {E::Right, "Right"},
      {E::Mono, "Mono"},
  };
};

}  // namespace velmar
