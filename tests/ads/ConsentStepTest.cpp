// The consent step: GDPRScript on the data holder's consent object, against the consent service with
// its policy file, its stored answer and the modes a run can choose; the form answered through the
// real input path.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "../core/core_test_support.h"
#include "ads/GDPRScript.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/services/browser.h"
#include "platform/services/consent_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

using engine::ConsentMode;
using engine::ConsentService;
using engine::ConsentStatus;

// Thirty-two upper-case hexadecimal characters, the form SetTestDeviceIds keeps. It stands both in
// the list SetUp gives and in the geography cases as the run's own device id, so the two match by
// construction.
constexpr const char* kTestDevice = "3F7CE3E58C989C5D383CD5D0DD1C9086";

// Searches depth first, the root itself before its children, and returns the first match in child
// order. A null root gives null, so a missing dialog passes through here and is reported by the
// null check in Tap.
engine::GameObject* FindUnder(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (engine::Transform* child : root->transform().children())
    if (engine::GameObject* found = FindUnder(&child->gameObject(), name)) return found;
  return nullptr;
}

class ConsentStepTest : public HolderTest {
 protected:
  // The base goes first because the hook below is added to its eng_. The service, browser log and
  // UI state are static and outlive a test, so each is emptied before the test touches it.
  void SetUp() override {
    HolderTest::SetUp();
    ConsentService::Reset();
    engine::Browser::ClearOpened();
    engine::UiSystem::Reset();
    // Hands each step's input to the UI. Tap depends on it: what it pushes reaches a button
    // through this hook while eng_ steps.
    eng_->AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
    GDPRScript::SetTestDeviceIds({kTestDevice, "A8D1B4A9E6FA912705C960FC75043FA3", "5E7F2FE2CBFBB4751E6F06EC2C48CE34",
                                  "C07A4E9B1D6F28A3E5B7C0D9F2A4861E"});
  }
  // Several tests end with the form still showing, which leaves the time scale at 0. Putting it
  // back to 1 keeps the next test's game time running. The base comes last, as it was first in
  // SetUp.
  void TearDown() override {
    ConsentService::Reset();
    engine::Time::SetTimeScale(1);
    engine::Browser::ClearOpened();
    GDPRScript::SetTestDeviceIds({});
    HolderTest::TearDown();
  }

  // Call this before StartStep, since the step reads its mode and policy path from these settings.
  // An empty deviceId stands for a device without an id. The policy path is relative to the asset
  // folder and must stay the same as the one WritePolicy builds.
  void Configure(ConsentMode mode, std::string deviceId = "") {
    engine::ConsentSettings settings;
    settings.policy = "Data/ConsentPolicy.json";
    settings.privacyPolicyAddress = "https://makeover.example/privacy";
    settings.deviceId = std::move(deviceId);
    settings.mode = mode;
    ConsentService::Configure(settings);
  }
  // The stream is a temporary, so it is flushed and closed at the end of its statement and the
  // file is complete before any step reads it. Binary mode keeps the bytes exactly as the test
  // gives them.
  void WritePolicy(const std::string& text) {
    std::filesystem::create_directories(dir_ / "assets" / "Data");
    std::ofstream(dir_ / "assets" / "Data" / "ConsentPolicy.json", std::ios::binary) << text;
  }

  /// The holder with its consent object, and the consent step asked for as remote configuration does.
  void StartStep() {
    holder = Boot(MakeTables(1, {}, {}));
    // The consent object must be with the holder before CallGDPR. The script is then fetched
    // through the holder, so the tests look at the same instance that the holder runs.
    holder->SetGDPR(GDPRScript::Spawn());
    script = holder->GetGDPR()->GetComponent<GDPRScript>();
    holder->CallGDPR();
  }

  /// Frames (each a millisecond of real time apart, for the policy read off the main thread) until
  /// `done` holds; false when it never did.
  bool RunUntil(const std::function<bool()>& done, int frames = 2000) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step. The default 2000 frames allow at least two seconds for the file
    // read; after an answer the tests pass 10, because no policy read is left to wait for.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      eng_->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  /// The step has ended one way or another: the holder heard its end, or a form is loaded.
  bool Settled() { return holder->ConsentStepsSkipped() > 0 || (script && script->_consentForm); }

