#pragma once
// The game's one data holder. It owns the player's saved record and the four content tables for the
// whole run; every other part reads and changes the record in memory through it, and only the holder
// writes it to the key-value store. It writes it at every loss of focus, and also whenever the record
// changed: every frame it compares the record with the one last handed to the store, so no caller can
// forget to save, and at most once a second it hands a changed record to a writer thread that commits
// it durably (a crash or a kill loses at most about a second of play). It also keeps the option panel and the
// touch effect across scenes, shows short messages, tidies up before a scene change and holds the
// gallery's pictures (read from their files off the main thread).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentTables.h"
#include "core/DataManagerSettings.h"
#include "core/GetInfoSelectOption.h"
#include "core/OptionPanelApi.h"
#include "core/SaveData.h"
#include "core/SaveWriter.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/notification.h"
#include "platform/render/draw.h"

namespace engine {
class KeyValueStore;
}

namespace makeover {

/// What other parts of the game plug in as they are built; every hook may be empty (the holder then
/// logs and skips that step).
struct DataManagerHooks {
  /// The user-interface root of the active scene that a new message popup goes under (the menu
  /// manager in "Menu", the game-play HUD in "Play", the loading panel in "Loading").
  std::function<engine::Transform*(std::string_view sceneName)> messageParent;
  /// Clears every pool of the effect pool manager before a scene change.
  std::function<void()> clearAllPools;
  /// Receives every pause (true) and resume (false) of the application: the ad manager.
  std::function<void(bool pause)> applicationPause;
};

class DataManager : public engine::Component {
 public:
  /// Template paths of the pieces the holder makes.
  static constexpr const char* kOptionPanelPath = "PrefabManager/PanelManager/SelectOptionPanel_New";
  static constexpr const char* kEffectTouchPath = "PrefabManager/EffectTouch";
  static constexpr const char* kMessPopUpPath = "PrefabManager/PanelManager/MessPopUp";
  /// Where a stored text the reader could not take as it stands (unreadable, or with fields
  /// replaced) is kept before the record can replace it: under this key, a dot and a UTC stamp. The
  /// single key of earlier versions, without a stamp, is left where it is.
  static constexpr const char* kUnreadableKey = "savedata.unreadable";
  /// How many kept texts stay in the store; older ones are removed.
  static constexpr int kKeptUnreadableCopies = 5;
  /// The shortest time between two commits of a changed record, in unscaled seconds.
  static constexpr double kCommitInterval = 1.0;
  /// The message the player sees once when the store can only be read (a key of the localization table).
  static constexpr const char* kCannotSaveMessage = "Progress Cannot Be Saved";

  /// The single live holder.
  static inline DataManager* instance = nullptr;
  static inline DataManagerHooks hooks;

  /// With the packaged tables and settings under the resource root ("Data/...").
  DataManager();
  DataManager(ContentTables tables, DataManagerSettings settings);
  /// Waits for the gallery decodes under way (each thread finishes the picture it is on).
  ~DataManager() override;

  /// Makes the holder's object in the current scene with the packaged tables and settings.
  static DataManager* Spawn();
  /// Command-line switches for the holders made from now on.
  static void SetBootOptions(BootOptions options) { bootOptions_ = options; }

  // Accessors.
  ::makeover::SaveData& SaveData() { return saveData; }
  const OptionData& GetOptionData() const { return optionData; }
  const LevelData& GetLevelData() const { return levelData; }
  const ::makeover::RoomData& RoomData() const { return roomData; }
  const DailyData& GetDailyData() const { return dailyData; }
  bool GetShareFbfunc() const { return shareFbfunc; }
  bool GetHack() const { return hack; }
  bool AnAds() const { return anAds; }
  void SetAnAds(bool on) { anAds = on; }
  bool AnUI() const { return anUI; }
  void SetAnUI(bool on) { anUI = on; }
  std::vector<::makeover::GetInfoSelectOption>& GetInfoSelectOption() { return getInfoSelectOption; }
  void SetInfoSelectOption(std::vector<::makeover::GetInfoSelectOption> list) {
    getInfoSelectOption = std::move(list);
  }
  /// The entries of the current option list that belong to the level being played.
  const std::vector<::makeover::GetInfoSelectOption>& LevelOneItems() const { return levelOneItems; }
  /// The consent screen (a scene value of the start-up scene).
  engine::GameObject* GetGDPR() const { return GDPR.get(); }
  void SetGDPR(engine::GameObject* screen) { GDPR = screen; }
  /// The text read from the store at creation, and the text last written.
  const std::string& StoredTextRead() const { return strDataLoadPref; }
  const std::string& StoredTextWritten() const { return tempsaveData; }
  double TimePlayingMinutes() const { return timePlaying; }
  int WholeMinutesPlayed() const { return getIntTimePlaying; }

