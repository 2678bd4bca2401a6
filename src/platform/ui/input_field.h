#pragma once
// A one-line text entry. A tap on it focuses it; while focused it takes the typed text that the
// backend hands to UiSystem::TextInput (SDL's text input events) and the editing keys of
// UiSystem::KeyInput. A tap elsewhere, or Enter, ends the edit. The text is shown through a Text
// label; an empty field shows its placeholder instead.

#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/template_ref.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable {
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2 };

  const std::string& text() const { return text_; }
  /// Sets the text (filtered by the content type and the limit) and raises onValueChanged if it changed.
  void SetText(std::string_view text);
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type) { contentType_ = type; }
  /// Most characters (not bytes) kept; 0 = no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }

  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* text);
  /// Shown while the text is empty (a Text, an Image...).
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* graphic);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();

  /// Typed text (UTF-8): characters the content type does not take are dropped.
  void AppendText(std::string_view typed);
  /// Removes the last character.
  void Backspace();

  UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
  /// Raised when the edit ends (Enter, a tap elsewhere, deactivation).
  UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

  void OnPointerClick(const PointerEventData& event) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Template fields: those of a control, text, contentType, characterLimit, textComponent and
  /// placeholder (references).
  void ReadTemplate(TemplateReader& r);

 private:
  /// The part of `typed` that may follow `before` in this field.
  std::string Filter(std::string_view before, std::string_view typed) const;
  void Show();

  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  TemplateRef<Text> templateText_;
  TemplateRef<Graphic> templatePlaceholder_;
  UiEvent<const std::string&> onValueChanged_;
  UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine
