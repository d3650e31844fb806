#include "tests/engine/scene/TemplateTestComponents.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/SceneObject.h"

namespace velmar::test {

void TemplateJournal::DeclareFields(FieldTable& t) {
  t.Add("label", &TemplateJournal::label);
  t.Add("target", &TemplateJournal::target);
  t.Add("peer", &TemplateJournal::peer);
}

std::vector<std::string>& TemplateJournal::Lines() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<Ref<TemplateJournal>>& TemplateJournal::Made() {
  static std::vector<Ref<TemplateJournal>> made;
  return made;
}

void TemplateJournal::OnAttached() {
  Made().push_back(Ref<TemplateJournal>(this));
  ScriptBehaviour::OnAttached();
}

void TemplateJournal::Awake() {
  Lines().push_back("Awake " + label + " target=" + (target ? target->GetName() : std::string("null")) +
                    " peer=" + (peer ? peer->label : std::string("null")));
}
void TemplateJournal::OnEnable() { Lines().push_back("OnEnable " + label); }
void TemplateJournal::OnDestroy() { Lines().push_back("OnDestroy " + label); }


void FieldKindsProbe::DeclareFields(FieldTable& t) {
  t.Add("b", &FieldKindsProbe::b);
  t.Add("i", &FieldKindsProbe::i);
  t.Add("u8", &FieldKindsProbe::u8);
  t.Add("i64", &FieldKindsProbe::i64);
  t.Add("f", &FieldKindsProbe::f);
  t.Add("d", &FieldKindsProbe::d);
  t.Add("s", &FieldKindsProbe::s);
  t.Add("side", &FieldKindsProbe::side);
  t.Add("plain", &FieldKindsProbe::plain);
  t.Add("v2", &FieldKindsProbe::v2);
  t.Add("v3", &FieldKindsProbe::v3);
  t.Add("v4", &FieldKindsProbe::v4);
  t.Add("q", &FieldKindsProbe::q);
  t.Add("c", &FieldKindsProbe::c);
  t.Add("c32", &FieldKindsProbe::c32);
  t.Add("rect", &FieldKindsProbe::rect);
  t.Add("offset", &FieldKindsProbe::offset);
  t.Add("bounds", &FieldKindsProbe::bounds);
  t.Add("floats", &FieldKindsProbe::floats);
  t.Add("strings", &FieldKindsProbe::strings);
  t.Add("pairs", &FieldKindsProbe::pairs);
  t.Add("obj", &FieldKindsProbe::obj);
  t.Add("journal", &FieldKindsProbe::journal);
  t.Add("objs", &FieldKindsProbe::objs);
  t.Add("text", &FieldKindsProbe::text);
  t.Add("any", &FieldKindsProbe::any);
  t.Add("clamped", &FieldKindsProbe::clamped, &FieldKindsProbe::SetClamped);
}


}  // namespace velmar::test
