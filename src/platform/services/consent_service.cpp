/*
 * Finds out whether the player must be asked for consent, shows the dialog and keeps the answer in
 * a JSON file. UpdateConsentInfo comes first: LoadConsentForm hands out a form only once an update
 * has succeeded and found one available. Show then builds the dialog, and Close stores the answer
 * and sets the status that CanRequestAds reads. These steps share one static State and report
 * through MainThreadCalls. Reset raises a generation number there, which lets a waiting update or
 * load notice that it is out of date.
 */
#include "platform/services/consent_service.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/png/png_writer.h"
#include "platform/render/draw.h"
#include "platform/resources/resources.h"
#include "platform/services/browser.h"
#include "platform/services/http_get.h"
#include "platform/services/main_thread_calls.h"
#include "platform/store/data_folder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace engine {
namespace {

constexpr std::size_t kMaxAnswerBytes = 4096;

struct State {
  ConsentSettings settings;
  std::optional<ConsentMode> runMode;  // --consent, kept over Configure
  bool informed = false;               // UpdateConsentInfo answered without an error
  bool formAvailable = false;
  ConsentStatus status = ConsentStatus::Unknown;
  std::shared_ptr<ConsentForm> showing;  // the form on screen, kept until it is answered
  std::uint64_t generation = 0;  // a Reset drops answers still on their way
};

State& S() {
  static State state;
  return state;
}

ConsentMode Mode() { return S().runMode.value_or(S().settings.mode); }

// ---- the policy ----


/// The policy's text read from its address (on a worker thread), or why it could not be.
struct PolicyRead {
  std::optional<std::string> text;
  std::string error;
};

/// The policy's address: as set, or a path under the resource root as a file address (main thread).
std::string PolicyAddress(const std::string& where) {
  if (where.empty()) return {};
  const bool address = where.rfind("http://", 0) == 0 || where.rfind("https://", 0) == 0 || where.rfind("file:", 0) == 0;
  std::error_code ec;
  return address ? where : "file://" + std::filesystem::absolute(Resources::Root() / where, ec).string();
}

// Works only on its arguments, not on State, because it may run on a worker thread while the main
// thread changes the settings.
PolicyRead ReadPolicyText(const ConsentSettings& settings, const std::string& url) {
  const std::string& where = settings.policy;
  if (url.empty()) return {std::nullopt, "no consent policy is set (\"consentPolicy\" in Data/Services.json)"};
  HttpGetOptions options;
  options.timeoutSeconds = settings.timeoutSeconds;
  options.maxBytes = settings.maxPolicyBytes;
  HttpGetResult got = HttpGet(url, options);
  if (!got.ok) return {std::nullopt, "the consent policy " + where.substr(0, 200) + " could not be read: " + got.error};
  return {std::move(got.body), {}};
}

}  // namespace

// Accepts the policy only when both fields are present with the right types. Each refusal writes
// its reason through `why`, so the pointer must not be null.
std::optional<ConsentPolicy> ConsentService::ParsePolicy(std::string_view text, std::string* why) {
  std::string fault;
  const nlohmann::json json = ParseJsonText(text, &fault);
  if (json.is_discarded()) {
    *why = "the consent policy is " + (fault.empty() ? std::string("not valid JSON") : fault);
    return std::nullopt;
  }
  if (!json.is_object()) {
    *why = "the consent policy is not a JSON object";
    return std::nullopt;
  }
  const auto geography = json.find("geography");
  const auto form = json.find("formAvailable");
  if (geography == json.end() || !geography->is_string() || form == json.end() || !form->is_boolean()) {
    *why = "the consent policy needs \"geography\" (\"EEA\" or \"other\") and \"formAvailable\" (true or false)";
    return std::nullopt;
  }
  const std::string g = geography->get<std::string>();
  // Spelling is exact: "eea" is refused rather than taken as outside the EEA.
  if (g != "EEA" && g != "other") {
    *why = "the consent policy's \"geography\" is neither \"EEA\" nor \"other\"";
    return std::nullopt;
  }
  return ConsentPolicy{g == "EEA", form->get<bool>()};
}

