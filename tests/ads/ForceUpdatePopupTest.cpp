// The publisher's force-update popup: the version comparison, which popup the configured minimum and
// target versions give once the SDK has started, its texts in the system language, and its buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "ads/CorePopupForceUpdate.h"
#include "ads/VelquinPopupForceUpdate.h"
#include "analytics/publisher/ForceUpdateConfig.h"
#include "analytics/publisher/VelquinConfig.h"
#include "analytics/publisher/VelquinMain.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/services/browser.h"
#include "platform/ui/text.h"

namespace makeover::testing {
namespace {

// The expected value is 1 when a is newer and 0 when the shared parts are equal. A -1 has two
// meanings: a is older, or a part of either string does not parse.
struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};
class ForceUpdateCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ForceUpdateCompareTest, ComparesPartByPartAsFarAsTheShorterGoes) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(CorePopupForceUpdate::CompareVersion(c.a, c.b), c.expected) << "\"" << c.a << "\" vs \"" << c.b << "\"";
}

// Parts compare as numbers: for "1.10" and "1.9" the first parts tie and 10 beats 9, where a text
// comparison would say the opposite. "2" beats "1.9.9" at the first part. 2147483647 is the
// largest int and still parses, while 2147483648 is one past it and gives -1.
INSTANTIATE_TEST_SUITE_P(
    Versions, ForceUpdateCompareTest,
    ::testing::Values(CompareCase{"1.5", "1.4", 1}, CompareCase{"1.4", "1.5", -1}, CompareCase{"1.4", "1.4", 0},
                      CompareCase{"1.10", "1.9", 1}, CompareCase{"2", "1.9.9", 1},
                      // Parts past the shorter one are not compared.
                      CompareCase{"1.4.2", "1.4", 0}, CompareCase{"1.2", "1.2.5", 0},
                      // A part that does not parse answers -1, whichever side it is on.
                      CompareCase{"", "1.4", -1}, CompareCase{"1.4", "", -1}, CompareCase{"1.x", "1.4", -1},
                      CompareCase{"abc", "1.0", -1}, CompareCase{"1..4", "1.0.4", -1},
                      CompareCase{"2147483648.0", "1.0", -1}, CompareCase{"1.99999999999999999999", "1.0", -1},
                      CompareCase{"2147483647", "1", 1}, CompareCase{"-1", "0", -1}));

class ForceUpdatePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset root and the application version are process-wide, so the old values are kept here
    // and put back in TearDown. The tests below count on the version being 1.4.
    oldRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    engine::Resources::ClearCache();
    oldVersion_ = engine::Application::version();
    engine::Application::SetVersion("1.4");
    engine::Browser::ClearOpened();
    VelquinMain::ResetForTests();
    VelquinConfigStore::Instance().ResetForTests();
    CorePopupForceUpdate::ResetForTests();
    // Keeps the locale of the machine running the tests from choosing the popup's texts.
    VelquinPopupForceUpdate::SetSystemLanguageOverride("Unknown");
    eng_.emplace(engine::EngineConfig{});
    // The template must be registered and the popup subscribed before Start raises the SDK's
    // start-up event; a subscriber added later would miss it.
    VelquinPopupForceUpdate::Register();
    CorePopupForceUpdate::SubscribeAtLoad();
  }
  void TearDown() override {
    // The popup's static state is cleared while the engine that owns the shown object still
    // exists. The engine goes next, and after it the template factory and the asset root it was
    // built on.
    CorePopupForceUpdate::ResetForTests();
    eng_.reset();
    engine::Resources::UnregisterFactory(VelquinPopupForceUpdate::kTemplatePath);
    VelquinMain::ResetForTests();
    VelquinConfigStore::Instance().ResetForTests();
    VelquinPopupForceUpdate::SetSystemLanguageOverride(std::nullopt);
    engine::Application::SetVersion(oldVersion_);
    // A popup left open at the end of a test holds the scale at 0.
    engine::Time::SetTimeScale(1);
    engine::Browser::ClearOpened();
    engine::Resources::SetRoot(oldRoot_);
    engine::Resources::ClearCache();
  }

  /// The configuration, the SDK's start-up, and a few frames: the popup shown, or null.
  VelquinPopupForceUpdate* Start(std::map<std::string, std::string> values) {
    // The configuration has to be in place before the event, because the event sets off the
    // version check. Four frames then let the popup appear. Null means that nothing is shown,
    // which the no-popup cases rely on.
    VelquinConfigStore::Instance().Apply(values);
    VelquinMain::RaiseInitComplete();
    eng_->StepFrames(4);
    engine::GameObject* popup = CorePopupForceUpdate::ShownPopup();
    return popup ? popup->GetComponent<VelquinPopupForceUpdate>() : nullptr;
  }

  std::filesystem::path oldRoot_;
  std::string oldVersion_;
  // Optional, so that the engine can be built after the asset root is set and destroyed at a
  // chosen point in TearDown.
  std::optional<engine::Engine> eng_;
};

