/*
 * Builds UI objects from JSON templates and checks that the result is wired up and not just
 * present: references point at the right components, values reach the controls and a tap arrives
 * as a click. The other tests separate two kinds of bad input, fields that refuse the whole
 * template and a missing sprite that is merely logged. Component types have to be registered
 * before a template is built, which the fixture does for each test.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/resources/template.h"
#include "platform/ui/button.h"
#include "platform/ui/recycling_scroll_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class UiTemplateTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterUiComponents();
  }
  // With no parent the built object is a root. The name stands for the template's file in log
  // lines, where the tests look for it.
  static GameObject* Build(const char* json) {
    return InstantiateTemplate(Json::parse(json), "panel.json", nullptr);
  }
};

// References such as "Close/Frame" are paths from the template's root, not from the object that
// holds the component. Several point at children that come later in the text, so they can only be
// resolved once those objects exist.
constexpr const char* kPanel = R"({
  "name": "SettingPopUp",
  "components": [
    {"type": "Canvas", "sortingOrder": 3},
    {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}
  ],
  "children": [
    {"name": "Close", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "sizeDelta": [120, 120], "anchoredPosition": [-20, -20]},
      {"type": "Image", "color": [1, 0, 0, 1], "raycastTarget": true},
      {"type": "Button", "targetGraphic": "Close/Frame", "pressedScale": 0.9}
    ], "children": [
      {"name": "Frame", "components": [{"type": "RectTransform"}, {"type": "Image"}]}
    ]},
    {"name": "slideSound", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 40]},
      {"type": "Slider", "value": 0.25, "fillRect": "slideSound/Fill"}
    ], "children": [
      {"name": "Fill", "components": [{"type": "RectTransform", "anchorMax": [1, 1], "anchorMin": [0, 0],
                                        "offsetMin": [0, 0], "offsetMax": [0, 0]}, {"type": "Image"}]}
    ]},
    {"name": "List", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 800]},
      {"type": "ScrollRect", "content": "List/Viewport/Content", "viewport": "List/Viewport", "horizontal": false},
      {"type": "RecyclingScrollList", "direction": 0, "spacing": 8}
    ], "children": [
      {"name": "Viewport", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "offsetMin": [0, 0], "offsetMax": [0, 0]}, {"type": "Image"}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]}
    ]},
    {"name": "Title", "components": [
      {"type": "RectTransform"}, {"type": "Text", "text": "Settings", "fontSize": 64, "alignment": 1}
    ]}
  ]
})";

TEST_F(UiTemplateTest, PanelTemplateBuildsWorkingControls) {
  // Matching the height gives 1080 / 1920; matching the width would give 1, so the sizes below
  // also show that the template's match value was used.
  Screen::SetSize(1080, 1080);  // match 1: scale 0.5625
  GameObject* root = Build(kPanel);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder(), 3);
  auto* close = root->transform().Find("Close")->gameObject().GetComponent<Button>();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->targetGraphic(),
            root->transform().Find("Close/Frame")->gameObject().GetComponent<UiImage>());
  EXPECT_FLOAT_EQ(close->pressedScale(), 0.9f);
  Rect r = close->gameObject().GetComponent<RectTransform>()->ScreenRect();
  // The button's right edge is 20 units in from the screen's: 1080 - 11.25 = 1068.75.
  EXPECT_NEAR(r.x + r.w, 1080 - 20 * 0.5625f, 0.01);
  EXPECT_NEAR(r.w, 120 * 0.5625f, 0.01);

  auto* slider = root->transform().Find("slideSound")->gameObject().GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  ASSERT_NE(slider->fillRect(), nullptr);
  // The template gives the fill an anchorMax of 1, so 0.25 here can only come from the slider
  // laying out its fill.
  EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.25f) << "the fill shows the template's value";

  auto* scroll = root->transform().Find("List")->gameObject().GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content(),
            root->transform().Find("List/Viewport/Content")->gameObject().GetComponent<RectTransform>());
  // The template lists no mask on the viewport; it is added when the scroll rect takes that object
  // as its viewport.
  EXPECT_NE(root->transform().Find("List/Viewport")->gameObject().GetComponent<RectMask>(), nullptr);
  EXPECT_FALSE(scroll->horizontal());
  EXPECT_FLOAT_EQ(root->transform().Find("List")->gameObject().GetComponent<RecyclingScrollList>()->spacing(),
                  8);

  auto* title = root->transform().Find("Title")->gameObject().GetComponent<Text>();
  EXPECT_EQ(title->text(), "Settings");
  // The alignment is written as a number, and 1 maps to this value.
  EXPECT_EQ(title->alignment(), TextAnchor::UpperCenter);

  int clicks = 0;
  close->onClick().Add([&] { ++clicks; });
  // Taps the middle of the rectangle measured above, so layout, hit testing and the click are
  // checked together.
  ScriptedInput::Tap(Centre(r));
  RunScript();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTemplateTest, BadFieldsRefuseTheTemplateWithTheirName) {
  struct Case {
    const char* json;
    const char* field;
  };
  // One case for each kind of refusal: a number outside its enumeration, an unknown word, a
  // maximum below its minimum and a path that leads to no object. The first sits in a child, so a
  // fault deep in the tree also refuses the root.
  const Case cases[] = {
      {R"({"name": "P", "components": [{"type": "Canvas"}], "children": [
           {"name": "T", "components": [{"type": "Text", "alignment": 12}]}]})",
       "alignment"},
      {R"({"name": "P", "components": [{"type": "Image", "fillMethod": "radial"}]})", "fillMethod"},
      {R"({"name": "P", "components": [{"type": "Slider", "minValue": 2, "maxValue": 1}]})", "maxValue"},
      {R"({"name": "P", "components": [{"type": "ScrollRect", "content": "Nowhere"}]})", "content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    LogCapture log;
    EXPECT_EQ(Build(c.json), nullptr);
    EXPECT_TRUE(log.Contains(c.field)) << log.Text();
    EXPECT_TRUE(log.Contains("panel.json")) << log.Text();
  }
}

TEST_F(UiTemplateTest, MissingSpriteLeavesAnEmptyImage) {
  LogCapture log;
  GameObject* root = Build(R"({"name": "P", "components": [{"type": "Image", "sprite": "Sprites/none"}]})");
  // Unlike a bad field, a sprite that can't be found doesn't stop the build: the image stays, with
  // a null sprite, and the log names the path.
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<UiImage>()->sprite(), nullptr);
  EXPECT_TRUE(log.Contains("Sprites/none"));
}

}  // namespace
}  // namespace engine
