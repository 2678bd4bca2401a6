/*
 * Turns typed text into the field's stored value. SetText and AppendText both pass their input
 * through Filter, which drops what the content type or the limit refuses, and a change reaches the
 * labels through Show before listeners hear of it. The focus is held by UiSystem: the field asks
 * for it or gives it up there, and compares itself with the focused field.
 */
#include "platform/ui/input_field.h"

#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int CountCharacters(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string InputField::Filter(std::string_view before, std::string_view typed) const {
  std::string out;
  // With a limit of 5 and three characters in `before`, room is 2. Text already over a newly
  // lowered limit gives a negative room, so nothing is added.
  int room = characterLimit_ > 0 ? characterLimit_ - CountCharacters(before) : 1 << 30;
  bool hasPoint = before.find('.') != std::string_view::npos;
  for (std::size_t i = 0; i < typed.size() && room > 0;) {
    unsigned char lead = static_cast<unsigned char>(typed[i]);
    std::size_t len = 1;
    while (i + len < typed.size() && IsContinuation(static_cast<unsigned char>(typed[i + len]))) ++len;
    std::string_view ch = typed.substr(i, len);
    i += len;
    bool take = false;
    // Looks at `out` as well, so a minus sign passes only as the very first character: "-1-2"
    // becomes "-12".
    bool atStart = before.empty() && out.empty();
    switch (contentType_) {
      case ContentType::Standard:
        take = lead >= 0x20 && lead != 0x7F && !IsContinuation(lead);
        break;
      case ContentType::IntegerNumber:
        take = len == 1 && (IsDigit(ch[0]) || (ch[0] == '-' && atStart));
        break;
      case ContentType::DecimalNumber:
        take = len == 1 && (IsDigit(ch[0]) || (ch[0] == '-' && atStart) || (ch[0] == '.' && !hasPoint));
        if (take && ch[0] == '.') hasPoint = true;
        break;
    }
    // A refused character uses up no room.
    if (!take) continue;
    out.append(ch);
    --room;
  }
  return out;
}

void InputField::SetText(std::string_view text) {
  std::string filtered = Filter({}, text);
  if (filtered == text_) {
    Show();
    return;
  }
  text_ = std::move(filtered);
  Show();
  onValueChanged_.Raise(text_);
}

void InputField::AppendText(std::string_view typed) {
  std::string add = Filter(text_, typed);
  if (add.empty()) return;
  text_ += add;
  Show();
  onValueChanged_.Raise(text_);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back over the continuation bytes, then cuts the lead byte too, so a multi-byte character
  // goes whole.
  std::size_t end = text_.size();
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end - 1]))) --end;
  text_.resize(end > 0 ? end - 1 : 0);
  Show();
  onValueChanged_.Raise(text_);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  Show();
}

void InputField::SetPlaceholder(Graphic* graphic) {
  placeholder_ = graphic;
  Show();
}

void InputField::Show() {
  if (Text* t = textComponent_.get()) t->SetText(text_);
  if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

bool InputField::isFocused() const { return UiSystem::focusedField() == this; }

void InputField::ActivateInputField() {
  if (IsInteractable()) UiSystem::Focus(this);
}

void InputField::DeactivateInputField() {
  if (isFocused()) UiSystem::Focus(nullptr);  // raises onEndEdit
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::Awake() {
  Selectable::Awake();
  // Fills the references without the setters, so the labels are first brought up to date by Show
  // in OnEnable.
  templateText_.TakeInto(textComponent_);
  templatePlaceholder_.TakeInto(placeholder_);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace engine
