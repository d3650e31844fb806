// Template: the engine's prefab, a tree of scene objects with their components
// and serialized fields, kept as parsed JSON (TemplateNode.h gives the format).
// Decoding only parses and shape-checks, so it may run on an I/O worker; the
// scene layer builds objects from it on the main thread (Instantiate).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/TemplateNode.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

class Template final : public VelmarObject {
  VELMAR_OBJECT(Template, VelmarObject)

 public:
  Template() = default;
  explicit Template(TemplateNode root) : root_(std::move(root)) {}

  /// Parses a template document (one object node). Null with `error` when the
  /// JSON is malformed, is a scene document, or breaks the node format.
  [[nodiscard]] static Ref<Template> Parse(std::span<const uint8_t> json, std::string* error = nullptr);
  [[nodiscard]] static Ref<Template> Parse(std::string_view json, std::string* error = nullptr);

  /// The root node. Valid while the template lives; emptied when it is destroyed.
  [[nodiscard]] const TemplateNode& root() const noexcept { return root_; }

  /// Ends a mold when its template is destroyed (the scene layer's destroy-now).
  using MoldEnd = void (*)(VelmarObject* mold);
  /// The object tree the scene layer built of this template (velmar::TemplateMold), or null before
  /// it was asked for. Kept here so that it lives exactly as long as the template. Main thread.
  [[nodiscard]] VelmarObject* mold() const noexcept { return mold_.Get(); }
  /// Keeps `mold` as this template's tree; `end` runs on it when the template is destroyed.
  void SetMold(Ref<VelmarObject> mold, MoldEnd end) const {
    mold_ = std::move(mold);
    moldEnd_ = end;
  }

 protected:
  void OnDestroyed() override;

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  TemplateNode root_;
  // Made on demand by the scene layer from a const template: a cache of the tree root_ describes.
  mutable Ref<VelmarObject> mold_;
  mutable MoldEnd moldEnd_ = nullptr;
};

}  // namespace velmar