namespace {

// The device's own id must be well formed before the list is searched, so an unset id matches
// nothing, not even an empty entry.
bool OnTestDevice(const ConsentRequestParameters& request) {
  const std::string& id = S().settings.deviceId;
  if (!IsTestDeviceId(id)) return false;
  const auto& ids = request.debugSettings.testDeviceHashedIds;
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// ---- the stored answer ----

bool StoreAnswer(bool consent, std::string* why) {
  nlohmann::ordered_json record;
  record["consent"] = consent;
  record["answeredAt"] = WallClock::Now().ToIso();
  const std::string text = record.dump(2) + "\n";
  std::error_code ec;
  std::filesystem::create_directories(ConsentService::AnswerFile().parent_path(), ec);
  if (!WriteFileAtomically(ConsentService::AnswerFile(),
                           std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    *why = "cannot write " + ConsentService::AnswerFile().string();
    return false;
  }
  return true;
}

// ---- the dialog ----

constexpr Color kDim{0.10f, 0.06f, 0.14f, 0.72f};
constexpr Color kCard{1, 0.98f, 0.96f, 1};
constexpr Color kInk{0.22f, 0.16f, 0.28f, 1};
constexpr Color kSoftInk{0.38f, 0.32f, 0.44f, 1};
constexpr Color kAccept{0.36f, 0.30f, 0.74f, 1};
constexpr Color kDecline{0.90f, 0.88f, 0.94f, 1};
constexpr Color kLink{0.30f, 0.36f, 0.80f, 1};

GameObject* Box(Transform* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  object->AddComponent<RectTransform>()->PlaceAt(anchor, pos, size);
  return object;
}

UiImage* Panel(GameObject* object, Color colour, std::string_view sprite, float border, float drawnBorder) {
  auto* image = object->AddComponent<UiImage>();
  // A missing picture leaves a plain colour.
  if (SpritePtr sliced = Sprites::LoadSliced(sprite, border, drawnBorder)) {
    image->SetSprite(std::move(sliced));
    image->SetType(UiImage::Type::Sliced);
  }
  image->SetColor(colour);
  return image;
}

// The text sits on a child stretched over the object, which leaves the object itself free for an
// image and a button.
Text* Label(GameObject* object, std::string text, int size, Color colour, TextAnchor align, bool wrap) {
  GameObject* holder = GameObject::Create("Text", &object->transform());
  holder->AddComponent<RectTransform>()->StretchOverParent();
  auto* label = holder->AddComponent<Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(colour);
  label->SetAlignment(align);
  label->SetWrap(wrap);
  return label;
}

GameObject* DialogButton(Transform* parent, std::string name, std::string caption, Vec2 pos, Vec2 size,
                         Color fill, Color ink, std::function<void()> onClick) {
  GameObject* object = Box(parent, std::move(name), {0.5f, 0}, pos, size);
  // The drawn border is half the height, 65 for a button 130 high, so the two borders together
  // fill it.
  Panel(object, fill, "Sprites/UI/btn_pill", 64, size.y / 2);
  // A height of 130 gives 46.8, cut to font size 46; 120 gives 43.
  Label(object, std::move(caption), static_cast<int>(size.y * 0.36f), ink, TextAnchor::MiddleCenter, false);
  auto* button = object->AddComponent<Button>();
  button->SetPressedScale(0.95f);
  button->onClick().Add(std::move(onClick));
  return object;
}

constexpr const char* kBody =
    "We and our advertising partners use an identifier of this device to show you rewarded videos and to "
    "measure how they perform. With your consent our partners may also use it, and what you do in the game, "
    "to choose ads that suit you.";
constexpr const char* kBodyMore =
    "Without consent you still get rewarded videos, chosen without your data. Your choice is kept on this "
    "device.";

GameObject* BuildDialog(const std::function<void(bool)>& answer) {
  GameObject* root = GameObject::Create("ConsentForm");
  // The form outlives a scene change, so Close or Reset has to destroy it.
  GameObject::DontDestroyOnLoad(root);
  // Above every screen of the game, the ad overlay's included.
  root->AddComponent<Canvas>()->SetSortingOrder(5000);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  root->AddComponent<RectTransform>()->StretchOverParent();

  GameObject* backdrop = GameObject::Create("Backdrop", &root->transform());
  backdrop->AddComponent<RectTransform>()->StretchOverParent();
  backdrop->AddComponent<UiImage>()->SetColor(kDim);  // takes every tap meant for the game below

  GameObject* card = Box(&root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {940, 1440});
  Panel(card, kCard, "Sprites/UI/panel_bg", 56, 56);
  Transform* c = &card->transform();

  // From here to BodyMore each offset is the one before plus that box's height and a gap of 20: 60
  // + 220 + 20 = 300, 300 + 90 + 20 = 410, 410 + 340 + 20 = 770. Changing one height means moving
  // all that follows.
  GameObject* icon = Box(c, "Icon", {0.5f, 1}, {0, -60}, {190, 220});
  if (SpritePtr shield = Sprites::Load("Sprites/Consent/shield")) {
    auto* image = icon->AddComponent<UiImage>();
    image->SetSprite(std::move(shield));
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
  }
  Label(Box(c, "Title", {0.5f, 1}, {0, -300}, {820, 90}), "Your privacy matters", 62, kInk, TextAnchor::MiddleCenter,
        false);
  Label(Box(c, "Body", {0.5f, 1}, {0, -410}, {800, 340}), kBody, 38, kSoftInk, TextAnchor::UpperLeft, true);
  Label(Box(c, "BodyMore", {0.5f, 1}, {0, -770}, {800, 160}), kBodyMore, 38, kSoftInk, TextAnchor::UpperLeft, true);

  GameObject* privacy = Box(c, "BtnPrivacy", {0.5f, 0}, {0, 400}, {560, 70});
  Label(privacy, "Read our privacy policy", 38, kLink, TextAnchor::MiddleCenter, false);
  GameObject* underline = Box(&privacy->transform(), "Underline", {0.5f, 0}, {0, 8}, {410, 3});
  auto* line = underline->AddComponent<UiImage>();
  line->SetColor(kLink);
  line->SetRaycastTarget(false);
  privacy->AddComponent<UiImage>()->SetColor({1, 1, 1, 0});  // the whole line takes the tap
  // Opening the policy is not an answer: the form stays up.
  privacy->AddComponent<Button>()->onClick().Add([] { ConsentService::OpenPrivacyPolicy(); });

  DialogButton(c, "BtnConsent", "Consent", {0, 240}, {760, 130}, kAccept, Color::White(), [answer] { answer(true); });
  DialogButton(c, "BtnDoNotConsent", "Do not consent", {0, 80}, {760, 120}, kDecline, kInk,
               [answer] { answer(false); });
  return root;
}

void PostError(std::function<void(ConsentError)> done, std::string error) {
  MainThreadCalls::Post([done = std::move(done), error = std::move(error)] { done(error); });
}

}  // namespace

const char* ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired: return "not required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
    case ConsentStatus::Unknown: break;
  }
  return "unknown";
}