  // Progress rules.
  /// Adds `cash` (negative to spend) to the total and redraws the cash labels.
  void AddCash(int cash);
  /// Number of unlocked levels.
  int GetHighTestLevel() const;
  /// Marks the current level finished and unlocks the next one.
  void FinishLevel();
  /// Resets option group `index`'s looks by the unlock rules and builds the panel's list, the looks of
  /// the level being played first.
  void CalculateInfoForSelectOption(int index);
  /// Owns every look (a developer operation).
  void UnlockAllOption();
  /// Unlocks the room after `currentRoom` once every item of `currentRoom` is owned.
  void UnlockNewRoom(int currentRoom);
  /// Moves the daily reward on by one on a new calendar day.
  void CheckResetAllDaily();
  /// Starts the play-time milestone counter (at once, then every 60 s of game time).
  void CallCountTimePlaying();
  /// One pass of the counter: reports the minutes reached that were never reported.
  void CountTimePlaying();

  // Shared screen pieces.
  void CreateAllPanel();
  engine::GameObject* GetOptionPanel() const { return selectOptionPanel.get(); }
  engine::GameObject* GetEffectTouch() const { return effectTouch.get(); }
  /// Puts the option panel under the game-play screen and fits it there.
  void SetUpPanelForGamePlay(engine::Transform& parent);
  void ShowSelectOptionPanel(bool open);
  /// Tidies up as the loading panel opens, before the next scene loads.
  void ChangeSceneFunc();
  /// Shows `value` in the message popup of the active scene (made on first use in each scene).
  void ShowMessPopUp(std::string_view value);

  // Gallery pictures.
  /// Longest the holder spends in one frame turning decoded pictures into sprites (at least one
  /// picture is handed over whenever one is ready).
  static constexpr std::chrono::microseconds kGalleryFrameBudget{2000};
  /// The most threads that decode gallery pictures at once.
  static constexpr int kGalleryDecodeThreads = 2;

  /// Empties the list, gives it one empty entry per catalogue position and starts reading the saved
  /// pictures ("<n>.png" in the data folder, n from 1). The files are decoded on worker threads and
  /// each picture joins the list at a frame of the holder's (PumpGallery), so no frame waits for a
  /// decode. A position without a file stays empty; so does one whose file is damaged (its name is
  /// logged once). A load still under way is abandoned.
  void CreatGalleryList();
  /// The picture just taken of catalogue position `index`; a decode of that position still under way
  /// is dropped when it finishes.
  void SetGallerySprite(int index, engine::SpritePtr sprite);
  /// Element i is the picture of catalogue position i, or null.
  std::vector<engine::SpritePtr>& GetLstSpriteGallery() { return lstSpriteGallery; }
  /// Goes up at every change of the list, so a screen showing it can tell when to redraw.
  std::uint64_t GalleryRevision() const { return galleryRevision_; }
  /// True while pictures of the last CreatGalleryList are still being decoded or handed over.
  bool GalleryLoading() const { return galleryDecodes_ != nullptr; }
  /// Hands the decoded pictures over as sprites, as many as fit `budget`. The holder calls it every
  /// frame; it is public for the tools that drive the list without a frame loop.
  void PumpGallery(std::chrono::microseconds budget = kGalleryFrameBudget);
  /// The file of the picture of catalogue position `index` (0-based).
  static std::filesystem::path GalleryFile(int index);

  /// Writes the record to the store with a durable commit, on this thread, after any commit the writer
  /// thread has under way. False (and a log line) when it failed.
  bool SaveDataFunc();
  /// True when the last SaveDataFunc (the save at a loss of focus, and so at quitting) failed.
  bool LastSaveFailed() const { return lastSaveFailed_; }
  /// Why it failed, as the store said.
  const std::string& LastSaveError() const { return lastSaveError_; }
  /// Hands the record to the writer thread when it changed and a commit is due (the holder calls it
  /// every frame; public for the benchmark). True when a commit was handed over.
  bool CommitIfChanged();
  /// Waits until the writer thread has committed everything handed to it.
  void FlushCommits();
  /// Records handed to the writer thread this run (several may end in one commit when the disk is slow).
  std::uint64_t CommitsHandedOver() const { return handedOver_; }
  /// Commits the writer thread has finished, and those that failed.
  std::uint64_t CommitsDone() const;
  std::uint64_t CommitsFailed() const;
  /// The stored texts kept aside, oldest first (keys under kUnreadableKey + ".").
  static std::vector<std::string> KeptUnreadableKeys();

