#include "host/ui/UIListMarkers.h"

#include "engine/scene/FieldTable.h"

namespace game {

void TextLocalization::DeclareFields(velmar::FieldTable& t) { t.Add("Key", &TextLocalization::Key); }

void UiTemplSrc::DeclareFields(velmar::FieldTable& t) { t.Add("TemplateName", &UiTemplSrc::TemplateName); }

}  // namespace game
