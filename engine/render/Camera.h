// Camera: a view into the world, projected onto its part of the screen (or of its target texture). Used for
// picking (screen point to ray), for placing screen-space canvases and for drawing: enabled cameras draw in
// depth order, each clearing what its clear flags say and drawing the renderers whose layer its culling
// mask holds (FrameRenderer).
//
// Screen points are pixels with the origin at the bottom-left of the screen, y up (see Screen). A screen
// point's z is the distance in world units in front of the camera, along its forward (+z) axis.
#pragma once

#include <functional>
#include <vector>
#include "engine/assets/RenderTexture.h"
#include "engine/core/Color.h"

#include "engine/core/Matrix4x4.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/Behaviour.h"

namespace velmar {

class FieldTable;

/// What a camera clears before it draws. The numbers are fixed (scripts and templates use them); there is
/// no sky box, so Skybox clears to the background colour like SolidColor.
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Color = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
  VELMAR_OBJECT(Camera, Behaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// Orthographic (parallel) projection instead of perspective.
  [[nodiscard]] bool orthographic() const noexcept { return orthographic_; }
  void SetOrthographic(bool on) noexcept { orthographic_ = on; }
  /// Half the height of the orthographic view, in world units.
  [[nodiscard]] float orthographicSize() const noexcept { return orthographicSize_; }
  void SetOrthographicSize(float size) noexcept { orthographicSize_ = size; }
  /// Vertical field of view of the perspective projection, in degrees.
  [[nodiscard]] float fieldOfView() const noexcept { return fieldOfView_; }
  void SetFieldOfView(float degrees) noexcept { fieldOfView_ = degrees; }
  /// Distances of the clipping planes in front of the camera, in world units.
  [[nodiscard]] float nearClipPlane() const noexcept { return near_; }
  void SetNearClipPlane(float d) noexcept { near_ = d; }
  [[nodiscard]] float farClipPlane() const noexcept { return far_; }
  void SetFarClipPlane(float d) noexcept { far_ = d; }
  /// Draw order among cameras: higher draws later (on top).
  [[nodiscard]] float depth() const noexcept { return depth_; }
  void SetDepth(float d) noexcept { depth_ = d; }
  [[nodiscard]] Color backgroundColor() const noexcept { return backgroundColor_; }
  void SetBackgroundColor(Color c) noexcept { backgroundColor_ = c; }
  [[nodiscard]] int32_t cullingMask() const noexcept { return cullingMask_; }
  void SetCullingMask(int32_t mask) noexcept { cullingMask_ = mask; }
  [[nodiscard]] CameraClearFlags clearFlags() const noexcept { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) noexcept { clearFlags_ = f; }
  /// Draw into this texture instead of the screen (null: the screen). Held strongly.
  [[nodiscard]] RenderTexture* targetTexture() const noexcept;
  void SetTargetTexture(Ref<RenderTexture> t);
  ~Camera() override;
  /// Size in pixels of what the camera draws to: its target texture, else the screen.
  [[nodiscard]] int32_t targetWidth() const noexcept;
  [[nodiscard]] int32_t targetHeight() const noexcept;

  /// Enabled cameras on active objects, in the order they were attached. Borrowed pointers, valid until
  /// objects are next added or destroyed.
  [[nodiscard]] static std::vector<Camera*> allCameras();
  [[nodiscard]] static int32_t allCamerasCount() { return static_cast<int32_t>(allCameras().size()); }

  /// Part of the screen the camera draws to, in normalised coordinates (0 … 1 each way).
  [[nodiscard]] Rect rect() const noexcept { return rect_; }
  void SetRect(Rect normalized) noexcept { rect_ = normalized; }
  /// The same in pixels of the current Screen size.
  [[nodiscard]] Rect pixelRect() const noexcept;
  [[nodiscard]] int32_t pixelWidth() const noexcept;
  [[nodiscard]] int32_t pixelHeight() const noexcept;
  /// Width over height of the pixel rect (1 for an empty rect).
  [[nodiscard]] float aspect() const noexcept;

  /// World point to screen pixels; z is the distance in front of the camera (negative: behind it).
  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const noexcept;
  /// Screen pixels plus distance in front of the camera (z) to a world point.
  [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const noexcept;
  /// World point to viewport coordinates: (0, 0) bottom-left and (1, 1) top-right of the camera's rect.
  [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const noexcept;
  [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const noexcept;
  [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const noexcept;
  [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const noexcept;
  /// Ray from the near plane through a screen point (its z is ignored), pointing away from the camera.
  [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const noexcept;

  /// World to camera space, camera space looking down -z (OpenGL convention, as projectionMatrix expects).
  [[nodiscard]] Matrix4x4 worldToCameraMatrix() const noexcept;
  [[nodiscard]] Matrix4x4 projectionMatrix() const noexcept;

  /// The first enabled camera on an active object tagged "MainCamera", or null.
  [[nodiscard]] static Camera* main();

  /// Called with each camera as its frame begins (before it culls), right before it draws, and after it
  /// drew (its image effects included); scripts set them (Camera.onPreCull, onPreRender, onPostRender).
  using CameraCallback = std::function<void(Camera*)>;
  static inline CameraCallback onPreCull;
  static inline CameraCallback onPreRender;
  static inline CameraCallback onPostRender;

 protected:
  void OnAttached() override;
  void OnBeforeDestroy() override;

 private:
  // Camera space here: x right, y up, z forward (distance in front of the camera).
  [[nodiscard]] Vector3 ToCameraSpace(Vector3 world) const noexcept;
  [[nodiscard]] Vector3 FromCameraSpace(Vector3 local) const noexcept;
  /// Half extents of the view at distance `z` in front of the camera.
  [[nodiscard]] Vector2 HalfExtentsAt(float z) const noexcept;

  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 0.0f};
  int32_t cullingMask_ = -1;
  Rect rect_{0, 0, 1, 1};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Ref<RenderTexture> target_;
  bool registered_ = false;
};

}  // namespace velmar
