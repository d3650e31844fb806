// The marker classes of script-driven lists and the two data-only markers of the templates. The lists'
// behaviour comes from the scripts through CustomBehaviour; TextLocalization and UiTemplSrc only carry a
// string for the templates and tools (no host code reads it).
#pragma once

#include <string>

#include "host/script/CustomBehaviour.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class UIFixedList : public CustomBehaviour {
  VELMAR_OBJECT(UIFixedList, CustomBehaviour)
};

class UIList : public CustomBehaviour {
  VELMAR_OBJECT(UIList, CustomBehaviour)
};

class UIListItem : public CustomBehaviour {
  VELMAR_OBJECT(UIListItem, CustomBehaviour)
};

class UIGroupList : public CustomBehaviour {
  VELMAR_OBJECT(UIGroupList, CustomBehaviour)
};

class UIGroupListItem : public CustomBehaviour {
  VELMAR_OBJECT(UIGroupListItem, CustomBehaviour)
};

class TextLocalization : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(TextLocalization, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);
  std::string Key;
};

class UiTemplSrc : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(UiTemplSrc, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);
  std::string TemplateName;
};

}  // namespace game
