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

 protected:
  void OnDestroyed() override { root_ = TemplateNode{}; }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  TemplateNode root_;
};

}  // namespace velmar
