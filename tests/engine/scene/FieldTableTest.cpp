#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/scene/TemplateTestComponents.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

using nlohmann::json;
using test::FieldKindsProbe;

// Value fields only: references are exercised through templates, where there
// is a tree for them to point into.
class NoReferences final : public FieldReadContext, public FieldWriteContext {
 public:
  bool ResolveReference(const json&, const Type&, Ref<VelmarObject>&) override {
    error = "no references here";
    return false;
  }
  json WriteReference(const VelmarObject&) override { return nullptr; }
};

const FieldTable::Field* FieldOf(const Type& type, const std::string& name) {
  for (const FieldTable::Field* f : FieldRegistry::Collect(type)) {
    if (f->name == name) return f;
  }
  return nullptr;
}

class FieldTableTest : public test::EngineTest {};

struct RoundTrip {
  const char* field;
  const char* value;  // the JSON it reads from and writes back
};

TEST_F(FieldTableTest, EveryValueKindRoundTripsThroughJson) {
  const RoundTrip cases[] = {
      {"b", "true"},
      {"i", "-2147483648"},
      {"u8", "255"},
      {"i64", "9007199254740993"},
      {"f", "0.1"},
      {"f", "-3.5e-20"},
      {"f", "\"NaN\""},
      {"f", "\"-Infinity\""},
      {"d", "1e300"},
      {"d", "0.1"},
      {"s", "\"加载中… \\\"quoted\\\"\""},
      {"side", "\"Right\""},
      {"plain", "2"},
      {"v2", "[1.5, -2]"},
      {"v3", "[1, 2, 3]"},
      {"v4", "[1, 2, 3, 4]"},
      {"q", "[0, 0.7071068, 0, 0.7071068]"},
      {"c", "[1, 0.5, 0.25, 0]"},
      {"c32", "[255, 128, 0, 7]"},
      {"rect", "[1, 2, 30, 40.5]"},
      {"offset", "[-1, 2, 3, 4]"},
      {"bounds", "[1, 2, 3, 0.5, 0.5, 0.5]"},
      {"floats", "[]"},
      {"floats", "[1, 2.5, -0.125]"},
      {"strings", "[\"a\", \"\", \"c\"]"},
      {"pairs", "[{\"Name\": \"up\", \"Value\": [0, 1, 0]}, {\"Name\": \"\", \"Value\": [0, 0, 0]}]"},
      {"clamped", "4.25"},
  };
  NoReferences ctx;
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    const FieldTable::Field* f = FieldOf(FieldKindsProbe::StaticType(), c.field);
    ASSERT_NE(f, nullptr);
    Ref<FieldKindsProbe> probe = MakeRef<FieldKindsProbe>();
    const json value = json::parse(c.value);
    ASSERT_TRUE(f->read(*probe, value, ctx)) << ctx.error;
    EXPECT_EQ(f->write(*probe, ctx), value);
    // And the copier carries the value to another object unchanged.
    Ref<FieldKindsProbe> other = MakeRef<FieldKindsProbe>();
    struct Same final : FieldCopyContext {
      VelmarObject* Remap(VelmarObject* o) override { return o; }
    } same;
    f->copy(*probe, *other, same);
    EXPECT_EQ(f->write(*other, ctx), value);
  }
}

TEST_F(FieldTableTest, FloatsAreWrittenWithTheFewestDigitsThatReadBack) {
  NoReferences ctx;
  Ref<FieldKindsProbe> probe = MakeRef<FieldKindsProbe>();
  probe->f = 0.1f;
  EXPECT_EQ(FieldOf(FieldKindsProbe::StaticType(), "f")->write(*probe, ctx).dump(), "0.1");
  probe->f = 16777216.0f;
  EXPECT_EQ(FieldOf(FieldKindsProbe::StaticType(), "f")->write(*probe, ctx).dump(), "16777216");
}

struct Refused {
  const char* field;
  const char* value;
  const char* error;  // part of the error text
};

TEST_F(FieldTableTest, ValuesThatDoNotFitTheFieldAreRefusedAndLeaveItAlone) {
  const Refused cases[] = {
      {"b", "1", "true or false"},
      {"i", "1.5", "integer"},
      {"i", "\"3\"", "integer"},
      {"i", "2147483648", "integer"},
      {"u8", "256", "from 0 to 255"},
      {"u8", "-1", "from 0 to 255"},
      {"f", "1e39", "range of a float"},
      {"f", "null", "number"},
      {"s", "7", "string"},
      {"side", "\"Up\"", "names no value"},
      {"plain", "\"A\"", "integer"},
      {"v3", "[1, 2]", "array of 3 numbers"},
      {"v3", "{\"x\": 1}", "array of 3 numbers"},
      {"c32", "[256, 0, 0, 0]", "integers from 0 to 255"},
      {"offset", "[1, 2, 3, 4.5]", "integers"},
      {"floats", "[1, \"x\"]", "element 1"},
      {"pairs", "[{\"Nmae\": \"a\"}]", "unknown member \"Nmae\""},
      {"pairs", "[{\"Value\": [1]}]", "\"Value\""},
  };
  NoReferences ctx;
  for (const Refused& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    const FieldTable::Field* f = FieldOf(FieldKindsProbe::StaticType(), c.field);
    ASSERT_NE(f, nullptr);
    Ref<FieldKindsProbe> probe = MakeRef<FieldKindsProbe>();
    const json before = f->write(*probe, ctx);
    ctx.error.clear();
    EXPECT_FALSE(f->read(*probe, json::parse(c.value), ctx));
    EXPECT_NE(ctx.error.find(c.error), std::string::npos) << ctx.error;
    EXPECT_EQ(f->write(*probe, ctx), before);
  }
}

TEST_F(FieldTableTest, FieldsComeFromTheWholeClassChainBaseFirst) {
  std::vector<std::string> names;
  for (const FieldTable::Field* f : FieldRegistry::Collect(test::TemplateJournal::StaticType()))
    names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"enabled", "label", "target", "peer"}));
  names.clear();
  for (const FieldTable::Field* f : FieldRegistry::Collect(SceneObject::StaticType())) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"name", "active", "layer", "tag"}));
  names.clear();
  for (const FieldTable::Field* f : FieldRegistry::Collect(Transform::StaticType())) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"localPosition", "localRotation", "localScale"}));
  // Registering also made the class known by name, which templates rely on.
  EXPECT_EQ(Type::Find("FieldKindsProbe"), &FieldKindsProbe::StaticType());
}

TEST_F(FieldTableTest, AccessorFieldsGoThroughTheClassRules) {
  NoReferences ctx;
  Ref<FieldKindsProbe> probe = MakeRef<FieldKindsProbe>();
  ASSERT_TRUE(FieldOf(FieldKindsProbe::StaticType(), "clamped")->read(*probe, json(-3), ctx));
  EXPECT_EQ(probe->clamped(), 0.0f);
  Ref<SceneObject> o = MakeRef<SceneObject>();
  ASSERT_TRUE(
      FieldOf(Transform::StaticType(), "localRotation")->read(*o->transform(), json::parse("[0, 0, 0, 2]"), ctx));
  EXPECT_EQ(o->transform()->localRotation().w, 1.0f);  // normalised by SetLocalRotation
}

}  // namespace
}  // namespace velmar
