/*
 * Keeps two process-wide lists, the sorting layer names and the attached renderers, and turns
 * meshes into world-space vertices and triangles in a DrawList. A renderer enters the registry in
 * OnAttached and leaves it through Unregister, and all() hands the list out without gaps.
 * DrawMesh, Blends and material() get their materials from EffectiveMaterial, so a renderer with
 * nothing set still has a default to draw with. Derived renderers supply the mesh and the name of
 * the default shader.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <map>

#include "engine/assets/Mesh.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

namespace {

// A layer's id is its index here. "Default" must stay at 0, because an unknown name also resolves
// to 0.
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}

// Renderers in the order they were attached. Removal leaves a hole (null) so that it costs O(1) with
// thousands of renderers; all() squeezes the holes out.
struct RendererRegistry {
  // For a registered renderer p, list[p->slot_] == p; holes counts the null entries.
  std::vector<Renderer*> list;
  size_t holes = 0;
};

RendererRegistry& Registry() {
  static RendererRegistry r;
  return r;
}

}  // namespace

// {"Back", "Default", "Front"} gives Default 0, Back 1, Front 2. Renderers store only the id, so
// after a change of layers a stored id means whatever name now has that position.
void SortingLayer::SetLayers(const std::vector<std::string>& names) {
  Layers().assign(1, "Default");
  for (const std::string& n : names) {
    if (n != "Default") Layers().push_back(n);
  }
}

int32_t SortingLayer::GetLayerValueFromName(const std::string& name) {
  const auto& l = Layers();
  auto it = std::find(l.begin(), l.end(), name);
  return it == l.end() ? 0 : static_cast<int32_t>(it - l.begin());
}

std::string SortingLayer::IDToName(int32_t id) {
  const auto& l = Layers();
  // The sign is tested before the cast, which would turn a negative id into a huge index. Ids out
  // of range give an empty string.
  return id >= 0 && static_cast<size_t>(id) < l.size() ? l[static_cast<size_t>(id)] : std::string();
}

const std::vector<std::string>& SortingLayer::layers() noexcept { return Layers(); }

Renderer::~Renderer() { Unregister(); }

void Renderer::OnAttached() {
  // A second entry for the same renderer would be left behind on removal, since slot_ remembers
  // only one.
  if (registered_) return;
  slot_ = Registry().list.size();
  Registry().list.push_back(this);
  registered_ = true;
}

void Renderer::OnBeforeDestroy() { Unregister(); }

void Renderer::Unregister() noexcept {
  // OnBeforeDestroy and the destructor both come here; the flag makes the second call do nothing.
  if (!registered_) return;
  RendererRegistry& r = Registry();
  r.list[slot_] = nullptr;
  ++r.holes;
  registered_ = false;
}

// Compacts in place: [A, null, B, C] becomes [A, B, C], with B's slot going from 2 to 1. The write
// position never passes the read position, so no unread entry is overwritten. The result is the
// registry's own vector, so attaching a renderer while iterating over it can invalidate the
// iteration.
const std::vector<Renderer*>& Renderer::all() noexcept {
  RendererRegistry& r = Registry();
  if (r.holes > 0) {
    size_t out = 0;
    for (Renderer* p : r.list) {
      if (!p) continue;
      // The slot must move with the pointer, or a later Unregister would clear another renderer's
      // entry.
      p->slot_ = out;
      r.list[out++] = p;
    }
    r.list.resize(out);
    r.holes = 0;
  }
  return r.list;
}

bool Renderer::isVisible() const noexcept {
  return enabled_ && !IsDestroyed() && sceneObject() && sceneObject()->activeInHierarchy();
}

void Renderer::SetSharedMaterial(Ref<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
  } else {
    materials_[0] = std::move(m);
  }
  // Slot 0 now holds a shared material, so the next material() call has to clone again.
  ownsFirst_ = false;
}

Ref<Material> Renderer::material() {
  if (!ownsFirst_) {
    // Clones the default when no live material is set. The clone is then stored in slot 0, so
    // sharedMaterial() returns it too and drawing picks it up.
    Ref<Material> copy = EffectiveMaterial().Clone();
    if (materials_.empty()) {
      materials_.push_back(copy);
    } else {
      materials_[0] = copy;
    }
    ownsFirst_ = true;
  }
  return materials_[0];
}

// Tries the material at index, then the cached default_, then the table of defaults by shader
// name. A missing index and a dead material are treated alike.
Material& Renderer::EffectiveMaterial(size_t index) {
  if (index < materials_.size() && materials_[index].IsAlive()) return *materials_[index];
  if (default_.IsAlive()) return *default_;
  // One default material per shader, shared by every renderer without one, so that they batch.
  static std::map<std::string, Ref<Material>, std::less<>> defaults;
  const char* name = defaultShaderName();
  auto it = defaults.find(name);
  if (it == defaults.end() || !it->second.IsAlive()) {
    // insert_or_assign also replaces an entry whose material has died; a plain insert would keep
    // the dead one.
    it = defaults.insert_or_assign(name, MakeRef<Material>(Shader::Find(name))).first;
  }
  default_ = it->second;
  return *default_;
}

bool Renderer::Blends() {
  // Counts at least one, so a renderer without materials is judged by its default, as DrawMesh
  // does.
  const size_t n = std::max<size_t>(materials_.size(), 1);
  for (size_t i = 0; i < n; ++i) {
    if (BuiltinShaders::Resolve(EffectiveMaterial(i).shaderName()).blend) return true;
  }
  return false;
}

Bounds Renderer::bounds() const {
  Transform* t = transform();
  if (!t) return {};
  Bounds local;
  if (!GetLocalBounds(local)) return Bounds(t->position(), Vector3{});
  const Matrix4x4 m = t->localToWorldMatrix();
  const Vector3 lo = local.min(), hi = local.max();
  Bounds world(m.MultiplyPoint3x4(lo), Vector3{});
  for (int i = 1; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. Corner 0 already
    // seeded the box. All eight are needed because under rotation any of them can be the
    // outermost.
    world.Encapsulate(m.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  }
  return world;
}

bool Renderer::MeshBounds(const Mesh* mesh, Bounds& out) {
  if (!mesh || mesh->IsDestroyed() || mesh->vertices().empty()) return false;
  const std::vector<Vector3>& v = mesh->vertices();
  // Starting at the first vertex keeps the origin out of the box unless the mesh reaches it. On
  // false, out is left untouched.
  out = Bounds(v[0], Vector3{});
  for (const Vector3& p : v) out.Encapsulate(p);
  return true;
}

void Renderer::DeclareFields(FieldTable& t) {
  t.Add("enabled", &Renderer::enabled, &Renderer::SetEnabled);
  t.Add("sortingLayerID", &Renderer::sortingLayerID, &Renderer::SetSortingLayerID);
  t.Add("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder);
}

void Renderer::DrawMesh(DrawList& list, const Mesh& mesh) {
  // The vertices once; then submesh i with material i. Submeshes beyond the materials draw nothing; more
  // materials than submeshes draw the last submesh again with each of the others (as passes over it).
  const size_t materials = std::max<size_t>(materials_.size(), 1);
  const size_t submeshes = static_cast<size_t>(mesh.subMeshCount());
  const Matrix4x4 world = transform()->localToWorldMatrix();
  DrawState state;
  state.shader = &BuiltinShaders::Resolve(EffectiveMaterial(0).shaderName());
  state.material = &EffectiveMaterial(0);
  list.SetState(state);  // the vertices belong to the first run
  // Mesh indices count from 0, so each is shifted by the list's base: with base 100, triangle 0,
  // 1, 2 becomes 100, 101, 102. It must be read before the vertices are added.
  const uint32_t base = list.BaseVertex();
  const auto& verts = mesh.vertices();
  const auto& colors = mesh.colors32();
  const auto& uvs = mesh.uv();
  list.Reserve(verts.size(), mesh.triangles().size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vector3 p = world.MultiplyPoint3x4(verts[i]);
    // Without colours vertices are white, and without uvs they get (0, 0). Arrays that are not
    // empty are read at every vertex index, so they must be as long as the vertices.
    const Color32 c = colors.empty() ? Color32{255, 255, 255, 255} : colors[i];
    const Vector2 uv = uvs.empty() ? Vector2{} : uvs[i];
    list.AddVertex({p.x, p.y, p.z, c, uv.x, uv.y, 0, 0});
  }
  const auto& tris = mesh.triangles();
  for (size_t m = 0; m < materials; ++m) {
    // With 2 submeshes and 3 materials, the passes draw submeshes 0, 1 and 1.
    const size_t sub = std::min(m, submeshes - 1);
    Material& material = EffectiveMaterial(m);
    state.shader = &BuiltinShaders::Resolve(material.shaderName());
    state.material = &material;
    list.SetState(state);
    const auto [first, count] = mesh.SubMeshRange(static_cast<int32_t>(sub));
    // Stops before an incomplete triangle: a range of 7 indices gives two triangles and the last
    // index is ignored.
    for (size_t i = first; i + 2 < first + count; i += 3) {
      list.AddTriangle(base + static_cast<uint32_t>(tris[i]), base + static_cast<uint32_t>(tris[i + 1]),
                       base + static_cast<uint32_t>(tris[i + 2]));
    }
  }
}

// Needs no renderer, so the caller supplies matrix and material and there is no fallback to a
// default. The draw state holds the address of m, not a copy.
void Renderer::AppendMesh(DrawList& list, const Mesh& mesh, const Matrix4x4& world, const Material& m) {
  // One material over the whole mesh, every submesh: a ghost of the whole pose.
  DrawState state;
  state.shader = &BuiltinShaders::Resolve(m.shaderName());
  state.material = &m;
  list.SetState(state);
  const uint32_t base = list.BaseVertex();
  const auto& verts = mesh.vertices();
  const auto& colors = mesh.colors32();
  const auto& uvs = mesh.uv();
  const auto& tris = mesh.triangles();
  list.Reserve(verts.size(), tris.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vector3 p = world.MultiplyPoint3x4(verts[i]);
    const Color32 c = colors.empty() ? Color32{255, 255, 255, 255} : colors[i];
    const Vector2 uv = uvs.empty() ? Vector2{} : uvs[i];
    list.AddVertex({p.x, p.y, p.z, c, uv.x, uv.y, 0, 0});
  }
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    list.AddTriangle(base + static_cast<uint32_t>(tris[i]), base + static_cast<uint32_t>(tris[i + 1]),
                     base + static_cast<uint32_t>(tris[i + 2]));
  }
}

}  // namespace velmar
