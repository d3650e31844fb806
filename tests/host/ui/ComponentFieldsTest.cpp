// The serialized fields of the UI components, the camera and the script data components: each reads from a
// template, writes back the same values, survives a second read and a deep copy, and every component class
// is found by the name a document gives it.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/Texture2D.h"
#include "engine/input/Screen.h"
#include "engine/scene/AssetReferences.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateWriter.h"
#include "engine/ui/RectFrame.h"
#include "host/HostTypes.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using nlohmann::json;
using velmar::AssetKey;
using velmar::AssetReferences;
using velmar::Ref;
using velmar::SceneObject;
using velmar::Template;
using velmar::TemplateWriter;
using velmar::Type;
using velmar::VelmarObject;

// The cases below spell this bundle name out in their JSON. If the two differ, the resolver
// returns null for every asset reference in them.
constexpr const char* kBundle = "ui/common.ab";

// Replaces the asset system with one small table used in both directions: the namer turns an asset
// into its key when a tree is written, and the resolver turns the key back into the asset when a
// document is read. Each test builds a tree from JSON with Build and inspects the result.
class ComponentFieldsTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    velmar::Screen::ResetForTests();
    // Documents name host classes such as ElementsMapper, so these have to be registered before
    // the first Build.
    RegisterHostTypes();
    auto texture = velmar::MakeRef<velmar::Texture2D>(4, 4);
    assets_ = {
        {"ui.mat", Ref<VelmarObject>(velmar::MakeRef<velmar::Material>(std::string("UI/Default")))},
        {"msyh.ttf", Ref<VelmarObject>(velmar::MakeRef<velmar::Font>(std::vector<uint8_t>{1, 2, 3}))},
        {"ok.png", Ref<VelmarObject>(velmar::Sprite::Create(texture, {0, 0, 4, 4}))},
        {"bg.png", Ref<VelmarObject>(texture)},
    };
    // Assets are matched by address, so only the very objects held in assets_ get a key. An equal
    // but separate texture would get none.
    AssetReferences::SetNamer([this](const VelmarObject& o) -> std::optional<AssetKey> {
      for (const auto& [name, asset] : assets_) {
        if (asset.Get() == &o) return AssetKey{kBundle, name};
      }
      return std::nullopt;
    });
    // Bundle, name and type must all fit. Asking for "ui.mat" as a Font, for example, gives null
    // although the name is in the table. The end check has to come before the iterator is
    // dereferenced.
    AssetReferences::SetResolver([this](const AssetKey& key, const Type& type, std::string&) -> Ref<VelmarObject> {
      auto it = assets_.find(key.asset);
      if (key.bundle != kBundle || it == assets_.end() || !it->second->GetType().IsOrDerivesFrom(type)) return nullptr;
      return it->second;
    });
  }
  void TearDown() override {
    // Both callbacks capture this fixture, so they are removed before it goes away.
    AssetReferences::Reset();
    EngineTest::TearDown();
  }

  // A document that does not parse is a test failure in itself. One that parses but cannot be
  // instantiated only returns null and leaves the reason in `error`, which lets a test expect a
  // bad field to be refused.
  static Ref<SceneObject> Build(const json& doc, std::string* error = nullptr) {
    std::string why;
    Ref<Template> t = Template::Parse(doc.dump(), &why);
    EXPECT_TRUE(t.Get()) << why;
    if (!t.Get()) return nullptr;
    t->SetName("view");
    return velmar::Instantiate(*t, nullptr, false, error);
  }
  /// The document with the root's name left out: every instantiation appends "(Clone)" to it.
  static json Unnamed(json doc) {
    // Works on a copy, so the caller's document keeps its name. Only the root's name goes; the
    // children's names still take part in the comparison.
    doc.erase("name");
    return doc;
  }

  // Holding references here keeps the assets alive, so the addresses the namer compares stay valid
  // for the whole test.
  std::map<std::string, Ref<VelmarObject>> assets_;
};

