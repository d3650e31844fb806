// Components the template tests build, copy and write: one with a field of
// every serialized kind, one that journals its life cycle with the values its
// fields held at that moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Color32.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/RectOffset.h"
#include "engine/core/Vector.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar::test {

enum class Side : int32_t { Left = 0, Right = 1, Top = 2 };
enum class Plain : uint8_t { A = 0, B = 1, C = 2 };

struct NamedVector {
  std::string Name;
  Vector3 Value;
  static void DeclareFields(StructFieldTable<NamedVector>& t) {
    t.Add("Name", &NamedVector::Name);
    t.Add("Value", &NamedVector::Value);
  }
};

class TemplateJournal : public ScriptBehaviour {
  VELMAR_OBJECT(TemplateJournal, ScriptBehaviour)

 public:
  static void DeclareFields(FieldTable& t);
  /// Every life-cycle call of every journal since the last Clear: "Awake a target=b".
  static std::vector<std::string>& Lines();
  /// Every journal attached to a scene object since the last clear of Lines.
  static std::vector<Ref<TemplateJournal>>& Made();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  std::string label;
  Ref<SceneObject> target;
  Ref<TemplateJournal> peer;

 protected:
  void OnAttached() override;
};

class FieldKindsProbe : public Component {
  VELMAR_OBJECT(FieldKindsProbe, Component)

 public:
  static void DeclareFields(FieldTable& t);

  bool b = false;
  int32_t i = 0;
  uint8_t u8 = 0;
  int64_t i64 = 0;
  float f = 0;
  double d = 0;
  std::string s;
  Side side = Side::Left;
  Plain plain = Plain::A;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion q;
  Color c;
  Color32 c32;
  Rect rect;
  RectOffset offset;
  Bounds bounds;
  std::vector<float> floats;
  std::vector<std::string> strings;
  std::vector<NamedVector> pairs;
  Ref<SceneObject> obj;
  Ref<TemplateJournal> journal;
  std::vector<Ref<SceneObject>> objs;
  Ref<TextAsset> text;
  Ref<VelmarObject> any;

  // Through accessors, as classes with rules on their values declare them.
  [[nodiscard]] float clamped() const noexcept { return clamped_; }
  void SetClamped(float v) noexcept { clamped_ = v < 0 ? 0 : v; }

 private:
  float clamped_ = 0;
};

}  // namespace velmar::test

template <>
struct velmar::EnumNames<velmar::test::Side> {
  static constexpr std::pair<velmar::test::Side, const char*> values[] = {
      {velmar::test::Side::Left, "Left"}, {velmar::test::Side::Right, "Right"}, {velmar::test::Side::Top, "Top"}};
};
