// FieldContext: what field readers, writers and copiers need beyond the value
// itself — turning references into objects and back. Building a template,
// writing a live tree and copying one each supply their own.
//
// A reference in JSON is one of:
//   null                                       no object
//   {"id": "ok"}                               the object or component whose node carries "id": "ok"
//   {"path": "Panel/Ok"}                       an object by the names from the template's root ("" is
//                                              the root itself); in a scene the first name is a root's
//   {"path": "Panel/Ok", "component": "Image"} that object's first component of that type (also with "id")
//   {"asset": "assets/…/ok.png", "bundle": "ui/common.ab"}
//                                              an object of an asset bundle, found by the host's resolver
//                                              (AssetReferences); "bundle" may be left out
// A field of a component type given a scene object takes that object's first
// component of the field's type; a scene object field given a component takes
// the component's scene object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  /// Resolves a reference that is not null to an object that is `type` or
  /// derives from it. False with `error` set when it cannot; an asset that
  /// cannot be found is not an error (it reads as null, with a warning).
  virtual bool ResolveReference(const nlohmann::json& reference, const Type& type, Ref<VelmarObject>& out) = 0;

  /// Why the last read failed; readers set it when they return false.
  std::string error;
};

class FieldWriteContext {
 public:
  virtual ~FieldWriteContext() = default;
  /// The JSON reference to `target` (alive), or null when it cannot be
  /// written (an object outside the tree that is no asset).
  virtual nlohmann::json WriteReference(const VelmarObject& target) = 0;
};

class FieldCopyContext {
 public:
  virtual ~FieldCopyContext() = default;
  /// The copy of `original` when it belongs to the tree being copied, else `original` itself.
  [[nodiscard]] virtual VelmarObject* Remap(VelmarObject* original) = 0;
};

}  // namespace velmar
