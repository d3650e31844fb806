#include <gtest/gtest.h>

#include <string>

#include "engine/assets/TemplateNode.h"

namespace velmar {
namespace {

std::optional<TemplateDocument> Parse(const std::string& text, std::string& error) {
  return ParseTemplateDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

TEST(TemplateDocument, SplitsANodeIntoItsFieldsTransformComponentsAndChildren) {
  std::string error;
  auto doc = Parse(R"({"name": "box", "id": "b", "layer": 5,
                       "transform": {"kind": "RectFrame", "localScale": [2, 2, 2]},
                       "components": [{"type": "Image", "id": "img", "fields": {"color": [1, 1, 1, 1]}}],
                       "children": [{"name": "lid", "transform": {"kind": "Transform"}}]})",
                   error);
  ASSERT_TRUE(doc) << error;
  ASSERT_FALSE(doc->isScene);
  const TemplateNode& box = doc->roots.at(0);
  EXPECT_EQ(box.id, "b");
  EXPECT_EQ(box.fields, nlohmann::json::parse(R"({"name": "box", "layer": 5})"));
  EXPECT_EQ(box.transformKind, "RectFrame");
  EXPECT_EQ(box.transform, nlohmann::json::parse(R"({"localScale": [2, 2, 2]})"));
  ASSERT_EQ(box.components.size(), 1u);
  EXPECT_EQ(box.components[0].id, "img");
  ASSERT_EQ(box.children.size(), 1u);
  EXPECT_EQ(box.children[0].transformKind, "");  // a plain Transform
}

TEST(TemplateDocument, RefusesMalformedShapesWithTheirPlace) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {"[1, 2]", "must be a JSON object"},
      {"{\"name\": \"a\",", "not valid JSON"},
      {R"({"name": 3})", "the root: an object node needs a \"name\" string"},
      {R"({"name": "a", "children": [{"name": "b", "components": [{"type": "T", "feilds": {}}]}]})",
       "a/b: component 0: unknown member \"feilds\""},
      {R"({"name": "a", "transform": {"kind": ""}})", "a: the transform's \"kind\" must be a type name"},
      {R"({"name": "a", "id": ""})", "an \"id\" must be a non-empty string"},
      {R"({"roots": {}})", "\"roots\" must be an array"},
      {R"({"roots": [], "extra": 1})", "unknown member \"extra\" of a scene document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(Parse(c.json, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(TemplateDocument, RefusesNestingDeeperThanTheLimitBeforeParsing) {
  std::string deep;
  for (int i = 0; i < kMaxTemplateJsonDepth; ++i) deep += R"({"name": "n", "children": [)";
  std::string error;
  EXPECT_FALSE(Parse(deep, error));
  EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(Parse(R"({"name": ")" + std::string(1000, '[') + R"("})", error)) << error;
}

}  // namespace
}  // namespace velmar
