#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/FieldTable.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace velmar {

namespace {

template <typename T>
T* Alive(const Ref<T>& r) {
  return VelmarObject::IsNull(r.Get()) ? nullptr : r.Get();
}

/// Child indices leading from `root` down to `t`; empty when `t` is not below `root` (or is it).
std::vector<int32_t> PathBelow(const Transform* root, const Transform* t) {
  std::vector<int32_t> path;
  for (; t && t != root; t = t->parent()) path.push_back(t->GetSiblingIndex());
  if (t != root) return {};
  std::reverse(path.begin(), path.end());
  return path;
}

Transform* Follow(Transform* root, const std::vector<int32_t>& path) {
  for (int32_t i : path) {
    if (!root || i >= root->childCount()) return nullptr;
    root = root->GetChild(i);
  }
  return root;
}

/// The topmost canvas above `t` (what the open list is drawn on top of).
Canvas* RootCanvas(Transform* t) {
  Canvas* found = nullptr;
  for (; t; t = t->parent()) {
    if (t->sceneObject()) {
      if (auto* c = t->sceneObject()->GetComponent<Canvas>()) found = c;
    }
  }
  return found;
}

/// The first Toggle at or below `t`, depth first.
Toggle* FindToggle(Transform* t) {
  if (!t || !t->sceneObject()) return nullptr;
  if (auto* toggle = t->sceneObject()->GetComponent<Toggle>()) return toggle;
  for (int32_t i = 0; i < t->childCount(); ++i) {
    if (Toggle* found = FindToggle(t->GetChild(i))) return found;
  }
  return nullptr;
}

}  // namespace

Dropdown::~Dropdown() = default;

RectFrame* Dropdown::templateRect() const noexcept { return Alive(template_); }
void Dropdown::SetTemplate(RectFrame* t) { template_ = Ref<RectFrame>(t); }
Text* Dropdown::captionText() const noexcept { return Alive(captionText_); }
void Dropdown::SetCaptionText(Text* t) {
  captionText_ = Ref<Text>(t);
  RefreshShownValue();
}
Image* Dropdown::captionImage() const noexcept { return Alive(captionImage_); }
void Dropdown::SetCaptionImage(Image* i) {
  captionImage_ = Ref<Image>(i);
  RefreshShownValue();
}
Text* Dropdown::itemText() const noexcept { return Alive(itemText_); }
void Dropdown::SetItemText(Text* t) { itemText_ = Ref<Text>(t); }
Image* Dropdown::itemImage() const noexcept { return Alive(itemImage_); }
void Dropdown::SetItemImage(Image* i) { itemImage_ = Ref<Image>(i); }

void Dropdown::Set(int32_t v, bool sendCallback) {
  const int32_t clamped = options_.empty() ? 0 : std::clamp<int32_t>(v, 0, static_cast<int32_t>(options_.size()) - 1);
  if (clamped == value_) return;
  value_ = clamped;
  RefreshShownValue();
  if (sendCallback) {
    Ref<Dropdown> keep(this);  // a listener may destroy the dropdown
    onValueChanged_.Invoke(value_);
  }
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<Ref<Sprite>>& images) {
  for (const Ref<Sprite>& s : images) options_.push_back({{}, s});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  const OptionData* shown =
      value_ >= 0 && value_ < static_cast<int32_t>(options_.size()) ? &options_[static_cast<size_t>(value_)] : nullptr;
  if (Text* t = captionText()) t->SetText(shown ? shown->text : std::string());
  if (Image* i = captionImage()) {
    i->SetSprite(shown ? shown->image : Ref<Sprite>());
    i->SetEnabled(shown && shown->image);
  }
}

bool Dropdown::isShown() const noexcept { return list_ && !VelmarObject::IsNull(list_.Get()); }