/// The document of a view whose third child carries the component under test (or, for a transform, has it
/// as its transform); "cam" and "art" are there for references to point at.
json View(const std::string& type, const json& fields, bool isTransform) {
  json subject = {{"name", "subject"}};
  if (isTransform) {
    subject["transform"] = fields;
    // Set after the fields, because assigning them replaces the whole transform object and would
    // drop the kind.
    subject["transform"]["kind"] = type;
  } else {
    // A component keeps its fields in an object of their own, whereas a transform has them
    // directly beside its kind.
    subject["components"] = json::array({{{"type", type}, {"fields", fields}}});
  }
  return {{"name", "view"},
          {"transform", {{"kind", "RectFrame"}}},
          {"children", json::array({{{"name", "cam"}, {"components", json::array({{{"type", "Camera"}}})}},
                                    {{"name", "art"}, {"components", json::array({{{"type", "Image"}}})}},
                                    subject})}};
}

/// The written fields of the subject's component of `type` (or of its transform).
json SubjectFields(const json& doc, const std::string& type, bool isTransform) {
  // Index 2 is the place View gives the subject, after "cam" and "art".
  const json& subject = doc.at("children").at(2);
  if (isTransform) return subject.at("transform");
  for (const json& c : subject.value("components", json::array())) {
    // A component written without a "fields" entry counts as having an empty set.
    if (c.at("type") == type) return c.value("fields", json::object());
  }
  // The failure does not stop the test. The empty object returned then makes each expected field
  // show up as missing.
  ADD_FAILURE() << "no " << type << " in " << subject.dump();
  return json::object();
}

