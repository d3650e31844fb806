#include "engine/particles/ParticleRenderer.h"

#include <algorithm>
#include <numbers>
#include <numeric>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/particles/ParticleFieldCodecs.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Transform.h"

namespace velmar {

void ParticleRenderer::DeclareFields(FieldTable& t) {
  t.Add("renderMode", &ParticleRenderer::renderMode, &ParticleRenderer::SetRenderMode);
  t.Add("sortMode", &ParticleRenderer::sortMode, &ParticleRenderer::SetSortMode);
}

void ParticleRenderer::Draw(DrawList& list) {
  auto* system = GetComponent<ParticleSystem>();
  if (!system || renderMode_ == ParticleSystemRenderMode::None) return;
  const std::vector<Particle>& ps = system->particles();
  if (ps.empty()) return;
  Transform* tr = transform();
  const bool world = system->main().simulationSpace == ParticleSystemSimulationSpace::World;
  // Local particles live in the object's frame without its scale: the scaling mode already scaled them.
  const Matrix4x4 frame = world ? Matrix4x4::identity() : Matrix4x4::TRS(tr->position(), tr->rotation(), {1, 1, 1});

  static std::vector<uint32_t> order;  // kept: thousands of particles a frame need no new list each time
  order.resize(ps.size());
  std::iota(order.begin(), order.end(), 0u);
  const Vector3 eye = list.viewPosition();
  switch (sortMode_) {
    case ParticleSystemSortMode::None:
    case ParticleSystemSortMode::OldestInFront:
      // Oldest first in the list; in front means drawn last.
      if (sortMode_ == ParticleSystemSortMode::OldestInFront) std::reverse(order.begin(), order.end());
      break;
    case ParticleSystemSortMode::YoungestInFront:
      break;
    case ParticleSystemSortMode::Distance: {
      std::vector<float> d(ps.size());
      for (size_t i = 0; i < ps.size(); ++i) d[i] = (frame.MultiplyPoint3x4(ps[i].position) - eye).sqrMagnitude();
      std::stable_sort(order.begin(), order.end(), [&d](uint32_t a, uint32_t b) { return d[a] > d[b]; });
      break;
    }
  }

  Material& m = EffectiveMaterial();
  DrawState state;
  state.shader = &BuiltinShaders::Resolve(m.shaderName());
  state.material = &m;
  list.SetState(state);
  list.Reserve(ps.size() * 4, ps.size() * 6);

  const Quaternion view = list.viewRotation();
  Vector3 right = view * Vector3::right(), up = view * Vector3::up();
  if (renderMode_ == ParticleSystemRenderMode::HorizontalBillboard) {
    right = Vector3::right(), up = Vector3::forward();
  } else if (renderMode_ == ParticleSystemRenderMode::VerticalBillboard) {
    right = Vector3{right.x, 0, right.z};
    right = right.sqrMagnitude() > 1e-8f ? right.normalized() : Vector3::right();
    up = Vector3::up();
  }
  const Vector3 normal = Vector3::Cross(right, up);
  const bool faces = renderMode_ != ParticleSystemRenderMode::HorizontalBillboard &&
                     renderMode_ != ParticleSystemRenderMode::VerticalBillboard;
  const ParticleSystem::LifetimeModule& life = system->overLifetime();
  constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;

  for (uint32_t i : order) {
    const Particle& p = ps[i];
    float alphaK = 1, sizeK = 1;
    if (life.enabled && p.startLifetime > 0) {
      const float t = std::clamp(p.age() / p.startLifetime, 0.0f, 1.0f);
      alphaK = 1 + (life.endAlpha - 1) * t;
      sizeK = 1 + (life.endSize - 1) * t;
    }
    const float hx = p.startSize3D.x * sizeK * 0.5f, hy = p.startSize3D.y * sizeK * 0.5f;
    // Turned in the quad's own plane: all three axes (in the camera's frame) for camera-facing quads with a
    // rotation of their own per axis, else about the quad's normal by the z rotation.
    Vector3 ax, ay;
    if (faces && (p.rotation3D.x != 0 || p.rotation3D.y != 0)) {
      const Quaternion q = view * Quaternion::Euler(p.rotation3D * kDeg);
      ax = q * Vector3::right(), ay = q * Vector3::up();
    } else if (renderMode_ == ParticleSystemRenderMode::HorizontalBillboard) {
      // Lying on the ground, a quad can only turn about the world's up axis: its y rotation (a heading) and
      // its z rotation both turn it there.
      const Quaternion q = Quaternion::AngleAxis((p.rotation3D.y + p.rotation3D.z) * kDeg, Vector3::up());
      ax = q * right, ay = q * up;
    } else {
      const Quaternion q = Quaternion::AngleAxis(-p.rotation3D.z * kDeg, normal);
      ax = q * right, ay = q * up;
    }
    Color c = p.startColor;
    c.a *= alphaK;
    const Color32 c32 = Color32::FromColor(c);
    const Vector3 centre = frame.MultiplyPoint3x4(p.position);
    const uint32_t base = list.BaseVertex();
    auto vert = [&](float sx, float sy, float u, float v) {
      const Vector3 q = centre + ax * (sx * hx) + ay * (sy * hy);
      list.AddVertex({q.x, q.y, q.z, c32, u, v, 0, 0});
    };
    vert(-1, -1, 0, 0);
    vert(-1, 1, 0, 1);
    vert(1, 1, 1, 1);
    vert(1, -1, 1, 0);
    list.AddTriangle(base, base + 1, base + 2);
    list.AddTriangle(base + 2, base + 3, base);
  }
}

}  // namespace velmar
