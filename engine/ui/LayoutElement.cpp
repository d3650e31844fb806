#include "engine/ui/LayoutElement.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Graphic.h"

namespace velmar {

void LayoutElement::SetDirty() {
  if (auto* g = GetComponent<Graphic>()) g->SetLayoutDirty();
}

void LayoutElement::Set(float& field, float v) {
  if (field == v) return;
  field = v;
  SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool on) {
  if (ignoreLayout_ == on) return;
  ignoreLayout_ = on;
  SetDirty();
}

void LayoutElement::SetMinWidth(float v) { Set(minWidth_, v); }
void LayoutElement::SetMinHeight(float v) { Set(minHeight_, v); }
void LayoutElement::SetPreferredWidth(float v) { Set(preferredWidth_, v); }
void LayoutElement::SetPreferredHeight(float v) { Set(preferredHeight_, v); }
void LayoutElement::SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
void LayoutElement::SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }

void LayoutElement::SetLayoutPriority(int32_t p) {
  if (layoutPriority_ == p) return;
  layoutPriority_ = p;
  SetDirty();
}

void LayoutElement::DeclareFields(FieldTable& t) {
  t.Add("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout);
  t.Add("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth);
  t.Add("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight);
  t.Add("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth);
  t.Add("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight);
  t.Add("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth);
  t.Add("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight);
  t.Add("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);
}


}  // namespace velmar