// Each case goes through three trees: one built from the given fields, one built from what the
// first wrote, and one copied from the live first tree. The first is checked field by field, the
// other two by comparing whole documents.
TEST_F(ComponentFieldsTest, EveryComponentWritesBackTheValuesItWasReadWith) {
  struct Case {
    const char* type;
    bool isTransform;
    const char* fields;  // in the form the writer gives them, each differing from the default
  };
  // RectFrame comes twice to cover both forms of anchoredPosition, two numbers and three. The
  // fractions are ones that binary floating point holds exactly, such as 0.25 or 3.5; a value like
  // 0.1 could come back from a float slightly changed and fail the exact comparison. The null in
  // Panels checks that an empty entry keeps its place in the list.
  const Case cases[] = {
      {"RectFrame", true,
       R"({"anchorMin": [0, 0.25], "anchorMax": [1, 0.75], "pivot": [0, 1], "sizeDelta": [-20, 40],
           "anchoredPosition": [5, -6], "localScale": [2, 2, 1]})"},
      {"RectFrame", true, R"({"anchoredPosition": [5, -6, 3], "localRotation": [0, 0, 1, 0]})"},
      {"Canvas", false,
       R"({"enabled": false, "renderMode": "ScreenSpaceCamera", "worldCamera": {"path": "cam", "component": "Camera"},
           "planeDistance": 50, "sortingOrder": 3, "overrideSorting": true, "pixelPerfect": true,
           "referencePixelsPerUnit": 50})"},
      {"CanvasScaler", false,
       R"({"uiScaleMode": "ScaleWithScreenSize", "scaleFactor": 2, "referenceResolution": [1136, 640],
           "screenMatchMode": "Expand", "matchWidthOrHeight": 0.5, "physicalUnit": "Millimeters",
           "fallbackScreenDPI": 120, "defaultSpriteDPI": 72, "referencePixelsPerUnit": 64})"},
      {"CanvasGroup", false,
       R"({"alpha": 0.5, "interactable": false, "blocksRaycasts": false, "ignoreParentGroups": true})"},
      {"Image", false,
       R"({"color": [1, 0.5, 0.25, 0.75], "raycastTarget": false, "material": {"bundle": "ui/common.ab", "asset": "ui.mat"},
           "maskable": false, "sprite": {"bundle": "ui/common.ab", "asset": "ok.png"}, "type": "Filled",
           "preserveAspect": true, "fillCenter": false, "fillMethod": "Horizontal", "fillAmount": 0.25,
           "fillClockwise": false, "fillOrigin": 1})"},
      {"Text", false,
       R"({"text": "确定\n取消", "font": {"bundle": "ui/common.ab", "asset": "msyh.ttf"}, "fontSize": 24,
           "fontStyle": "BoldAndItalic", "alignment": "MiddleCenter", "horizontalOverflow": "Overflow",
           "verticalOverflow": "Overflow", "lineSpacing": 1.5, "supportRichText": false, "alignByGeometry": true,
           "color": [0, 0, 0, 1]})"},
      {"RawImage", false, R"({"texture": {"bundle": "ui/common.ab", "asset": "bg.png"}, "uvRect": [0.25, 0, 0.5, 1]})"},
      {"Button", false,
       R"({"interactable": false, "transition": "None", "targetGraphic": {"path": "art", "component": "Image"},
           "colors": {"normalColor": [1, 1, 1, 0.5], "highlightedColor": [0.5, 0.5, 0.5, 1],
                      "pressedColor": [0.25, 0.25, 0.25, 1], "selectedColor": [0.75, 0.75, 0.75, 1],
                      "disabledColor": [0.5, 0, 0, 0.5], "colorMultiplier": 2, "fadeDuration": 0.25}})"},
      {"LayoutElement", false,
       R"({"ignoreLayout": true, "minWidth": 10, "minHeight": 20, "preferredWidth": 100, "preferredHeight": 50,
           "flexibleWidth": 1, "flexibleHeight": 0.5, "layoutPriority": 2})"},
      {"EventSystem", false, R"({"pixelDragThreshold": 25, "sendNavigationEvents": false})"},
      {"Camera", false,
       R"({"orthographic": true, "orthographicSize": 3.5, "fieldOfView": 45, "nearClipPlane": 0.5,
           "farClipPlane": 500, "depth": 2, "backgroundColor": [0, 0, 0, 1], "cullingMask": 5, "rect": [0, 0, 0.5, 1]})"},
      {"UIClickListener", false, R"({"enabled": false})"},
      {"ElementsMapper", false,
       R"({"Panels": [{"path": "art"}, null],
           "Elements": [{"Name": "art", "SceneObject": {"path": "art"}}, {"Name": "cam", "SceneObject": {"path": "cam"}}]})"},
      {"CustomBehaviour", false,
       R"({"objs": [{"Name": "target", "Value": {"path": "cam"}}], "vector2s": [{"Name": "v2", "Value": [1, 2]}],
           "vector3s": [{"Name": "v3", "Value": [1, 2, 3]}], "quaternions": [{"Name": "q", "Value": [0, 1, 0, 0]}],
           "strings": [{"Name": "s", "Value": "文字"}], "bools": [{"Name": "b", "Value": true}],
           "numbers": [{"Name": "n", "Value": 2.5}], "rectoffsets": [{"Name": "r", "Value": [1, 2, 3, 4]}]})"},
      {"UserData", false, R"({})"},
  };
  for (const Case& c : cases) {
    // All cases share the same checks, so the trace is what tells which one failed.
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    const json given = json::parse(c.fields);
    std::string error;
    Ref<SceneObject> first = Build(View(c.type, given, c.isTransform), &error);
    // Ends the whole test, so the cases after a failed build do not run.
    ASSERT_TRUE(first.Get()) << error;
    const json written = TemplateWriter::WriteTemplate(*first);
    const json fields = SubjectFields(written, c.type, c.isTransform);
    // Looks only at the keys that were given, so extra ones, such as a transform's kind, do no
    // harm. A key the writer left out reads as null and fails. For UserData the loop is empty, and
    // the two whole-tree comparisons below do the checking.
    for (auto it = given.begin(); it != given.end(); ++it)
      EXPECT_EQ(fields.value(it.key(), json()), it.value()) << it.key();

    // Read again, the written document gives the same tree; so does a copy of the live one.
    Ref<SceneObject> second = Build(written);
    ASSERT_TRUE(second.Get());
    EXPECT_EQ(Unnamed(TemplateWriter::WriteTemplate(*second)), Unnamed(written));
    // This copy is made from the live objects without going through JSON, so it tests the deep
    // copy apart from the reader.
    Ref<SceneObject> copy = velmar::Instantiate(*first);
    ASSERT_TRUE(copy.Get());
    EXPECT_EQ(Unnamed(TemplateWriter::WriteTemplate(*copy)), Unnamed(written));
    // Clears all three trees at once, so that no canvas, camera or event system of one case is
    // still alive in the next.
    for (const Ref<SceneObject>& o : {first, second, copy}) SceneObject::DestroyImmediate(o.Get());
  }
}