const char* ToString(ConsentMode mode) {
  switch (mode) {
    case ConsentMode::Required: return "required";
    case ConsentMode::NotRequired: return "not-required";
    case ConsentMode::Obtained: return "obtained";
    case ConsentMode::Error: return "error";
    case ConsentMode::Policy: break;
  }
  return "policy";
}

std::optional<ConsentMode> ParseConsentMode(std::string_view text) {
  // The names come from ToString, so reading and printing cannot drift apart; a new mode has to be
  // added to this list.
  for (ConsentMode m : {ConsentMode::Policy, ConsentMode::Required, ConsentMode::NotRequired, ConsentMode::Obtained,
                        ConsentMode::Error})
    if (text == ToString(m)) return m;
  return std::nullopt;
}

bool IsTestDeviceId(std::string_view id) {
  return id.size() == 32 &&
         std::all_of(id.begin(), id.end(), [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); });
}

// ---- settings ----

void ConsentService::Configure(ConsentSettings settings) { S().settings = std::move(settings); }

const ConsentSettings& ConsentService::settings() { return S().settings; }

void ConsentService::SetMode(ConsentMode mode) { S().runMode = mode; }

ConsentSettings ConsentService::SettingsFromJson(const nlohmann::json& block) {
  ConsentSettings s;
  if (!block.is_object()) return s;
  auto text = [&](const char* name, std::string& out) {
    const auto it = block.find(name);
    if (it == block.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else Log::Error(std::string("services settings: \"") + name + "\" is not a text; it keeps its default");
  };
  text("consentPolicy", s.policy);
  text("privacyPolicyAddress", s.privacyPolicyAddress);
  text("consentDeviceId", s.deviceId);
  // Starting from the default's own name, a missing or wrongly typed entry parses back to the
  // default mode.
  std::string mode = ToString(s.mode);
  text("consentMode", mode);
  if (std::optional<ConsentMode> m = ParseConsentMode(mode)) s.mode = *m;
  else Log::Error("services settings: \"consentMode\" \"" + mode.substr(0, 40) + "\" is not a consent mode; the policy decides");
  if (!s.deviceId.empty() && !IsTestDeviceId(s.deviceId)) {
    Log::Error("services settings: \"consentDeviceId\" is not 32 upper-case hexadecimal characters; it is ignored");
    s.deviceId.clear();
  }
  return s;
}

// ---- consent information ----

void ConsentService::UpdateConsentInfo(const ConsentRequestParameters& request, std::function<void(ConsentError)> done) {
  State& s = S();
  // Cleared before anything is asked, so until a good answer arrives, and after a failed one, the
  // status is Unknown and CanRequestAds is false, even if an earlier call had succeeded.
  s.informed = false;
  s.formAvailable = false;
  s.status = ConsentStatus::Unknown;
  const ConsentMode mode = Mode();
  if (mode == ConsentMode::Error) {
    PostError(std::move(done), "the consent information could not be read (consent mode \"error\")");
    return;
  }
  // The debug geography applies only on a listed test device; elsewhere it is ignored and the
  // policy decides.
  const bool debugEea = request.debugSettings.geography != DebugGeography::Disabled && OnTestDevice(request);
  // Three states: empty follows the policy, true stands for the EEA, false for outside it.
  const std::optional<bool> debugGeography =
      debugEea ? std::optional<bool>(request.debugSettings.geography == DebugGeography::EEA) : std::nullopt;
  // Modes other than the policy's do not read it.
  if (mode != ConsentMode::Policy) {
    // The generation is copied now and compared on delivery, so after a Reset this call changes
    // nothing and `done` is not called.
    MainThreadCalls::Post([done = std::move(done), mode, generation = s.generation] {
      if (generation != S().generation) return;
      S().informed = true;
      S().formAvailable = true;
      S().status = mode == ConsentMode::Required      ? ConsentStatus::Required
                   : mode == ConsentMode::Obtained    ? ConsentStatus::Obtained
                                                      : ConsentStatus::NotRequired;
      done(std::nullopt);
    });
    return;
  }
  // A file is read at once, so a headless run answers at the same frame every time; the network
  // is read off the main thread.
  const std::string url = PolicyAddress(s.settings.policy);
  // An empty address counts as local, as there is nothing to wait for: the error is posted without
  // starting a thread.
  const bool local = url.rfind("file:", 0) == 0 || url.empty();
  // Owns copies of all it needs, so the detached thread depends on neither State nor this call's
  // arguments. It moves `done` out and so can run only once.
  auto read = [settings = s.settings, url, done = std::move(done), debugGeography, generation = s.generation]() mutable {
    PolicyRead read = ReadPolicyText(settings, url);
    MainThreadCalls::Post([read = std::move(read), done = std::move(done), debugGeography, generation] {
      State& st = S();
      if (generation != st.generation) return;
      if (!read.text) {
        done(read.error);
        return;
      }
      std::string why;
      std::optional<ConsentPolicy> policy = ConsentService::ParsePolicy(*read.text, &why);
      if (!policy) {
        done(why);
        return;
      }
      // Only the geography is overridden: with debug false and a policy of EEA the result is
      // false, while formAvailable still comes from the policy.
      const bool eea = debugGeography.value_or(policy->eea);
      st.informed = true;
      st.formAvailable = policy->formAvailable;
      // Tests whether an answer exists, not what it was: a stored false is a filled optional and
      // gives Obtained.
      st.status = !eea ? ConsentStatus::NotRequired
                       : (StoredAnswer() ? ConsentStatus::Obtained : ConsentStatus::Required);
      done(std::nullopt);
    });
  };
  if (local) read();
  else std::thread(std::move(read)).detach();
}

bool ConsentService::IsConsentFormAvailable() { return S().informed && S().formAvailable; }

ConsentStatus ConsentService::GetConsentStatus() { return S().status; }

// Obtained means answered, so ads may be requested after a refusal as well, in line with the
// dialog's text.
bool ConsentService::CanRequestAds() {
  return S().status == ConsentStatus::Obtained || S().status == ConsentStatus::NotRequired;
}

void ConsentService::LoadConsentForm(FormLoaded done) {
  // Taken at the time of the call; an update that ends before delivery does not change this
  // answer.
  const bool available = IsConsentFormAvailable();
  MainThreadCalls::Post([done = std::move(done), available, generation = S().generation] {
    if (generation != S().generation) return;
    if (!available) {
      done(nullptr, std::string("no consent form is available"));
      return;
    }
    // A new form for each load, because a form can be shown only once.
    done(std::make_shared<ConsentForm>(), std::nullopt);
  });
}

// ---- the form ----

void ConsentForm::Show(std::function<void(ConsentError)> closed) {
  // A second Show reports to its own callback and leaves closed_ alone, so the first caller is
  // still told when the form closes.
  if (used_ || dialog_) {
    PostError(std::move(closed), "this consent form was shown already");
    return;
  }
  used_ = true;
  closed_ = std::move(closed);
  // The service keeps the form while it shows; the dialog's buttons hold it only weakly.
  S().showing = shared_from_this();
  // A tap that comes after the form is gone finds an empty pointer and does nothing.
  dialog_ = BuildDialog([weak = weak_from_this()](bool consent) {
    if (std::shared_ptr<ConsentForm> form = weak.lock()) form->Close(consent);
  });
  Log::Info("consent: the consent form is shown");
}

void ConsentForm::Close(bool consent) {
  GameObject* dialog = dialog_.get();
  // dialog_ is cleared below, so a second answer to the same form ends here.
  if (!dialog) return;
  // State may hold the last reference; without `keep`, the reset below could delete this object in
  // the middle of the function.
  const std::shared_ptr<ConsentForm> keep = shared_from_this();
  if (S().showing.get() == this) S().showing.reset();
  GameObject::Destroy(dialog);
  dialog_ = nullptr;
  std::string why;
  ConsentError error;
  // A failed write reaches the callback as an error, yet the status below still becomes Obtained,
  // so the answer counts for this run.
  if (!StoreAnswer(consent, &why)) error = "the answer could not be kept: " + why;
  S().status = ConsentStatus::Obtained;
  Log::Info(std::string("consent: the player answered \"") + (consent ? "consent" : "do not consent") + "\"");
  if (auto closed = std::move(closed_)) {
    // A moved-from std::function has an unspecified state, hence the explicit clearing.
    closed_ = nullptr;
    MainThreadCalls::Post([closed = std::move(closed), error] { closed(error); });
  }
}

// The returned pointer is borrowed and lasts only while something still owns the form. A form
// whose dialog is no longer showing counts as none.
ConsentForm* ConsentService::ShowingForm() {
  const std::shared_ptr<ConsentForm>& form = S().showing;
  return form && form->showing() ? form.get() : nullptr;
}

bool ConsentService::Answer(bool consent) {
  ConsentForm* form = ShowingForm();
  if (!form) return false;
  form->Close(consent);
  return true;
}

std::filesystem::path ConsentService::AnswerFile() { return DataFolder::Get() / "consent.json"; }

// Returns nothing when no usable answer is stored; otherwise the value, where false means that the
// player declined.
std::optional<bool> ConsentService::StoredAnswer() {
  const std::filesystem::path file = AnswerFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, ec);
  // Checked before reading, so an oversized file is not loaded into memory.
  if (ec || size > kMaxAnswerBytes) {
    Log::Warning("consent: " + file.string() + " is unreadable or too large; the player is asked again");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json json = ParseJsonText(text);
  // The order matters: operator[] on a const object needs the key to exist, so contains comes
  // first.
  if (json.is_discarded() || !json.is_object() || !json.contains("consent") || !json["consent"].is_boolean()) {
    Log::Warning("consent: " + file.string() + " holds no answer; the player is asked again");
    return std::nullopt;
  }
  return json["consent"].get<bool>();
}

bool ConsentService::OpenPrivacyPolicy() {
  const std::string& url = S().settings.privacyPolicyAddress;
  // IsAllowed accepts market addresses too, so the web prefix is tested separately.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  std::string why;
  if (!web || !Browser::IsAllowed(url, &why)) {
    Log::Warning("consent: the privacy page \"" + url.substr(0, 120) + "\" is not an http(s) address; not opened");
    return false;
  }
  return Browser::OpenURL(url);
}

// Returns everything to the defaults, settings and run mode included, until Configure and SetMode
// are called again. A form on screen is removed without Close: nothing is stored and its callback
// is not called.
void ConsentService::Reset() {
  State& s = S();
  if (s.showing) {
    if (GameObject* dialog = s.showing->dialog()) GameObject::Destroy(dialog);
  }
  // The count must go on across the clearing: from 3 it becomes 4. Falling back to 0 could match a
  // call still waiting from generation 0.
  const std::uint64_t generation = s.generation + 1;
  s = State{};
  s.generation = generation;
}

}  // namespace engine
