/*
 * Drives a text field through focus, typing, filtering, length limits and the ways an edit ends.
 * The fixture puts a field with a label and a placeholder on a canvas and gathers the text of each
 * ended edit in ended_. Text goes in by two routes: UiSystem::TextInput, whose result is checked
 * at once, and the TextInputEvents queue, which is delivered by the next Step. Either way the
 * field has to be focused first, by a tap or by ActivateInputField.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class InputFieldTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = MakeCanvas();
    rect_ = MakeRect("levelIf", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    rect_->gameObject().AddComponent<UiImage>();
    label_ = MakeStretched("Text", &rect_->gameObject())->gameObject().AddComponent<Text>();
    hint_ = MakeStretched("Placeholder", &rect_->gameObject())->gameObject().AddComponent<Text>();
    hint_->SetText("Level");
    field_ = rect_->gameObject().AddComponent<InputField>();
    field_->SetTextComponent(label_);
    field_->SetPlaceholder(hint_);
    // Each ended edit appends one entry, so comparing the whole vector checks the text and also
    // that the event came just once.
    field_->onEndEdit().Add([this](const std::string& t) { ended_.push_back(t); });
  }
  void TapField() {
    ScriptedInput::Tap(Centre(rect_->ScreenRect()));
    RunScript();
  }

  RectTransform* rect_ = nullptr;
  Text* label_ = nullptr;
  Text* hint_ = nullptr;
  InputField* field_ = nullptr;
  std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, TapFocusesAndTypedTextArrives) {
  // Text sent before focus is dropped, not saved up: after the tap, "1" and "2" give "12" and not
  // "1212".
  UiSystem::TextInput("12");
  EXPECT_EQ(field_->text(), "") << "nothing arrives before the field is focused";
  EXPECT_FALSE(UiSystem::WantsTextInput());
  TapField();
  EXPECT_TRUE(field_->isFocused());
  EXPECT_TRUE(UiSystem::WantsTextInput());
  UiSystem::TextInput("1");
  UiSystem::TextInput("2");
  EXPECT_EQ(field_->text(), "12");
  EXPECT_EQ(label_->text(), "12");
  EXPECT_FALSE(hint_->enabled()) << "the placeholder hides once there is text";
  UiSystem::KeyInput(UiKey::Backspace);
  EXPECT_EQ(field_->text(), "1");
  UiSystem::KeyInput(UiKey::Enter);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"1"}));
}

TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
  struct Case {
    InputField::ContentType type;
    std::vector<std::string> typed;
    std::string expected;
  };
  const Case cases[] = {
      {InputField::ContentType::IntegerNumber, {"1", "2a", "-", "3"}, "123"},
      {InputField::ContentType::IntegerNumber, {"-4", "-2"}, "-42"},
      {InputField::ContentType::DecimalNumber, {"3.1", ".4", "x1"}, "3.141"},
      {InputField::ContentType::Standard, {"Lv", "\n", "\t", " é"}, "Lv é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The cases share one field, so the last case's text must go before the next type is set.
    field_->SetText("");
    field_->SetContentType(c.type);
    field_->ActivateInputField();
    // The filter works on characters, not on whole chunks: "2a" still adds its 2. A minus counts
    // only at the front, so "-4" then "-2" gives "-42", and a second point is dropped, so "3.1"
    // then ".4" gives "3.14".
    for (const std::string& t : c.typed) UiSystem::TextInput(t);
    EXPECT_EQ(field_->text(), c.expected);
  }
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersAndBackspaceRemovesWholeOnes) {
  field_->SetCharacterLimit(3);
  field_->ActivateInputField();
  // In UTF-8 each of these accented letters takes two bytes, so a limit counted in bytes would cut
  // inside the second one.
  UiSystem::TextInput("éàü ok");
  EXPECT_EQ(field_->text(), "éàü");
  UiSystem::KeyInput(UiKey::Backspace);
  EXPECT_EQ(field_->text(), "éà");
  UiSystem::KeyInput(UiKey::Backspace);
  UiSystem::KeyInput(UiKey::Backspace);
  // Two letters were left, so this third press meets an empty field and must do nothing.
  UiSystem::KeyInput(UiKey::Backspace);
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(hint_->enabled());
}

// The backend's path: SDL events queued while polling, delivered by the UI's pass of the next frame.
TEST_F(InputFieldTest, QueuedTextReachesTheFieldOnTheNextFrame) {
  field_->SetContentType(InputField::ContentType::IntegerNumber);
  EXPECT_FALSE(TextInputEvents::wanted());
  TapField();
  EXPECT_TRUE(TextInputEvents::wanted()) << "the backend should start text input";
  TextInputEvents::PushText("4");
  TextInputEvents::PushText("x2");
  TextInputEvents::PushKey(UiKey::Backspace);
  TextInputEvents::PushText("7");
  EXPECT_EQ(field_->text(), "");
  Step();
  // The queue keeps text and keys in order: 4, then 2 with its x filtered out, then Backspace
  // takes the 2, then 7.
  EXPECT_EQ(field_->text(), "47");
  TextInputEvents::PushKey(UiKey::Enter);
  Step();
  EXPECT_FALSE(TextInputEvents::wanted());
  EXPECT_EQ(ended_, (std::vector<std::string>{"47"}));
  TextInputEvents::PushText("9");
  Step();
  EXPECT_EQ(field_->text(), "47") << "typing with no field focused goes nowhere";
}

TEST_F(InputFieldTest, TapElsewhereEndsTheEdit) {
  TapField();
  UiSystem::TextInput("7");
  ScriptedInput::Tap({10, 10});
  RunScript();
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"7"}));
  UiSystem::TextInput("8");
  EXPECT_EQ(field_->text(), "7");
}

TEST_F(InputFieldTest, HidingTheFieldEndsTheEdit) {
  TapField();
  // No Step follows: deactivation itself has to end the edit.
  rect_->gameObject().SetActive(false);
  EXPECT_FALSE(UiSystem::WantsTextInput());
  EXPECT_EQ(ended_.size(), 1u);
}

TEST_F(InputFieldTest, SetTextIsFilteredToo) {
  field_->SetContentType(InputField::ContentType::IntegerNumber);
  std::vector<std::string> changes;
  field_->onValueChanged().Add([&](const std::string& t) { changes.push_back(t); });
  field_->SetText("4x2");
  EXPECT_EQ(field_->text(), "42");
  // The field already holds "42", so this call raises no second change event.
  field_->SetText("42");
  EXPECT_EQ(changes, (std::vector<std::string>{"42"}));
}

}  // namespace
}  // namespace engine
