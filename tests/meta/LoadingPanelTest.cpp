// The loading panel every scene change goes through: where it is made and how it opens, how long its
// bar takes, what its label reads, when the loaded scene may replace the shown one, and the work
// done once at the end of the run's first loading.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "panels_test_support.h"
#include "platform/png/image.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/ui/ui_image.h"

namespace makeover::testing::panels {
namespace {

class LoadingPanelTest : public PanelsTest {
 protected:
  const std::string& Active() const { return engine::SceneManager::ActiveSceneName(); }

  /// Scaled seconds from now until `scene` is active (gives up after `limit`).
  double SecondsUntilActive(const std::string& scene, double limit = 10) {
    const double start = engine::Time::time();
    while (Active() != scene && engine::Time::time() - start < limit) eng_->Step();
    return engine::Time::time() - start;
  }

  /// Steps until `seconds` of scaled time have passed since `start`.
  void RunUntilSecond(double start, double seconds) {
    while (engine::Time::time() - start < seconds - 1e-6) eng_->Step();
  }

  // The panel goes with its scene: these read a panel that may be gone (when a scene changed early).
  static std::string Label(const engine::Ref<LoadingPanel>& panel) {
    return panel && panel->loadingText ? panel->loadingText->text() : std::string("(no panel)");
  }
  static float Fill(const engine::Ref<LoadingPanel>& panel) { return panel ? panel->FillAmount() : -1; }

