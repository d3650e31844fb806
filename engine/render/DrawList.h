// DrawList: the triangles of one camera pass, gathered on the CPU and drawn with one buffer upload and one
// draw call per run of equal state (material, texture, clipping rectangle, stencil state). Renderers and
// canvases append in drawing order; consecutive triangles of the same state join the same draw.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace velmar {

class Material;
class Texture;
struct BuiltinShader;

/// One vertex as the shaders take it (32 bytes).
struct DrawVertex {
  float x, y, z;  ///< world space
  Color32 color;
  float u, v;
  float clipX, clipY;  ///< position in the clipping plane (a canvas's local xy)
};

/// How a draw uses the stencil buffer (UI masks).
enum class StencilMode : uint8_t {
  Off,   ///< no test
  Test,  ///< draw where stencil == ref
  Push,  ///< draw where stencil == ref, and increment there (a mask's shape)
  Pop,   ///< where stencil == ref, decrement (undoing a mask's shape); colour untouched
};

struct DrawState {
  const BuiltinShader* shader = nullptr;
  const Material* material = nullptr;
  Texture* mainTexture = nullptr;  ///< overrides the material's "_MainTex" when set (sprites, images)
  bool clip = false;
  float clipRect[4] = {0, 0, 0, 0};  ///< xMin, yMin, xMax, yMax
  StencilMode stencil = StencilMode::Off;
  uint8_t stencilRef = 0;
  bool colorWrite = true;

  /// Compared for every renderer and element drawn (a run continues while it holds), so kept inline.
  [[nodiscard]] bool operator==(const DrawState& o) const noexcept {
    return mainTexture == o.mainTexture && material == o.material && shader == o.shader && clip == o.clip &&
           stencil == o.stencil && stencilRef == o.stencilRef && colorWrite == o.colorWrite &&
           (!clip || std::memcmp(clipRect, o.clipRect, sizeof clipRect) == 0);
  }
};

class DrawList {
 public:
  void Clear() noexcept;
  /// Starts (or continues) a run of `state`; the vertices appended next are indexed from `BaseVertex()`.
  void SetState(const DrawState& state);
  /// Index of the next vertex appended.
  [[nodiscard]] uint32_t BaseVertex() const noexcept { return static_cast<uint32_t>(vertices_.size()); }
  void AddVertex(const DrawVertex& v) { vertices_.push_back(v); }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.push_back(a), indices_.push_back(b), indices_.push_back(c);
    commands_.back().count += 3;
  }
  /// Appends the quad `v` (two triangles, 0-1-2 and 2-3-0): what sprites and glyphs are made of.
  void AddQuad(const DrawVertex (&v)[4]) {
    const uint32_t b = BaseVertex();
    for (const DrawVertex& x : v) vertices_.push_back(x);
    for (uint32_t i : {b, b + 1, b + 2, b + 2, b + 3, b}) indices_.push_back(i);
    commands_.back().count += 6;
  }
  /// Reserves room for `vertices` more vertices and `indices` more indices.
  void Reserve(size_t vertices, size_t indices);

  /// Where the camera of this pass stands and how it is turned: what camera-facing quads (particles) face.
  void SetView(Vector3 position, Quaternion rotation) noexcept { viewPosition_ = position, viewRotation_ = rotation; }
  [[nodiscard]] Vector3 viewPosition() const noexcept { return viewPosition_; }
  [[nodiscard]] Quaternion viewRotation() const noexcept { return viewRotation_; }

  /// Uploads everything once and issues the draws, with `viewProjection` for every program. Needs a device.
  void Submit(const Matrix4x4& viewProjection);

  [[nodiscard]] size_t drawCount() const noexcept;
  [[nodiscard]] size_t vertexCount() const noexcept { return vertices_.size(); }

  /// Frees the GL buffers (the device is closing).
  static void ReleaseBuffers() noexcept;

 private:
  struct Command {
    DrawState state;
    uint32_t first = 0;
    uint32_t count = 0;
  };
  std::vector<DrawVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  Vector3 viewPosition_{};
  Quaternion viewRotation_{};
};

}  // namespace velmar