constexpr const char* kMin = "v_core_popupUpdate_minVersion_android";
constexpr const char* kTarget = "v_core_popupUpdate_targetVersion_android";
constexpr const char* kStore = "v_core_popupUpdate_url_store_android";

// The application is 1.4 and the minimum 1.5, so 4 against 5 decides. Below the minimum there is
// no way past the popup, hence the group without a cancel button.
TEST_F(ForceUpdatePopupTest, OlderThanTheMinimumShowsUpdateOnlyAndHoldsGameTime) {
  VelquinPopupForceUpdate* popup = Start({{kMin, "1.5"}});
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->gameObject().activeInHierarchy());
  EXPECT_TRUE(popup->groupOk->activeSelf());
  EXPECT_FALSE(popup->groupOkCancel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// 1.4 meets the minimum of 1.3 but is behind the target of 1.5, so the update is an offer. Cancel
// hides the popup and releases game time at once: both are read with no frame in between.
TEST_F(ForceUpdatePopupTest, OlderThanTheTargetOnlyShowsUpdateAndCancel) {
  VelquinPopupForceUpdate* popup = Start({{kMin, "1.3"}, {kTarget, "1.5"}});
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->groupOk->activeSelf());
  EXPECT_TRUE(popup->groupOkCancel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  popup->ButtonCancel();
  EXPECT_FALSE(popup->gameObject().activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

struct NoPopupCase {
  const char* name;
  const char* min;
  const char* target;
};
void PrintTo(const NoPopupCase& c, std::ostream* os) { *os << c.name; }
class ForceUpdateNoPopupTest : public ForceUpdatePopupTest, public ::testing::WithParamInterface<NoPopupCase> {};

TEST_P(ForceUpdateNoPopupTest, NothingShows) {
  EXPECT_EQ(Start({{kMin, GetParam().min}, {kTarget, GetParam().target}}), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The target 1.4.2 shows nothing because just 1 and 4 are compared, and they tie. Values that do
// not parse matter most: CompareVersion answers -1 for them, the same as for an older version, and
// the popup logic must not take that for an outdated application.
INSTANTIATE_TEST_SUITE_P(
    Versions, ForceUpdateNoPopupTest,
    ::testing::Values(NoPopupCase{"target_one_part_further", "", "1.4.2"}, NoPopupCase{"both_empty", "", ""},
                      NoPopupCase{"not_numeric", "one.five", "v2"}, NoPopupCase{"past_an_int", "99999999999", "1.99999999999"},
                      NoPopupCase{"equal", "1.4", "1.4"}, NoPopupCase{"older", "1.3", "1.0"}),
    [](const ::testing::TestParamInfo<NoPopupCase>& info) { return std::string(info.param.name); });

TEST_F(ForceUpdatePopupTest, AnUnknownSystemLanguageKeepsTheTemplateTexts) {
  VelquinPopupForceUpdate* popup = Start({{kMin, "2.0"}});
  ASSERT_NE(popup, nullptr);
  // A second copy from the same template, which has not gone through the popup's start-up, serves
  // as the reference. The test thus keeps working when the template's wording changes.
  engine::GameObject* fresh = engine::Resources::Instantiate(VelquinPopupForceUpdate::kTemplatePath);
  auto* plain = fresh->GetComponent<VelquinPopupForceUpdate>();
  EXPECT_EQ(popup->textTitle->text(), plain->textTitle->text());
  EXPECT_EQ(popup->textUpdate->text(), plain->textUpdate->text());
  EXPECT_EQ(popup->textCancel->text(), plain->textCancel->text());
}

TEST_F(ForceUpdatePopupTest, AKnownSystemLanguageGetsItsTexts) {
  // The language is set before Start because the texts are filled in as the popup comes up.
  VelquinPopupForceUpdate::SetSystemLanguageOverride("German");
  VelquinPopupForceUpdate* popup = Start({{kMin, "1.3"}, {kTarget, "1.5"}});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->textUpdate->text(), "Jetzt aktualisieren");
  // Each button group has its own update label, and both must be translated whichever group is
  // showing.
  EXPECT_EQ(popup->textUpdate1->text(), "Jetzt aktualisieren");
  EXPECT_EQ(popup->textCancel->text(), "Später");
  // A prefix test: rfind from position 0 can match at the very start or not at all.
  EXPECT_EQ(popup->textTitle->text().rfind("Eine neue Version", 0), 0u);
}

struct UpdateButtonCase {
  const char* configured;
  const char* opened;  // null: nothing opened
};
class ForceUpdateButtonTest : public ForceUpdatePopupTest, public ::testing::WithParamInterface<UpdateButtonCase> {};

TEST_P(ForceUpdateButtonTest, UpdateOpensTheStoreAndThePopupStays) {
  // A minimum of 9 is above 1.4 at the first part, so the popup shows in each case and the address
  // alone varies.
  VelquinPopupForceUpdate* popup = Start({{kMin, "9"}, {kStore, GetParam().configured}});
  ASSERT_NE(popup, nullptr);
  popup->ButtonUpdate();
  if (GetParam().opened) {
    ASSERT_EQ(engine::Browser::Opened().size(), 1u);
    EXPECT_EQ(engine::Browser::Opened()[0], GetParam().opened);
  } else {
    EXPECT_TRUE(engine::Browser::Opened().empty()) << "refused before the browser";
  }
  // Opening the store does not mean the update is installed, so the popup and the hold on game
  // time both stay.
  EXPECT_TRUE(popup->gameObject().activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// An empty setting falls back to the application's own market page. The market scheme alone does
// not pass: a market search address is refused.
INSTANTIATE_TEST_SUITE_P(Addresses, ForceUpdateButtonTest,
                         ::testing::Values(UpdateButtonCase{"", "market://details?id=com.makeover.game"},
                                           UpdateButtonCase{"https://store.example/makeover", "https://store.example/makeover"},
                                           UpdateButtonCase{"javascript:alert(1)", nullptr},
                                           UpdateButtonCase{"file:///etc/passwd", nullptr},
                                           UpdateButtonCase{"market://search?q=x", nullptr}));

TEST(ForceUpdateTextsTest, TheTextsAssetKeepsOnlyRecordsOfFourTexts) {
  std::string why;
  auto asset = VelquinPopupForceUpdateLanguage::FromJsonText(
      R"({"localizeInfos":[{"Language":"English","Cancel":"C","Update":"U","Title":"T"},
                           {"Language":"German","Cancel":3,"Update":"U","Title":"T"}, "x"]})",
      &why);
  ASSERT_TRUE(asset) << why;
  // The German record goes because its Cancel is a number, and "x" because it is not an object.
  // One bad record does not cost the rest of the list, whereas a wrong outer shape, tried below,
  // gives no asset at all.
  ASSERT_EQ(asset->localizeInfos.size(), 1u);
  EXPECT_EQ(asset->localizeInfos[0].Language, "English");
  EXPECT_FALSE(VelquinPopupForceUpdateLanguage::FromJsonText("[]", &why));
  EXPECT_FALSE(VelquinPopupForceUpdateLanguage::FromJsonText(R"({"localizeInfos":{}})", &why));
  EXPECT_FALSE(VelquinPopupForceUpdateLanguage::FromJsonText("{", &why));
  // The packaged asset has a few languages, English among them.
  const std::filesystem::path root = engine::Resources::Root();
  // The root is switched just for the load and put back before the check, so a failure cannot
  // leave it changed for other tests.
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  const VelquinPopupForceUpdateLanguage packaged = VelquinPopupForceUpdateLanguage::Load();
  engine::Resources::SetRoot(root);
  EXPECT_GE(packaged.localizeInfos.size(), 3u);
}

TEST(ForceUpdateTextsTest, TheSystemLanguageIsReadFromTheLocale) {
  // An override left in place would be returned instead of the locale.
  VelquinPopupForceUpdate::SetSystemLanguageOverride(std::nullopt);
  const char* saved = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the pointer getenv returned. After this,
  // saved serves just to tell whether the variable was set, since unset and empty are different
  // states to restore.
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(VelquinPopupForceUpdate::SystemLanguage(), "German");
  // The "C" locale names no language, so the answer is "Unknown", the value that keeps the
  // template's texts. The checks are EXPECT, so the restoring lines below run even after a
  // failure.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(VelquinPopupForceUpdate::SystemLanguage(), "Unknown");
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
}

}  // namespace
}  // namespace makeover::testing