void Dropdown::Show() {
  if (isShown() || !IsActive() || !IsInteractable()) return;
  RectFrame* tmpl = templateRect();
  Canvas* root = RootCanvas(transform());
  if (!tmpl || !root || !tmpl->sceneObject()) return;
  Toggle* itemToggle = FindToggle(tmpl);
  if (!itemToggle) return;
  Transform* itemRoot = itemToggle->transform();
  const std::vector<int32_t> itemPath = PathBelow(tmpl, itemRoot);
  const std::vector<int32_t> textPath =
      itemText() ? PathBelow(itemRoot, itemText()->transform()) : std::vector<int32_t>{};
  const bool textOnItem = itemText() && itemText()->transform() == itemRoot;
  const std::vector<int32_t> imagePath =
      itemImage() ? PathBelow(itemRoot, itemImage()->transform()) : std::vector<int32_t>{};
  const bool imageOnItem = itemImage() && itemImage()->transform() == itemRoot;

  // The blocker first, so the list lies above it: a press anywhere else closes the list.
  Ref<SceneObject> blocker = SceneObject::Create("Blocker");
  blocker->SetLayer(sceneObject()->layer());
  blocker->AddComponent<RectFrame>();
  blocker->transform()->SetParent(root->transform(), false);
  if (RectFrame* b = RectFrame::Of(blocker->transform())) {
    b->SetAnchorMin({0, 0});
    b->SetAnchorMax({1, 1});
    b->SetSizeDelta({0, 0});
    b->SetAnchoredPosition({0, 0});
  }
  blocker->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0});
  Ref<Dropdown> self(this);
  blocker->AddComponent<Button>()->onClick().AddListener([self] {
    if (!VelmarObject::IsNull(self.Get())) self->Hide();
  });
  blocker_ = blocker;

  Ref<SceneObject> list = Instantiate(*tmpl->sceneObject(), tmpl->parent(), false);
  if (!list) {
    Hide();
    return;
  }
  list->SetName("Dropdown List");
  list_ = list;
  // On top of the canvas, where the template is: its anchors would count from the canvas there, so the list
  // takes its present size and place as fixed ones.
  if (RectFrame* lf = RectFrame::Of(list->transform())) {
    const Vector2 size{lf->rect().width, lf->rect().height};
    const Vector3 at = lf->position();
    lf->SetParent(root->transform(), true);
    lf->SetAnchorMin({0.5f, 0.5f});
    lf->SetAnchorMax({0.5f, 0.5f});
    lf->SetSizeDelta(size);
    lf->SetPosition(at);
  }
  Transform* item = Follow(list->transform(), itemPath);
  RectFrame* itemFrame = item ? RectFrame::Of(item) : nullptr;
  if (!itemFrame) {
    Hide();
    return;
  }
  const float itemHeight = itemFrame->rect().height;
  const Vector2 firstPosition = itemFrame->anchoredPosition();
  const auto count = static_cast<int32_t>(options_.size());
  // Room for every item: the template is drawn for one.
  if (RectFrame* lf = RectFrame::Of(list->transform())) {
    lf->SetSizeWithCurrentAnchors(RectFrame::Axis::Vertical,
                                  tmpl->rect().height + itemHeight * static_cast<float>(count - 1));
  }
  item->sceneObject()->SetActive(false);  // the mold of the copies
  for (int32_t i = 0; i < count; ++i) {
    const OptionData& option = options_[static_cast<size_t>(i)];
    Ref<SceneObject> copy = Instantiate(*item->sceneObject(), item->parent(), false);
    copy->SetName("Item " + std::to_string(i) + ": " + option.text);
    if (RectFrame* f = RectFrame::Of(copy->transform())) {
      f->SetAnchoredPosition(firstPosition - Vector2{0, itemHeight * static_cast<float>(i)});
    }
    Transform* t = textOnItem ? copy->transform() : (textPath.empty() ? nullptr : Follow(copy->transform(), textPath));
    if (auto* text = t && t->sceneObject() ? t->sceneObject()->GetComponent<Text>() : nullptr)
      text->SetText(option.text);
    Transform* im =
        imageOnItem ? copy->transform() : (imagePath.empty() ? nullptr : Follow(copy->transform(), imagePath));
    if (auto* image = im && im->sceneObject() ? im->sceneObject()->GetComponent<Image>() : nullptr) {
      image->SetSprite(option.image);
      image->SetEnabled(static_cast<bool>(option.image));
    }
    auto* toggle = copy->GetComponent<Toggle>();
    copy->SetActive(true);
    if (toggle) {
      toggle->SetGroup(nullptr);
      toggle->SetIsOnWithoutNotify(i == value_);
      // Any click on an item picks it, the chosen one too (then nothing changes and the list closes).
      toggle->onValueChanged().AddListener([self, i](bool) {
        if (!VelmarObject::IsNull(self.Get())) self->OnSelectItem(i);
      });
    }
  }
  list->SetActive(true);
}

void Dropdown::OnSelectItem(int32_t index) {
  SetValue(index);
  Hide();
}

void Dropdown::Hide() {
  // Destroyed at the end of the frame: the item whose click closes the list is still being delivered to.
  if (list_) SceneObject::Destroy(list_.Get());
  if (blocker_) SceneObject::Destroy(blocker_.Get());
  list_ = {};
  blocker_ = {};
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OptionData::DeclareFields(StructFieldTable<OptionData>& t) {
  t.Add("text", &OptionData::text);
  t.Add("image", &OptionData::image);
}

void Dropdown::DeclareFields(FieldTable& t) {
  t.Add("template", &Dropdown::templateRect, &Dropdown::SetTemplate);
  t.Add("captionText", &Dropdown::captionText, &Dropdown::SetCaptionText);
  t.Add("captionImage", &Dropdown::captionImage, &Dropdown::SetCaptionImage);
  t.Add("itemText", &Dropdown::itemText, &Dropdown::SetItemText);
  t.Add("itemImage", &Dropdown::itemImage, &Dropdown::SetItemImage);
  t.Add("options", &Dropdown::options, &Dropdown::SetOptions);
  t.Add("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify);
}

// The open list's items and the blocker hold listeners that keep the dropdown: letting go of them ends the ring.
void Dropdown::ReleaseReferences() {
  list_ = {};
  blocker_ = {};
  template_ = {};
  captionText_ = {};
  captionImage_ = {};
  itemText_ = {};
  itemImage_ = {};
  options_.clear();
  onValueChanged_.RemoveAllListeners();
  Selectable::ReleaseReferences();
}

}  // namespace velmar