TEST_F(ComponentFieldsTest, ARectFrameIsPlacedByItsLayoutNotByTheTransformPosition) {
  std::vector<std::string> names;
  // Compares names in the order Collect returns them: rotation and scale first, then the layout
  // fields. A new, renamed or reordered field has to be entered here as well.
  for (const auto* f : velmar::FieldRegistry::Collect(velmar::RectFrame::StaticType())) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"localRotation", "localScale", "anchorMin", "anchorMax", "pivot",
                                             "sizeDelta", "anchoredPosition"}));

  std::string error;
  // One unknown field refuses the whole view rather than being skipped, and the message names both
  // the field and its type.
  EXPECT_FALSE(Build(View("RectFrame", json::parse(R"({"localPosition": [1, 2, 0]})"), true), &error).Get());
  EXPECT_NE(error.find("unknown field \"localPosition\" of RectFrame"), std::string::npos) << error;
  // A known field with the wrong number of values is refused too: anchoredPosition takes [5, -6]
  // or [5, -6, 3], but not [1].
  EXPECT_FALSE(Build(View("RectFrame", json::parse(R"({"anchoredPosition": [1]})"), true), &error).Get());
  EXPECT_NE(error.find("2 or 3 numbers"), std::string::npos) << error;
}

TEST_F(ComponentFieldsTest, EveryComponentClassIsFoundByItsName) {
  // Each of these is built from a document naming it.
  const char* built[] = {"Camera",          "Canvas",         "CanvasScaler",    "CanvasGroup", "Text",
                         "Image",           "RawImage",       "Selectable",      "Button",      "LayoutElement",
                         "EventSystem",     "Graphic",        "MaskableGraphic", "UIBehaviour", "ScriptBehaviour",
                         "UIClickListener", "ElementsMapper", "CustomBehaviour", "UserData"};
  for (const char* name : built) {
    SCOPED_TRACE(name);
    std::string error;
    // No fields are given, so this also shows that each class can be built from its defaults
    // alone.
    Ref<SceneObject> o = Build({{"name", "o"}, {"components", json::array({{{"type", name}}})}}, &error);
    ASSERT_TRUE(o.Get()) << error;
    EXPECT_NE(o->GetComponent(*Type::Find(name)), nullptr);
    SceneObject::DestroyImmediate(o.Get());
  }
  // The host's other components start services when they wake, so they are only looked up.
  const char* found[] = {"RectFrame",   "root",      "Invoker",
                         "IosSdk",      "SystemSDK", "BuildinAssetManager",
                         "RangeLoader", "ResLoader", "SceneObjectLinkLoader",
                         "TileMap"};
  for (const char* name : found) {
    const Type* t = Type::Find(name);
    // Must stop the test on null, since the next line dereferences the type.
    ASSERT_NE(t, nullptr) << name;
    // Stands in for building the component: the type has to be a component and has to be one that
    // can be created.
    EXPECT_TRUE(t->IsComponent() && t->CanCreate()) << name;
  }
}

}  // namespace
}  // namespace game
