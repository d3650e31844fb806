/*
 * Holds the text elements of one console panel and keeps the panel's height equal to their sum.
 * SetContent writes the text at once but leaves layout and scrolling to delayed calls, with the
 * layout first because the scroll reads the new height. The scroll view is looked up through the
 * parents each time it is needed.
 */
#include "host/ui/OneOutputPanel.h"

#include <stdexcept>

#include "engine/scene/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "host/base/Invoker.h"

namespace game {

OneOutputPanel::OneOutputPanel(velmar::SceneObject* panel) : go(panel) {
  if (velmar::VelmarObject::IsNull(panel)) throw std::invalid_argument("OneOutputPanel: no panel object");
  rect = velmar::Ref<velmar::RectFrame>(dynamic_cast<velmar::RectFrame*>(panel->transform()));
  velmar::Transform* first = panel->transform()->Find("text");
  velmar::Text* text = first ? first->sceneObject()->GetComponent<velmar::Text>() : nullptr;
  if (!text) throw std::invalid_argument("OneOutputPanel: " + panel->GetName() + " has no text element \"text\"");
  // From here on texts holds at least one element, which SetContent relies on when it clones the
  // last one.
  texts.emplace_back(text);
}

void OneOutputPanel::SetCanDrag(bool b) {
  for (velmar::Transform* t = go->transform(); t; t = t->parent()) {
    if (auto* image = t->sceneObject()->GetComponent<velmar::Image>()) {
      image->SetRaycastTarget(b);
      return;
    }
  }
}

void OneOutputPanel::SetContent(int32_t index, const std::string& msg, bool autoScrollBottom) {
  if (index < 0 || index > static_cast<int32_t>(texts.size()))
    throw std::out_of_range("OneOutputPanel::SetContent: index " + std::to_string(index) + " past the texts");
  // The clone goes under the same parent and takes the last one's look; its place is set by the
  // rebuild.
  if (index == static_cast<int32_t>(texts.size())) {
    velmar::SceneObject* last = texts.back()->sceneObject();
    velmar::Ref<velmar::SceneObject> copy = velmar::Instantiate(*last, last->transform()->parent());
    copy->SetName("text");
    texts.emplace_back(copy->GetComponent<velmar::Text>());
  }
  texts[static_cast<size_t>(index)]->SetText(msg);
  // Cancelling and starting again restarts the wait: changes at 0 and 0.03 s give one rebuild at
  // 0.08 s and one scroll at 0.13 s.
  Invoker::EndInvoke(go.Get(), refreshkey);
  // The call captures this, so the panel must not move in memory or be destroyed while one is
  // pending.
  Invoker::BeginInvoke(go.Get(), refreshkey, kRefreshDelay, [this] { RebuildLayout(); });
  Invoker::EndInvoke(go.Get(), scrollkey);
  if (autoScrollBottom) Invoker::BeginInvoke(go.Get(), scrollkey, kScrollDelay, [this] { ScrollBottom(); });
}

velmar::ScrollView* OneOutputPanel::scrollView() const {
  for (velmar::Transform* t = go->transform()->parent(); t; t = t->parent()) {
    if (auto* view = t->sceneObject()->GetComponent<velmar::ScrollView>()) return view;
  }
  return nullptr;
}

void OneOutputPanel::ScrollBottom() {
  velmar::ScrollView* view = scrollView();
  if (!view || velmar::VelmarObject::IsNull(rect.Get())) return;
  auto* viewport = dynamic_cast<velmar::RectFrame*>(
      velmar::VelmarObject::IsNull(view->viewport.Get()) ? view->sceneObject()->transform() : view->viewport.Get());
  if (!viewport) return;
  // The panel hangs from the viewport's top: moving it up by its overhang shows its last line.
  const float overhang = rect->rect().height - viewport->rect().height;
  view->StopMovement();
  // A panel 500 high in a viewport 300 high moves up by 200; one that fits stays at 0.
  view->SetContentAnchoredPosition({rect->anchoredPosition().x, overhang > 0 ? overhang : 0});
}

void OneOutputPanel::RebuildLayout() {
  if (velmar::VelmarObject::IsNull(rect.Get())) return;
  float y = 0;
  for (const velmar::Ref<velmar::Text>& text : texts) {
    auto* r = dynamic_cast<velmar::RectFrame*>(text->sceneObject()->transform());
    if (!r) continue;
    // Anchors and pivot at the top edge make y a plain offset downwards: heights 40 and 60 put the
    // texts at 0 and -40 and make the panel 100 high.
    r->SetAnchorMin({0, 1});
    r->SetAnchorMax({1, 1});
    r->SetPivot({0.5f, 1});
    const float h = text->text().empty() ? 0.0f : text->preferredHeight();
    r->SetSizeDelta({r->sizeDelta().x, h});
    r->SetAnchoredPosition({r->anchoredPosition().x, -y});
    y += h;
  }
  rect->SetSizeDelta({rect->sizeDelta().x, y});
}

}  // namespace game
