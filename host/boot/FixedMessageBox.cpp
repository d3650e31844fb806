#include "host/boot/FixedMessageBox.h"

#include <memory>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/res/ResLoader.h"
#include "host/script/Failure.h"
#include "host/script/ElementsMapper.h"
#include "host/ui/UIClickListener.h"

namespace game {

namespace {

// What both buttons share. The box is dropped on the first answer, which also
// breaks the box -> listener -> state cycle.
struct OpenBox {
  velmar::Ref<velmar::SceneObject> box;
  FixedMessageBox::Callback callback;

  void Answer(bool confirm) {
    if (!box) return;
    velmar::Ref<velmar::SceneObject> shown = std::move(box);
    FixedMessageBox::Callback cb = std::move(callback);
    box = nullptr;
    callback = nullptr;
    // The answer first, with the box still standing; then the box goes.
    if (cb) cb(confirm);
    velmar::SceneObject::Destroy(shown.Get());
  }
};

}  // namespace

void FixedMessageBox::Show(const std::string& text, Callback callback) {
  velmar::Ref<Asset> asset = ResLoader::LoadAsset(std::string(kTemplatePath));
  if (!asset) throw NullReference("FixedMessageBox: the template " + std::string(kTemplatePath) + " is not loaded");
  velmar::Ref<velmar::SceneObject> box = asset->Instantiate(nullptr, false);
  if (!box) throw NullReference("FixedMessageBox: the template " + std::string(kTemplatePath) + " makes no box");
  box->SetActive(true);
  auto* mapper = box->GetComponent<ElementsMapper>();
  velmar::SceneObject* confirm = mapper ? mapper->GetElement("btnConfirm") : nullptr;
  velmar::SceneObject* cancel = mapper ? mapper->GetElement("btnCancel") : nullptr;
  auto* info =
      mapper ? dynamic_cast<velmar::Text*>(mapper->GetElement(&velmar::Text::StaticType(), "infoText")) : nullptr;
  if (!confirm || !cancel || !info) {
    velmar::SceneObject::Destroy(box.Get());
    throw NullReference("FixedMessageBox: the box lacks btnConfirm, btnCancel or the text infoText");
  }
  info->SetText(text);
  auto open = std::make_shared<OpenBox>(OpenBox{box, std::move(callback)});
  UIClickListener::Get(confirm)->onClick = [open] { open->Answer(true); };
  UIClickListener::Get(cancel)->onClick = [open] { open->Answer(false); };
  if (onShown) onShown(text, [open](bool yes) { open->Answer(yes); });
}

}  // namespace game