  static void ExpectStretched(const LoadingPanel& panel) {
    const engine::RectTransform& r = *panel.rect;
    EXPECT_EQ(r.anchorMin(), (engine::Vec2{0, 0}));
    EXPECT_EQ(r.anchorMax(), (engine::Vec2{1, 1}));
    EXPECT_EQ(r.offsetMin(), (engine::Vec2{0, 0}));
    EXPECT_EQ(r.offsetMax(), (engine::Vec2{0, 0}));
    EXPECT_EQ(r.pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(panel.transform().localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(panel.transform().localScale(), (engine::Vec3{1, 1, 1}));
  }
};

TEST_F(LoadingPanelTest, OpensUnderItsScreenStretchedOverItAfterItsSiblingsAndIsMadeOnceAScene) {
  Boot(kSceneA);
  engine::GameObject* other = engine::GameObject::Create("OtherPanel", &Screen()->transform());
  other->AddComponent<engine::RectTransform>();
  holder->GetEffectTouch()->SetActive(true);
  int cashRedraws = 0;
  DataParamManager::displayCashText.Add([&] { ++cashRedraws; });

  Screen()->ShowLoadingPanel(kSceneB);
  const engine::Ref<LoadingPanel> made = Screen()->loadingPanel;
  LoadingPanel* panel = made.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject().name(), "LoadingPanel");
  EXPECT_EQ(panel->transform().parent(), &Screen()->transform());
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_TRUE(IsLastSibling(&panel->gameObject()));
  ExpectStretched(*panel);
  EXPECT_EQ(panel->scenes, kSceneB);
  EXPECT_EQ(LoadingPanel::loadingPanel, panel);
  ASSERT_NE(panel->currentLoadingOperation, nullptr);
  EXPECT_EQ(panel->currentLoadingOperation->sceneName(), kSceneB);
  EXPECT_FALSE(panel->currentLoadingOperation->allowSceneActivation) << "held until the bar is full";
  // The data holder has tidied up for the change.
  EXPECT_EQ(DataParamManager::displayCashText.Count(), 0u);
  EXPECT_FALSE(holder->GetEffectTouch()->activeSelf());

  // Moved, squeezed and covered, then opened again: the same panel, over the whole screen on top.
  eng_->StepFrames(30);
  ASSERT_TRUE(made);
  EXPECT_GT(panel->FillAmount(), 0);
  panel->rect->SetAnchorMin({0.2f, 0.3f});
  panel->rect->SetAnchorMax({0.6f, 0.7f});
  panel->rect->SetOffsetMin({5, 6});
  panel->rect->SetOffsetMax({-7, -8});
  panel->rect->SetPivot({0, 1});
  panel->transform().SetLocalPosition({40, 50, 0});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  other->transform().SetAsLastSibling();
  Screen()->ShowLoadingPanel(kSceneB);
  EXPECT_EQ(Screen()->loadingPanel.get(), panel);
  EXPECT_EQ(ChildrenNamed(&Screen()->gameObject(), "LoadingPanel"), 1);
  EXPECT_TRUE(IsLastSibling(&panel->gameObject()));
  ExpectStretched(*panel);
  EXPECT_EQ(panel->FillAmount(), 0) << "the bar starts empty again";
  EXPECT_EQ(Label(panel), "Loading...0%");

  // The next scene's screen makes a panel of its own.
  SecondsUntilActive(kSceneB);
  ASSERT_EQ(Active(), kSceneB);
  eng_->Step();
  EXPECT_EQ(Screen()->loadingPanel.get(), nullptr);
  Screen()->ShowLoadingPanel(kSceneA);
  ASSERT_NE(Screen()->loadingPanel.get(), nullptr);
  EXPECT_EQ(Screen()->loadingPanel->transform().parent(), &Screen()->transform());
  EXPECT_EQ(LoadingPanel::loadingPanel, Screen()->loadingPanel.get());
}

TEST_F(LoadingPanelTest, BarTakesThreeSecondsTheFirstTimeInARunAndOnePointOneAfterwards) {
  Boot(kSceneA);
  struct Change {
    const char* to;
    double seconds;
  };
  // The first change, then two more of the same run.
  const Change changes[] = {{kSceneB, 3.0}, {kSceneA, 1.1}, {kSceneB, 1.1}};
  for (const Change& change : changes) {
    SCOPED_TRACE(std::string("to ") + change.to + " in " + std::to_string(change.seconds) + " s");
    const std::string from = Active();
    Screen()->ShowLoadingPanel(change.to);
    const engine::Ref<LoadingPanel> panel = Screen()->loadingPanel;
    ASSERT_TRUE(panel);
    const double start = engine::Time::time();
    RunUntilSecond(start, change.seconds / 2);
    EXPECT_NEAR(Fill(panel), 0.5, 0.03) << "the bar fills evenly";
    RunUntilSecond(start, change.seconds - 0.1);
    ASSERT_EQ(Active(), from) << "0.1 s before the bar is full";
    EXPECT_LT(Fill(panel), 1);
    std::string lastLabel;
    while (Active() == from && engine::Time::time() - start < change.seconds + 0.5) {
      lastLabel = Label(panel);
      eng_->Step();
    }
    const double took = engine::Time::time() - start;
    ASSERT_EQ(Active(), change.to);
    EXPECT_GT(took, change.seconds - 0.03);
    EXPECT_LT(took, change.seconds + 0.06);
    EXPECT_EQ(lastLabel, "Loading...100%");
    eng_->Step();
  }
  EXPECT_TRUE(LoadingPanel::firstLoadDone);
}

TEST_F(LoadingPanelTest, LabelShowsTheFillAsTheNearestWholePercentHalvesToEven) {
  Boot(kSceneA);
  Screen()->ShowLoadingPanel(kSceneB);
  const engine::Ref<LoadingPanel> panel = Screen()->loadingPanel;
  ASSERT_TRUE(panel);
  EXPECT_EQ(Label(panel), "Loading...0%");
  struct Case {
    float fill;
    const char* label;
  };
  const Case cases[] = {
      {0.014f, "Loading...1%"},   {0.016f, "Loading...2%"},  {0.125f, "Loading...12%"},
      {0.375f, "Loading...38%"},  {0.5f, "Loading...50%"},   {0.625f, "Loading...62%"},
      {0.994f, "Loading...99%"},  {0.996f, "Loading...100%"},
  };
  // One step of the first loading adds this; start just below each case so that the step lands on it.
  const float step = engine::Time::fixedDeltaTime() / LoadingPanel::kFirstFillSeconds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    float before = c.fill - step;
    for (int i = 0; i < 16 && before + step != c.fill; ++i)
      before = std::nextafter(before, before + step < c.fill ? 1.0f : 0.0f);
    ASSERT_EQ(before + step, c.fill);
    ASSERT_TRUE(panel) << "the scene changed before the bar was full";
    panel->fillImage->SetFillAmount(before);
    ASSERT_TRUE(RunUntil([&] { return Fill(panel) != before; }, 3));
    EXPECT_EQ(Fill(panel), c.fill);
    EXPECT_EQ(Label(panel), c.label);
  }
}

TEST_F(LoadingPanelTest, StoppedTimeStopsTheBar) {
  Boot(kSceneA);
  Screen()->ShowLoadingPanel(kSceneB);
  const engine::Ref<LoadingPanel> panel = Screen()->loadingPanel;
  ASSERT_TRUE(panel);
  eng_->StepFrames(60);
  const float fill = Fill(panel);
  const std::string label = Label(panel);
  EXPECT_GT(fill, 0.3f);
  engine::Time::SetTimeScale(0);
  RunFor(5);
  EXPECT_EQ(Fill(panel), fill);
  EXPECT_EQ(Label(panel), label);
  EXPECT_EQ(Active(), kSceneA);
  engine::Time::SetTimeScale(1);
  const double rest = SecondsUntilActive(kSceneB);
  EXPECT_EQ(Active(), kSceneB);
  EXPECT_NEAR(rest, 3.0 * (1 - fill), 0.05) << "it goes on from where it stood";
}

// A catalogue text that changes between the loadings, and a gallery picture that appears after the
// first: what the run holds shows when each was read.
TEST_F(LoadingPanelTest, TheFirstLoadingReadsTheCatalogueAndTheGalleryAtItsEndAndOnlyOnceARun) {
  WriteCatalogue(1);
  Boot(kSceneA);
  ASSERT_TRUE(DataParamManager::createLevel.info.empty());
  Screen()->ShowLoadingPanel(kSceneB);
  eng_->StepFrames(60);
  WriteCatalogue(2);
  EXPECT_TRUE(DataParamManager::createLevel.info.empty()) << "not while the bar fills";
  EXPECT_FALSE(LoadingPanel::firstLoadDone);
  ASSERT_TRUE(RunUntil([&] { return engine::SceneManager::ActiveSceneName() == kSceneB; }));
  EXPECT_TRUE(LoadingPanel::firstLoadDone);
  EXPECT_EQ(DataParamManager::createLevel.info.size(), 2u) << "read when the bar was full";
  ASSERT_EQ(holder->GetLstSpriteGallery().size(), 2u) << "one entry per catalogue level";
  EXPECT_EQ(holder->GetLstSpriteGallery()[0], nullptr);

  // From now on neither is read again, however many changes follow.
  WriteCatalogue(3);
  engine::Image picture{2, 2, std::vector<uint8_t>(16, 200)};
  std::optional<std::vector<uint8_t>> png = engine::EncodePng(picture);
  ASSERT_TRUE(png);
  ASSERT_TRUE(engine::WriteFileAtomically(DataManager::GalleryFile(0), *png));
  for (const char* next : {kSceneA, kSceneB, kSceneA}) {
    eng_->Step();
    Screen()->ShowLoadingPanel(next);
    ASSERT_TRUE(RunUntil([&] { return engine::SceneManager::ActiveSceneName() == next; })) << next;
  }
  EXPECT_EQ(DataParamManager::createLevel.info.size(), 2u);
  ASSERT_EQ(holder->GetLstSpriteGallery().size(), 2u);
  EXPECT_EQ(holder->GetLstSpriteGallery()[0], nullptr);

  // Both would have been seen had they been read.
  DataParamManager::LoadInfoLevelFunc();
  EXPECT_EQ(DataParamManager::createLevel.info.size(), 3u);
  holder->CreatGalleryList();
  // The pictures are decoded off the main thread and join the list at the holder's frames.
  for (int i = 0; i < 5000 && holder->GalleryLoading(); ++i) {
    eng_->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(holder->GetLstSpriteGallery().size(), 3u);
  EXPECT_NE(holder->GetLstSpriteGallery()[0], nullptr);
}

TEST_F(LoadingPanelTest, InTheLoadingSceneItsOwnPanelOpensItselfForTheMenuOnItsFirstFrame) {
  MakeHolder();
  MusicManager::Spawn();
  engine::SceneManager::LoadScene("Loading");
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Loading"; }, 10));
  EXPECT_EQ(LoadingPanel::loadingPanel, nullptr);
  eng_->Step();
  LoadingPanel* panel = LoadingPanel::loadingPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->scenes, "Menu");
  ASSERT_NE(panel->currentLoadingOperation, nullptr);
  EXPECT_EQ(panel->currentLoadingOperation->sceneName(), "Menu");
  const double took = SecondsUntilActive("Menu");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_NEAR(took, LoadingPanel::kFirstFillSeconds, 0.06);
  eng_->Step();
  EXPECT_NE(MenuUIManager::Instance, nullptr);
  EXPECT_TRUE(LoadingPanel::firstLoadDone);
}

}  // namespace
}  // namespace makeover::testing::panels
