#include "host/script/ElementsMapper.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "host/script/Failure.h"

namespace game {

velmar::SceneObject* ElementsMapper::GetPanel(int32_t index) const {
  if (index < 0) throw std::out_of_range("Index was out of range. Must be non-negative: " + std::to_string(index));
  return index < panelCount() ? Panels[static_cast<size_t>(index)].Get() : nullptr;
}

velmar::SceneObject* ElementsMapper::GetElement(const std::string& name) {
  if (!inited) Init();
  auto it = _elements.find(name);
  return it == _elements.end() ? nullptr : it->second.Get();
}

velmar::Component* ElementsMapper::GetElement(const velmar::Type* type, const std::string& name) {
  velmar::SceneObject* element = GetElement(name);
  if (velmar::VelmarObject::IsNull(element)) return nullptr;
  if (!type) throw NullReference("GetElement needs a component type");
  return element->GetComponent(*type);
}

void ElementsMapper::Init() {
  for (const velmar::Ref<ObjectPair>& pair : Elements) {
    if (pair.Get()) _elements[pair->Name] = pair->SceneObject;
  }
  Elements.clear();
  inited = true;
}

// ---- fields ----------------------------------------------------------------------------

namespace {

/// One element as documents hold it; the mapper keeps its pairs as ObjectPair objects (scripts see those).
struct PairRecord {
  std::string Name;
  velmar::Ref<velmar::SceneObject> SceneObject;
  static void DeclareFields(velmar::StructFieldTable<PairRecord>& t) {
    t.Add("Name", &PairRecord::Name);
    t.Add("SceneObject", &PairRecord::SceneObject);
  }
};
using PairsCodec = velmar::FieldCodec<std::vector<PairRecord>>;

/// The mapper's elements in list order. After Init they live in the name map only: by name then, which is
/// the order Init would give them again (one pair per name).
std::vector<PairRecord> Records(const ElementsMapper& m) {
  std::vector<PairRecord> out;
  if (!m.inited) {
    for (const velmar::Ref<ObjectPair>& p : m.Elements) {
      if (p.Get()) out.push_back({p->Name, p->SceneObject});
    }
    return out;
  }
  for (const auto& [name, object] : m._elements) out.push_back({name, object});
  std::sort(out.begin(), out.end(), [](const PairRecord& a, const PairRecord& b) { return a.Name < b.Name; });
  return out;
}

/// Puts `records` back as the mapper's list, to be mapped by name on the first GetElement.
void SetRecords(ElementsMapper& m, std::vector<PairRecord> records) {
  m.Elements.clear();
  for (PairRecord& r : records) m.Elements.push_back(velmar::MakeRef<ObjectPair>(std::move(r.Name), r.SceneObject));
  m._elements.clear();
  m.inited = false;
}

}  // namespace

void ElementsMapper::DeclareFields(velmar::FieldTable& t) {
  t.Add("Panels", &ElementsMapper::Panels);
  t.AddCustom({"Elements",
               [](velmar::VelmarObject& o, const nlohmann::json& j, velmar::FieldReadContext& ctx) {
                 std::vector<PairRecord> records;
                 if (!PairsCodec::Read(j, records, ctx)) return false;
                 SetRecords(static_cast<ElementsMapper&>(o), std::move(records));
                 return true;
               },
               [](const velmar::VelmarObject& o, velmar::FieldWriteContext& ctx) {
                 return PairsCodec::Write(Records(static_cast<const ElementsMapper&>(o)), ctx);
               },
               [](const velmar::VelmarObject& from, velmar::VelmarObject& to, velmar::FieldCopyContext& ctx) {
                 std::vector<PairRecord> records = Records(static_cast<const ElementsMapper&>(from));
                 PairsCodec::Remap(records, ctx);
                 SetRecords(static_cast<ElementsMapper&>(to), std::move(records));
               }});
}


}  // namespace game