  /// A press and release in the middle of a control, a frame each.
  void Tap(engine::GameObject* control) {
    // A failed ASSERT here returns from Tap alone, not from the test that called it. The test runs
    // on and then fails at its next wait, so the first failure in the log is the one to read.
    ASSERT_NE(control, nullptr);
    const engine::Rect r = control->GetComponent<engine::RectTransform>()->ScreenRect();
    // The centre in screen coordinates: a control at x 100 with width 40 is pressed at 120.
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    // The ray must hit the control itself, so an overlay, or a child that takes the ray in its
    // place, fails the tap before any input is sent.
    ASSERT_EQ(engine::UiSystem::Raycast(at), control) << "nothing lies over " << control->name();
    // Press and release go into separate steps so that the UI sees the button go down in one frame
    // and up in the next.
    engine::ScriptedInput::Push({at, true});
    eng_->Step();
    engine::ScriptedInput::Push({at, false});
    eng_->Step();
  }

  DataManager* holder = nullptr;
  GDPRScript* script = nullptr;
};

// Required mode needs no policy file, so none is written. The test follows one answer from the
// frozen clock to the kept file, and checks that the holder hears the end after the answer and not
// when the form appears.
TEST_F(ConsentStepTest, RequiredShowsTheFormAndHoldsGameTimeUntilThePlayerAnswers) {
  Configure(ConsentMode::Required);
  StartStep();
  ASSERT_TRUE(RunUntil([] { return ConsentService::ShowingForm() != nullptr; }));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(holder->ConsentStepsSkipped(), 0) << "the step is not over while the form shows";
  // Thirty frames are stepped and the time is compared for exact equality: with the scale at 0
  // each frame adds nothing.
  const double gameTime = engine::Time::time();
  eng_->StepFrames(30);
  EXPECT_EQ(engine::Time::time(), gameTime) << "game time stands still under the form";
  EXPECT_FALSE(ConsentService::StoredAnswer().has_value());

  engine::GameObject* dialog = ConsentService::ShowingForm()->dialog();
  Tap(FindUnder(dialog, "BtnConsent"));
  ASSERT_TRUE(RunUntil([this] { return holder->ConsentStepsSkipped() == 1; }, 10));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(ConsentService::ShowingForm(), nullptr);
  EXPECT_EQ(ConsentService::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(ConsentService::CanRequestAds());
  EXPECT_EQ(ConsentService::StoredAnswer(), std::optional<bool>(true)) << "kept in the data folder";
  // ShowingForm is already null at this point; the dialog object itself gets three more frames to
  // leave the scene. The count is read again after them to catch a second end arriving late.
  eng_->StepFrames(3);
  EXPECT_EQ(engine::GameObject::Find("ConsentForm"), nullptr) << "the dialog is gone";
  EXPECT_EQ(holder->ConsentStepsSkipped(), 1);
}

// The Part's branches, each from the service's answer.
struct BranchCase {
  const char* name;
  ConsentMode mode;
  const char* policy;  // written as the policy file (null: none)
  // Whether the script holds a form at the end, shown or not. It is independent of endsHeard: the
  // obtained case has a form and also one end.
  bool formLoaded;
  int endsHeard;  // CallInitAdsAfterGDPR calls
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class ConsentBranchTest : public ConsentStepTest, public ::testing::WithParamInterface<BranchCase> {};

// Settled returns at the first sign, a loaded form or an end. The obtained case gives both,
// possibly in different frames, so five more frames run before either is compared. They would also
// expose an end heard twice.
TEST_P(ConsentBranchTest, TheStepEndsAsTheConsentInformationSays) {
  const BranchCase& c = GetParam();
  if (c.policy) WritePolicy(c.policy);
  Configure(c.mode);
  StartStep();
  ASSERT_TRUE(RunUntil([this] { return Settled(); }));
  eng_->StepFrames(5);  // anything still to come has come
  EXPECT_EQ(script->_consentForm != nullptr, c.formLoaded);
  EXPECT_EQ(holder->ConsentStepsSkipped(), c.endsHeard);
  EXPECT_EQ(ConsentService::ShowingForm(), nullptr) << "no form shows";
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Read each row as mode, policy file, form loaded, ends heard. For no_form_available the geography
// asks for consent but there is no form to load, so nothing is held and the holder hears one end.
// The names become test name suffixes, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Branches, ConsentBranchTest,
    ::testing::Values(
        // Not required, with a form: loaded, not shown, and the holder hears no end.
        BranchCase{"not_required_with_a_form", ConsentMode::NotRequired, nullptr, true, 0},
        BranchCase{"policy_outside_the_eea", ConsentMode::Policy, R"({"geography":"other","formAvailable":true})", true, 0},
        BranchCase{"obtained", ConsentMode::Obtained, nullptr, true, 1},
        BranchCase{"error", ConsentMode::Error, nullptr, false, 1},
        BranchCase{"no_form_available", ConsentMode::Policy, R"({"geography":"EEA","formAvailable":false})", false, 1},
        // Bad policies are the failure path: the step ends and the game goes on.
        BranchCase{"policy_missing", ConsentMode::Policy, nullptr, false, 1},
        BranchCase{"policy_not_json", ConsentMode::Policy, "{\"geography\": \"EEA\", ", false, 1},
        BranchCase{"policy_an_array", ConsentMode::Policy, "[1, 2]", false, 1},
        BranchCase{"policy_geography_unknown", ConsentMode::Policy, R"({"geography":"Mars","formAvailable":true})", false, 1},
        BranchCase{"policy_form_flag_a_text", ConsentMode::Policy, R"({"geography":"EEA","formAvailable":"yes"})", false, 1},
        BranchCase{"policy_nested_deep", ConsentMode::Policy, "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", false, 1}),
    [](const ::testing::TestParamInfo<BranchCase>& info) { return std::string(info.param.name); });

// The JSON is well formed and, apart from its padding of 204,800 characters, equals the policy
// that makes the form show in the EEA test. Size is therefore the reason for the refusal, which
// ends the step like the other bad policies.
TEST_F(ConsentStepTest, AHugePolicyIsRefusedAndTheStepEnds) {
  WritePolicy(R"({"geography":"EEA","formAvailable":true,"pad":")" + std::string(200 * 1024, 'x') + "\"}");
  Configure(ConsentMode::Policy);
  StartStep();
  ASSERT_TRUE(RunUntil([this] { return Settled(); }));
  EXPECT_EQ(holder->ConsentStepsSkipped(), 1);
  EXPECT_EQ(script->_consentForm, nullptr);
}

TEST_F(ConsentStepTest, InTheEeaTheAnswerIsAskedOnceAndReadBackAtTheNextStart) {
  WritePolicy(R"({"geography":"EEA","formAvailable":true})");
  Configure(ConsentMode::Policy);
  StartStep();
  ASSERT_TRUE(RunUntil([] { return ConsentService::ShowingForm() != nullptr; }));
  // Showing the form does not change the status; it stays Required until a button is pressed.
  EXPECT_EQ(ConsentService::GetConsentStatus(), ConsentStatus::Required);
  Tap(FindUnder(ConsentService::ShowingForm()->dialog(), "BtnDoNotConsent"));
  ASSERT_TRUE(RunUntil([this] { return holder->ConsentStepsSkipped() == 1; }, 10));
  EXPECT_EQ(ConsentService::StoredAnswer(), std::optional<bool>(false));

  // The next start: the stored answer makes the status obtained; no form shows.
  NextRun();
  // Reset drops what the service holds in memory, so the answer can come from nowhere but the
  // file. The UI hook is added again for the new run, as SetUp did for the first.
  ConsentService::Reset();
  eng_->AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
  Configure(ConsentMode::Policy);
  StartStep();
  ASSERT_TRUE(RunUntil([this] { return Settled(); }));
  // Obtained means that the player has answered, not that they agreed: the stored answer here is
  // false.
  EXPECT_EQ(ConsentService::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(ConsentService::ShowingForm(), nullptr);
  EXPECT_EQ(holder->ConsentStepsSkipped(), 1);
}

TEST_F(ConsentStepTest, AnUnreadableStoredAnswerAsksThePlayerAgain) {
  WritePolicy(R"({"geography":"EEA","formAvailable":true})");
  // The text fails twice over: the closing brace is missing and the value is a string instead of a
  // boolean. Such a file counts as no answer at all, neither yes nor no.
  std::ofstream(ConsentService::AnswerFile(), std::ios::binary) << "{\"consent\": \"maybe\"";
  Configure(ConsentMode::Policy);
  StartStep();
  ASSERT_TRUE(RunUntil([] { return ConsentService::ShowingForm() != nullptr; }));
  EXPECT_EQ(ConsentService::GetConsentStatus(), ConsentStatus::Required);
}

// Answer reports whether a form was there to take it, so it is false before the form shows and
// false again once the form has been answered. In between it leads to the same end as a tap: time
// runs, the answer is stored and the holder hears one end.
TEST_F(ConsentStepTest, AScriptAnswersTheFormAsItsButtonWould) {
  EXPECT_FALSE(ConsentService::Answer(true)) << "no form shows";
  Configure(ConsentMode::Required);
  StartStep();
  ASSERT_TRUE(RunUntil([] { return ConsentService::ShowingForm() != nullptr; }));
  EXPECT_TRUE(ConsentService::Answer(false));
  ASSERT_TRUE(RunUntil([this] { return holder->ConsentStepsSkipped() == 1; }, 10));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(ConsentService::StoredAnswer(), std::optional<bool>(false));
  EXPECT_FALSE(ConsentService::Answer(true)) << "answered once";
}

TEST_F(ConsentStepTest, AnAnswerThatCannotBeKeptStillEndsTheStep) {
  // The answer's file cannot be written: a folder stands where it goes.
  std::filesystem::create_directories(ConsentService::AnswerFile() / "in-the-way");
  // The blocking folder has a child, so it is not empty and cannot simply be replaced by a file.
  // The form must still close and release game time, or the player would be stuck under it.
  Configure(ConsentMode::Required);
  StartStep();
  ASSERT_TRUE(RunUntil([] { return ConsentService::ShowingForm() != nullptr; }));
  Tap(FindUnder(ConsentService::ShowingForm()->dialog(), "BtnConsent"));
  ASSERT_TRUE(RunUntil([this] { return holder->ConsentStepsSkipped() == 1; }, 10));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The status in memory and the file part ways here: this run counts as answered, while a later
  // start finds nothing stored.
  EXPECT_EQ(ConsentService::GetConsentStatus(), ConsentStatus::Obtained) << "for this run";
  EXPECT_FALSE(ConsentService::StoredAnswer().has_value());
}

struct GeographyCase {
  const char* name;
  const char* deviceId;
  ConsentStatus status;
};
void PrintTo(const GeographyCase& c, std::ostream* os) { *os << c.name; }
class ConsentGeographyTest : public ConsentStepTest, public ::testing::WithParamInterface<GeographyCase> {};

// The request's debug geography (EEA) counts only on one of its test devices.
TEST_P(ConsentGeographyTest, DebugGeographyCountsOnlyOnATestDevice) {
  // The policy itself says "other", so a Required status can come from nothing but the debug
  // geography.
  WritePolicy(R"({"geography":"other","formAvailable":true})");
  Configure(ConsentMode::Policy, GetParam().deviceId);
  StartStep();
  // A test device ends up with the form showing, the others with a form loaded and no end heard.
  // The wait accepts either.
  ASSERT_TRUE(RunUntil([this] { return Settled() || ConsentService::ShowingForm(); }));
  EXPECT_EQ(ConsentService::GetConsentStatus(), GetParam().status);
}

// The second device id has the right form but is not in the list SetUp gives, so the case tests
// membership and not the format.
INSTANTIATE_TEST_SUITE_P(Devices, ConsentGeographyTest,
                         ::testing::Values(GeographyCase{"a_test_device", kTestDevice, ConsentStatus::Required},
                                           GeographyCase{"another_device", "0123456789ABCDEF0123456789ABCDEF",
                                                         ConsentStatus::NotRequired},
                                           GeographyCase{"no_device_id", "", ConsentStatus::NotRequired}),
                         [](const ::testing::TestParamInfo<GeographyCase>& info) { return std::string(info.param.name); });

TEST_F(ConsentStepTest, TheRequestSendsTheFourTestDevicesAndDebugGeographyEea) {
  const engine::ConsentRequestParameters request = GDPRScript::Request();
  EXPECT_FALSE(request.tagForUnderAgeOfConsent);
  EXPECT_EQ(request.debugSettings.geography, engine::DebugGeography::EEA);
  // All four ids from SetUp pass the format check. If one were mistyped there, this count would
  // drop.
  EXPECT_EQ(request.debugSettings.testDeviceHashedIds.size(), 4u);
  // Ids that are not 32 upper-case hexadecimal characters are left out.
  GDPRScript::SetTestDeviceIds({kTestDevice, "3f31da24b090860d978a24041c644930", "XYZ", ""});
  // Of the four ids given, the lower-case copy, the short one and the empty one go, which leaves a
  // list of exactly one.
  EXPECT_EQ(GDPRScript::Request().debugSettings.testDeviceHashedIds, (std::vector<std::string>{kTestDevice}));
}

// Obtained mode reaches its end without a tap, so the count can be followed directly. Ten frames
// after the second call leave time for a repeated end, which would make it 2.
TEST_F(ConsentStepTest, ASecondCallForTheStepDoesNotRunItAgain) {
  Configure(ConsentMode::Obtained);
  StartStep();
  ASSERT_TRUE(RunUntil([this] { return holder->ConsentStepsSkipped() == 1; }));
  holder->CallGDPR();
  eng_->StepFrames(10);
  EXPECT_EQ(holder->ConsentStepsSkipped(), 1);
}

struct AddressCase {
  const char* address;
  bool opened;
};
class ConsentPrivacyTest : public ConsentStepTest, public ::testing::WithParamInterface<AddressCase> {};

// The buttons are pressed without CallGDPR, so they work whether or not the step has run. Both
// open the one configured address: an accepted one gives one opening for each button, 2 in all,
// and a refused one gives 0.
TEST_P(ConsentPrivacyTest, ThePrivacyButtonsOpenOnlyAWebPage) {
  engine::ConsentSettings settings;
  settings.privacyPolicyAddress = GetParam().address;
  ConsentService::Configure(settings);
  holder = Boot(MakeTables(1, {}, {}));
  holder->SetGDPR(GDPRScript::Spawn());
  GDPRScript* gdpr = holder->GetGDPR()->GetComponent<GDPRScript>();
  gdpr->BtnPrivacyPolicy();
  gdpr->BtnTermsOfService();
  EXPECT_EQ(engine::Browser::Opened().size(), GetParam().opened ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ConsentPrivacyTest,
                         ::testing::Values(AddressCase{"https://makeover.example/privacy", true},
                                           AddressCase{"http://makeover.example/privacy", true},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"market://details?id=com.makeover.game", false},
                                           AddressCase{"https://", false}, AddressCase{"", false}));

// Matching is exact and case-sensitive. An unknown or empty word gives nullopt instead of a
// default mode, which leaves the choice to the caller.
TEST(ConsentModeTest, ModesReadAsTheCommandLineWritesThem) {
  EXPECT_EQ(engine::ParseConsentMode("required"), ConsentMode::Required);
  EXPECT_EQ(engine::ParseConsentMode("not-required"), ConsentMode::NotRequired);
  EXPECT_EQ(engine::ParseConsentMode("obtained"), ConsentMode::Obtained);
  EXPECT_EQ(engine::ParseConsentMode("error"), ConsentMode::Error);
  EXPECT_EQ(engine::ParseConsentMode("policy"), ConsentMode::Policy);
  EXPECT_EQ(engine::ParseConsentMode("Required"), std::nullopt);
  EXPECT_EQ(engine::ParseConsentMode(""), std::nullopt);
}

}  // namespace
}  // namespace makeover::testing
