#include "engine/scene/FieldRegistry.h"

#include <map>
#include <memory>
#include <mutex>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

void DeclareSceneObjectFields(FieldTable& t);
void DeclareTransformFields(FieldTable& t);
void DeclareBehaviourFields(FieldTable& t);

namespace {

struct Entry {
  FieldRegistry::Declare declare = nullptr;
  std::unique_ptr<FieldTable> table;  // made on first use
};

struct State {
  std::recursive_mutex mutex;  // a DeclareFields may touch other classes' types
  std::map<const Type*, Entry> entries;
};

State& S() {
  // Filled by static initialisers of other files too, so made on first use and never destroyed.
  static State* s = [] {
    auto state = new State();
    state->entries[&SceneObject::StaticType()].declare = &DeclareSceneObjectFields;
    state->entries[&Transform::StaticType()].declare = &DeclareTransformFields;
    state->entries[&Behaviour::StaticType()].declare = &DeclareBehaviourFields;
    return state;
  }();
  return *s;
}

const FieldTable* Own(State& s, const Type& type) {
  auto it = s.entries.find(&type);
  if (it == s.entries.end()) return nullptr;
  Entry& e = it->second;
  if (!e.table) {
    e.table = std::make_unique<FieldTable>();
    e.declare(*e.table);
  }
  return e.table.get();
}

}  // namespace

void FieldRegistry::Register(const Type& type, Declare declare) {
  assert(declare && "a field registration needs its declaring function");
  State& s = S();
  std::lock_guard lock(s.mutex);
  Entry& e = s.entries[&type];
  e.declare = declare;
  e.table.reset();
}

void FieldRegistry::EnsureRegistered(const Type& type, Declare declare) {
  assert(declare && "a field registration needs its declaring function");
  State& s = S();
  std::lock_guard lock(s.mutex);
  Entry& e = s.entries[&type];
  if (!e.declare) e.declare = declare;
}

std::vector<const FieldTable::Field*> FieldRegistry::Collect(const Type& type) {
  std::vector<const Type*> chain;
  for (const Type* t = &type; t; t = t->Base()) chain.push_back(t);
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::vector<const FieldTable::Field*> out;
  for (auto t = chain.rbegin(); t != chain.rend(); ++t) {
    const FieldTable* table = Own(s, **t);
    if (!table) continue;
    for (const std::string& name : table->hidden()) {
      std::erase_if(out, [&name](const FieldTable::Field* f) { return f->name == name; });
    }
    for (const FieldTable::Field& f : table->fields()) {
      bool replaced = false;
      for (const FieldTable::Field*& have : out) {
        if (have->name == f.name) {
          have = &f;
          replaced = true;
          break;
        }
      }
      if (!replaced) out.push_back(&f);
    }
  }
  return out;
}

bool FieldRegistry::HasFields(const Type& type) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (const Type* t = &type; t; t = t->Base()) {
    if (s.entries.contains(t)) return true;
  }
  return false;
}

}  // namespace velmar
