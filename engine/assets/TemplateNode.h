// TemplateNode: one scene object of a template or scene document, as parsed
// from JSON and not yet built. The parse checks the document's shape only;
// what the names mean (component types, their fields, references) is checked
// when the scene layer builds objects from it on the main thread.
//
// Document forms (UTF-8 JSON):
//   template: one object node          {"name": "Box", ...}
//   scene:    {"roots": [node, node, …]}
// Object node:
//   "name"        string, required
//   "id"          string, optional; unique in the document, the target of {"id": …} references
//   "transform"   object, optional: the transform's fields, and "kind" (a Transform subclass such as
//                 "RectFrame"; plain "Transform" when absent)
//   "components"  array, optional, of {"type": runtime type name, "id": optional, "fields": {…} optional}
//   "children"    array, optional, of object nodes
//   any other member is a field of the scene object itself ("active", "layer", "tag", …).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar {

struct TemplateComponent {
  std::string type;       // runtime type name, as Type::Find takes it
  std::string id;         // empty when the component has none
  nlohmann::json fields;  // always a JSON object (empty when none were given)
};

struct TemplateNode {
  std::string name;
  std::string id;             // empty when the node has none
  nlohmann::json fields;      // the scene object's own fields (name included); a JSON object
  std::string transformKind;  // empty for a plain Transform
  nlohmann::json transform;   // the transform's fields without "kind"; a JSON object
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

/// A parsed document: one root for a template, any number for a scene.
struct TemplateDocument {
  std::vector<TemplateNode> roots;
  bool isScene = false;
};

/// Deepest JSON nesting a document may have. Bounds every recursive walk over
/// a document (parse, build, destroy), so hostile input cannot exhaust the stack.
inline constexpr int kMaxTemplateJsonDepth = 256;

/// Parses and shape-checks a template or scene document. Nothing throws: a
/// malformed document gives nullopt and a text naming where it went wrong.
[[nodiscard]] std::optional<TemplateDocument> ParseTemplateDocument(std::span<const uint8_t> json, std::string& error);

}  // namespace velmar