  // The consent step. Remote configuration starts it (CallGDPR) or skips it (CallInitAdsAfterGDPR).
  /// Makes the consent object (`GDPR`) active; its GDPRScript runs the step from its next frame. A
  /// second call while it is active changes nothing (the step runs once per run).
  /// Its end (CallInitAdsAfterGDPR) starts no service: the ad manager starts the house ads on its
  /// own first frame, and rewarded videos never wait for consent.
  void CallGDPR();
  void CallInitAdsAfterGDPR();
  /// How often each was asked in this holder's life.
  int ConsentStepsStarted() const { return consentStepsStarted_; }
  int ConsentStepsSkipped() const { return consentStepsSkipped_; }

  // Frame hooks.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool pause) override;

 private:
  void LoadAllData();
  void LoadData(const std::string& stored);
  void ReadPlayer(const std::string& stored);
  void FirstFrame();
  void CreateAllBegin();
  void CreateDataForOptionSave();
  void CalculateAgainData();
  void CreateDataForRoom();
  void CreateDataForDaily();
  void SetSaveTemp();
  void KeepStoredText(const std::string& stored, const std::string& why);
  void TellCannotSave();
  void NoteCommitResults(const engine::KeyValueStore& store);
  void CalculateAgainOptionUnlock(int index);
  bool DontNeedCountTime() const;
  bool LevelReached(int level) const;
  engine::Routine CountTimePlayingSchedule();
  OptionPanelApi* OptionPanel() const;

  static inline BootOptions bootOptions_;
  int consentStepsStarted_ = 0;
  int consentStepsSkipped_ = 0;

  // Authored values.
  bool debug = false;
  bool anUI = false;
  bool anAds = false;
  bool hack = false;
  bool shareFbfunc = true;

  ::makeover::SaveData saveData;
  OptionData optionData;
  LevelData levelData;
  ::makeover::RoomData roomData;
  DailyData dailyData;
  engine::Ref<engine::GameObject> GDPR;
  engine::Ref<engine::GameObject> effectTouch;
  double timePlaying = 0;
  int getIntTimePlaying = 0;
  std::vector<::makeover::GetInfoSelectOption> getInfoSelectOption;
  std::vector<::makeover::GetInfoSelectOption> levelOneItems;
  int totalCalcualte = 0;
  std::string strDataLoadPref;
  std::string tempsaveData;
  engine::Ref<engine::GameObject> popupMess;
  engine::Ref<engine::GameObject> selectOptionPanel;
  std::vector<engine::SpritePtr> lstSpriteGallery;
  /// The decodes of the last CreatGalleryList, and abandoned ones whose threads have not stopped yet.
  class GalleryDecodes;
  std::unique_ptr<GalleryDecodes> galleryDecodes_;
  std::vector<std::unique_ptr<GalleryDecodes>> retiredDecodes_;
  std::uint64_t galleryRevision_ = 0;

  bool firstFrameDone_ = false;
  bool countingTime_ = false;

  /// Commits the changed record off the main thread.
  std::unique_ptr<SaveWriter> saveWriter_;
  engine::Notification::Id storeChangingHandler_ = 0;
  /// The record last handed to the store (none: nothing handed over this run, or it must go again).
  std::optional<::makeover::SaveData> committed_;
  /// Unscaled time of the last hand-over, and the wait before the next one (longer after failures).
  std::optional<double> lastCommitAt_;
  std::optional<std::chrono::steady_clock::time_point> lastCommitReal_;
  double commitWait_ = kCommitInterval;
  std::uint64_t handedOver_ = 0;
  std::uint64_t failuresSeen_ = 0;
  std::uint64_t commitsSeen_ = 0;
  bool commitsFailing_ = false;
  bool lastSaveFailed_ = false;
  std::string lastSaveError_;
  /// The store can only be read: nothing is handed over, and the player is told once.
  bool storeReadOnly_ = false;
  bool cannotSaveShown_ = false;
};

}  // namespace makeover
