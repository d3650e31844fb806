#include "engine/assets/TemplateNode.h"

#include <set>

namespace velmar {

namespace {

// Measures the nesting of arrays and objects before parsing, so that a deeply
// nested document is refused before anything recursive looks at it.
bool NestingWithin(std::span<const uint8_t> bytes, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (uint8_t c : bytes) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

class Parser {
 public:
  explicit Parser(std::string& error) : error_(error) {}

  bool Node(const nlohmann::json& j, const std::string& parentPath, TemplateNode& out) {
    if (!j.is_object())
      return Fail(parentPath.empty() ? "the root" : parentPath, "an object node must be a JSON object");
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
      return Fail(parentPath.empty() ? "the root" : parentPath + "/?", "an object node needs a \"name\" string");
    }
    out.name = name->get<std::string>();
    const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
    out.fields = nlohmann::json::object();
    out.transform = nlohmann::json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const nlohmann::json& v = it.value();
      if (key == "id") {
        if (!Id(v, path, out.id)) return false;
      } else if (key == "transform") {
        if (!Transform(v, path, out)) return false;
      } else if (key == "components") {
        if (!v.is_array()) return Fail(path, "\"components\" must be an array");
        out.components.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
          if (!Component(v[i], path + ": component " + std::to_string(i), out.components[i])) return false;
        }
      } else if (key == "children") {
        if (!v.is_array()) return Fail(path, "\"children\" must be an array");
        out.children.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
          if (!Node(v[i], path, out.children[i])) return false;
        }
      } else {
        out.fields[key] = v;
      }
    }
    return true;
  }

 private:
  bool Transform(const nlohmann::json& v, const std::string& path, TemplateNode& out) {
    if (!v.is_object()) return Fail(path, "\"transform\" must be an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "kind") {
        if (!it->is_string() || it->get<std::string>().empty()) {
          return Fail(path, "the transform's \"kind\" must be a type name");
        }
        out.transformKind = it->get<std::string>();
        if (out.transformKind == "Transform") out.transformKind.clear();
      } else {
        out.transform[it.key()] = it.value();
      }
    }
    return true;
  }

  bool Component(const nlohmann::json& v, const std::string& where, TemplateComponent& out) {
    if (!v.is_object()) return Fail(where, "a component must be a JSON object");
    auto type = v.find("type");
    if (type == v.end() || !type->is_string() || type->get<std::string>().empty()) {
      return Fail(where, "a component needs a \"type\" string");
    }
    out.type = type->get<std::string>();
    out.fields = nlohmann::json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "id") {
        if (!Id(it.value(), where, out.id)) return false;
      } else if (it.key() == "fields") {
        if (!it->is_object()) return Fail(where, "\"fields\" must be an object");
        out.fields = it.value();
      } else {
        return Fail(where, "unknown member " + Quote(it.key()) + " (fields go inside \"fields\")");
      }
    }
    return true;
  }

  bool Id(const nlohmann::json& v, const std::string& where, std::string& out) {
    if (!v.is_string() || v.get<std::string>().empty()) return Fail(where, "an \"id\" must be a non-empty string");
    out = v.get<std::string>();
    if (!ids_.insert(out).second) return Fail(where, "the id " + Quote(out) + " is used twice");
    return true;
  }

  bool Fail(const std::string& where, const std::string& what) {
    error_ = where + ": " + what;
    return false;
  }

  std::string& error_;
  std::set<std::string> ids_;
};

}  // namespace

std::optional<TemplateDocument> ParseTemplateDocument(std::span<const uint8_t> json, std::string& error) {
  if (!NestingWithin(json, kMaxTemplateJsonDepth)) {
    error = "the document nests deeper than " + std::to_string(kMaxTemplateJsonDepth) + " levels";
    return std::nullopt;
  }
  nlohmann::json j = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = "the document is not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "the document must be a JSON object";
    return std::nullopt;
  }
  TemplateDocument doc;
  Parser parser(error);
  if (auto roots = j.find("roots"); roots != j.end() && !j.contains("name")) {
    doc.isScene = true;
    if (!roots->is_array()) {
      error = "\"roots\" must be an array of object nodes";
      return std::nullopt;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "roots") {
        error = "unknown member " + Quote(it.key()) + " of a scene document";
        return std::nullopt;
      }
    }
    doc.roots.resize(roots->size());
    for (size_t i = 0; i < roots->size(); ++i) {
      if (!parser.Node((*roots)[i], "", doc.roots[i])) return std::nullopt;
    }
    return doc;
  }
  doc.roots.resize(1);
  if (!parser.Node(j, "", doc.roots[0])) return std::nullopt;
  return doc;
}

}  // namespace velmar
