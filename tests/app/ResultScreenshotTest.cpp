// The result panel drawn headless at 540 × 960 with the packaged resources, over the first packaged
// level as the bot finished it: the reward card, the video button and the cash counter are what draws
// their parts of the screen, and the finished character shows through the middle. The frame is saved
// under <build>/screens/ to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

constexpr int kWidth = 540, kHeight = 960;

class ResultScreenshotTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    eng_.reset();
    engine::EngineConfig config;
    config.screenWidth = kWidth;
    config.screenHeight = kHeight;
    eng_.emplace(config);
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    engine::Resources::ClearCache();
    engine::AudioClips::ClearCache();
    engine::Sprites::ClearCache();
    engine::BackendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    auto backend = engine::CreateSdlBackend(options);
    if (!backend) GTEST_SKIP() << "no renderer";
    eng_->SetBackend(std::move(backend));
    engine::RegisterRenderComponents();
    engine::RegisterUiComponents();
    RegisterGameplayComponents();
    RegisterOptionPanel();
    engine::UiSystem::InstallOverlayPass();
  }

  void TearDown() override {
    engine::PngWriter::Default().WaitIdle();
    engine::PngWriter::Default().DeliverCompleted();
    PlayTest::TearDown();
    engine::Sprites::ClearCache();
  }

  /// Share of the pixels of `region` that change clearly when `object` is hidden for a frame.
  double ChangedShare(engine::Rect region, engine::GameObject* object) {
    eng_->Step();
    std::optional<engine::Image> shown = engine::CaptureRect(region);
    object->SetActive(false);
    eng_->Step();
    std::optional<engine::Image> hidden = engine::CaptureRect(region);
    object->SetActive(true);
    eng_->Step();
    if (!shown || !hidden || shown->rgba.size() != hidden->rgba.size()) return -1;
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 3 < shown->rgba.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(shown->rgba[i + c]) - int(hidden->rgba[i + c]));
      changed += d > 60 ? 1 : 0;
    }
    return static_cast<double>(changed) / static_cast<double>(shown->rgba.size() / 4);
  }

  static engine::Rect ScreenRectOf(const engine::GameObject* object) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {};
    const engine::Rect r = rect->ScreenRect();
    const float x0 = std::max(0.0f, std::floor(r.x)), y0 = std::max(0.0f, std::floor(r.y));
    const float x1 = std::min<float>(kWidth, std::floor(r.x + r.w)), y1 = std::min<float>(kHeight, std::floor(r.y + r.h));
    return x1 > x0 && y1 > y0 ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : engine::Rect{};
  }

  static bool SaveFrame(const std::string& name) {
    std::optional<engine::Image> frame = engine::CaptureRect({0, 0, kWidth, kHeight});
    if (!frame) return false;
    const std::filesystem::path folder = std::filesystem::path(MO_DEFAULT_ASSETS).parent_path() / "screens";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::optional<std::vector<uint8_t>> png = engine::EncodePng(*frame);
    return png && engine::WriteFileAtomically(folder / (name + ".png"), *png);
  }
};

TEST_F(ResultScreenshotTest, TheCardTheVideoAndTheCounterAreDrawnOverTheFinishedCharacter) {
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty() ||
      !engine::Resources::HasTemplate(
          LevelController::TemplatePath(DataParamManager::createLevel.info[0].prefab))) {
    GTEST_SKIP() << "no packaged first level";
  }
  DataParamManager::currentLevel = 0;
  eng_->Step();  // the holder's first frame
  BuildPlayScene();
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  GamePlayManager* play = GamePlayManager::Instance;
  ASSERT_TRUE(ui && play && play->GetLevelManager());

  // The bot plays the level and the steps after it, and goes the moment the result panel opens.
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->quitWhenDone = false;
  bot->printSummaries = false;
  auto open = [&] { return ui->GetResultPanel() && ui->GetResultPanel()->IsOpen(); };
  for (int i = 0; i < 60 * 180 && !open() && !bot->done(); ++i) eng_->Step();
  bot->gameObject().SetActive(false);
  engine::GameObject::Destroy(&bot->gameObject());
  ASSERT_TRUE(open()) << "the bot reached the result panel";
  engine::ScriptedInput::Push({{0, 0}, false});
  ResultPanel* panel = ui->GetResultPanel();
  ASSERT_TRUE(RunUntil([&] { return panel->btnNoThank->activeSelf(); }, 3 * 60)) << "every button is shown";
  eng_->StepFrames(30);  // the touch ripple of the last tap has faded
  ASSERT_TRUE(SaveFrame("result_panel"));

  engine::GameObject* card = panel->transform().Find("Card") ? &panel->transform().Find("Card")->gameObject() : nullptr;
  engine::GameObject* counter =
      panel->transform().Find("BouderCash") ? &panel->transform().Find("BouderCash")->gameObject() : nullptr;
  ASSERT_TRUE(card && counter);
  const engine::Rect cardBox = ScreenRectOf(card);
  const engine::Rect videoBox = ScreenRectOf(panel->btnWatchAds);
  const engine::Rect counterBox = ScreenRectOf(counter);
  ASSERT_GT(cardBox.w * cardBox.h, 0);
  ASSERT_GT(videoBox.w * videoBox.h, 0);
  ASSERT_GT(counterBox.w * counterBox.h, 0);
  EXPECT_GT(ChangedShare(cardBox, card), 0.5) << "the reward card";
  EXPECT_GT(ChangedShare(videoBox, panel->btnWatchAds), 0.5) << "the video button";
  EXPECT_GT(ChangedShare(counterBox, counter), 0.3) << "the cash counter";
  EXPECT_EQ(panel->cashText->text(), std::to_string(DataManager::instance->SaveData().totalCash));

  // Between the stars and the card the finished character is seen, not covered.
  const engine::Rect middle{kWidth * 0.25f, cardBox.y + cardBox.h + 20, kWidth * 0.5f, kHeight * 0.25f};
  ASSERT_LT(middle.y + middle.h, kHeight);
  EXPECT_GT(ChangedShare(middle, &play->GetLevelManager()->sa->gameObject()), 0.2) << "the character";
}

}  // namespace
}  // namespace makeover::testing
