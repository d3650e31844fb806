// Dropdown: a selectable that shows the chosen one of its options (text and image) and, when clicked, opens
// a list of all of them made from its template: one copy of the template's item (a Toggle) per option, the
// chosen one on. Picking an item chooses it and closes the list; so does a press beside the list (a
// full-screen blocker under the list). The list is placed on top of the canvas.
//
// The template is a RectFrame, usually inactive, with its pivot at its top; it holds the item (the first
// Toggle below it), whose `itemText` and `itemImage` show an option. The list's height is the template's
// with room for every item.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace velmar {

class FieldTable;
template <typename Holder>
class BasicFieldTable;
class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  VELMAR_OBJECT(Dropdown, Selectable)

 public:
  static void DeclareFields(FieldTable& t);

  /// One option: its text and image (either may be empty).
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
    static void DeclareFields(BasicFieldTable<OptionData>& t);
  };

  ~Dropdown() override;

  /// Listeners get the index of the option chosen, once per change; main thread.
  [[nodiscard]] UIEvent<int32_t>& onValueChanged() noexcept { return onValueChanged_; }

  /// Index of the chosen option (0 with no options).
  [[nodiscard]] int32_t value() const noexcept { return value_; }
  void SetValue(int32_t v) { Set(v, true); }
  void SetValueWithoutNotify(int32_t v) { Set(v, false); }
  /// Chooses option `v` (clamped to the options); the caption shows it.
  void Set(int32_t v, bool sendCallback);

  [[nodiscard]] const std::vector<OptionData>& options() const noexcept { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<OptionData>& options);
  /// Options with these texts / images.
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<Ref<Sprite>>& images);
  void ClearOptions();
  /// Shows the chosen option in the caption.
  void RefreshShownValue();

  /// Opens the list (nothing when it is open, or when there is no template or no item in it).
  void Show();
  /// Closes the list.
  void Hide();
  [[nodiscard]] bool isShown() const noexcept;

  [[nodiscard]] RectFrame* templateRect() const noexcept;
  void SetTemplate(RectFrame* t);
  [[nodiscard]] Text* captionText() const noexcept;
  void SetCaptionText(Text* t);
  [[nodiscard]] Image* captionImage() const noexcept;
  void SetCaptionImage(Image* i);
  [[nodiscard]] Text* itemText() const noexcept;
  void SetItemText(Text* t);
  [[nodiscard]] Image* itemImage() const noexcept;
  void SetItemImage(Image* i);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// A destroyed widget lets go of its listeners and of what it points at (its refs are accessor fields,
  /// which the base cannot clear): listeners that capture it would otherwise keep it alive.
  void ReleaseReferences() override;

 private:
  void OnSelectItem(int32_t index);

  Ref<RectFrame> template_;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  Ref<Text> itemText_;
  Ref<Image> itemImage_;
  std::vector<OptionData> options_;
  int32_t value_ = 0;
  Ref<SceneObject> list_;     // the open list, or null
  Ref<SceneObject> blocker_;  // catches presses beside the open list
  UIEvent<int32_t> onValueChanged_;
};

}  // namespace velmar
