/*
 * Holds the player's progress for the run: it reads the saved record, fits it to the content
 * tables, applies the rules for cash, levels, looks, rooms and days, and writes changes back.
 * DataManager::Awake registers one holder and loads the record; the first Update fills the lists
 * the tables require, and only after that does CommitIfChanged hand copies to the SaveWriter.
 * Losing focus saves directly through SaveDataFunc. Gallery pictures are decoded by
 * GalleryDecodes, on worker threads where these can be started, and PumpGallery makes sprites of
 * them on the main thread. Some shared state sits in DataParamManager's static fields.
 */
#include "core/DataManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <locale>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "core/MessPopUpApi.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/png/png.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

namespace makeover {
namespace {

using TYPERESOURCE = DataParamManager::TYPERESOURCE;

bool Live(const engine::Ref<engine::GameObject>& object) { return object && !object->destroyed(); }

// Grows a stored list to the size the tables ask for and leaves a longer one alone, so existing
// progress keeps its values and positions: {2, 1} extended to size 4 with 0 becomes {2, 1, 0, 0}.
template <class T>
void ExtendTo(std::vector<T>& list, std::size_t size, T value) {
  if (list.size() < size) list.resize(size, value);
}

// Adds in a wider type and clamps, because overflow of a signed int is undefined: 2147483647 plus
// 5 stays 2147483647. A negative amount works the same way at the lower end.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DataManager::DataManager()
    : DataManager(ContentTables::LoadFromFolder(engine::Resources::Root() / "Data"),
                  DataManagerSettings::LoadFromFile(engine::Resources::Root() / "Data" /
                                                    "DataManagerSettings.json")) {}

// Either the settings or the boot options can switch debug and hack on; neither can switch off
// what the other asked for. bootOptions_ is read during member initialisation, so the class must
// declare it before these two members.
DataManager::DataManager(ContentTables tables, DataManagerSettings settings)
    : debug(settings.debug || bootOptions_.debug),
      anUI(settings.anUI),
      anAds(settings.anAds),
      hack(settings.hack || bootOptions_.hack),
      shareFbfunc(settings.shareFbfunc),
      optionData(std::move(tables.optionData)),
      levelData(std::move(tables.levelData)),
      roomData(std::move(tables.roomData)),
      dailyData(std::move(tables.dailyData)) {}

// The constructor only takes in tables and settings. Registering as the instance and loading the
// record happen in Awake, where a second holder is also turned away.
DataManager* DataManager::Spawn() {
  return engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
}

// ---- creation, first frame, saving ----

void DataManager::Awake() {
  // This check comes before any global setting, handler or load, so a duplicate leaves the first
  // holder's state and the store untouched.
  if (instance && instance != this) {
    engine::Log::Info("a second data holder was made; it removes itself and the first one stays");
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  engine::Time::SetTargetFrameRate(60);
  engine::Log::SetEnabled(debug);
  engine::Application::SetMultiTouchEnabled(false);
  // Numbers are printed and read with a point, whatever the machine's language.
  std::locale::global(std::locale::classic());
  // Set before the load, and compared by Update and the focus and pause handlers, which do nothing
  // in a holder that is not the instance.
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  // A commit under way finishes before its store is detached (and may then be closed).
  storeChangingHandler_ = engine::Prefs::storeChanging().Add([this] { FlushCommits(); });
  LoadAllData();
}

void DataManager::LoadAllData() {
  // A store that can only be read still supplies the record. The flag stops CommitIfChanged from
  // handing anything over and makes Update look for a chance to tell the player.
  if (engine::KeyValueStore* store = engine::Prefs::Current(); store && store->ReadOnly()) {
    storeReadOnly_ = true;
    engine::Log::Error("progress cannot be saved this run: the store " + store->File().string() +
                       " can only be read (" + store->ReadOnlyReason() + "); playing with the record it holds");
  }
  LoadData(engine::Prefs::GetString(DataParamManager::SAVEDATA));
  // Session 0 means a record that has not been through a start yet: nothing stored, or text that
  // could not be read. Setting oldDay to today keeps CheckResetAllDaily from counting the first
  // run as a change of day, so the reward display has to be asked for here.
  if (saveData.session == 0) {
    saveData.oldDay = engine::WallClock::Today();
    DataParamManager::displayDailyReward = true;
  }
  // Raised after the test above, which needs the old value. The clamped sum keeps the count from
  // wrapping round to a negative number.
  saveData.session = SaturatingAdd(saveData.session, 1);
}

// The record is reset first because ReadPlayer returns early on empty or unreadable text and
// leaves saveData as it finds it.
void DataManager::LoadData(const std::string& stored) {
  saveData = ::makeover::SaveData{};
  ReadPlayer(stored);
}

void DataManager::ReadPlayer(const std::string& stored) {
  strDataLoadPref = stored;
  // Both an empty string and an empty JSON array count as nothing stored, so no copy is kept and
  // no error logged.
  if (stored.empty() || stored == "[]") return;
  std::vector<std::string> problems;
  std::string error;
  std::optional<::makeover::SaveData> record = ::makeover::SaveData::FromJsonText(stored, &problems, &error);
  if (!record) {
    // The next save would overwrite the player's only copy; keep it where it can still be looked at.
    KeepStoredText(stored, "saved record unreadable (" + error + "); starting with a fresh record");
    return;
  }
  // The table sizes bound the record's room and day fields, which is why the content tables must
  // be in place before the record is read.
  const SaveDataLimits limits{static_cast<int>(roomData.lstRoomData.size()),
                              static_cast<int>(dailyData.infoDaily.size())};
  // Adds to the same list the parser filled, so the count and the line below cover conversions as
  // well as values out of range.
  record->ResetOutOfRange(limits, &problems);
  if (!problems.empty()) {
    // What was replaced or read another way is gone from the next save: the text as stored is kept
    // first, and every such field is named in one line.
    std::string fields;
    for (const std::string& p : problems) fields += (fields.empty() ? "" : "; ") + p;
    KeepStoredText(stored, "saved record read with " + std::to_string(problems.size()) +
                               " field" + (problems.size() == 1 ? "" : "s") + " replaced or converted: " + fields);
  }
  // Taken over only once the stored text has been put aside, as from here on a save may replace
  // it.
  saveData = std::move(*record);
}

std::vector<std::string> DataManager::KeptUnreadableKeys() {
  engine::KeyValueStore* store = engine::Prefs::Current();
  return store ? store->KeysWithPrefix(std::string(kUnreadableKey) + ".") : std::vector<std::string>{};
}

// Stores the text under a stamped key of its own, then trims older copies. The new copy is
// committed before any old one is deleted, so a failed commit costs none of the copies already
// kept.
void DataManager::KeepStoredText(const std::string& stored, const std::string& why) {
  const std::string key = std::string(kUnreadableKey) + "." + engine::KeyValueStore::UtcStamp();
  engine::Prefs::SetString(key, stored);
  bool kept = engine::Prefs::Save();
  if (!kept) engine::Prefs::DeleteKey(key);  // not left pending, to be committed with something else
  engine::Log::Error(why + "; " +
                     (kept ? "its stored text is kept under \"" + key + "\""
                           : std::string("its stored text could not be kept")));
  if (!kept) return;
  std::vector<std::string> keys = KeptUnreadableKeys();
  const auto keep = static_cast<std::size_t>(kKeptUnreadableCopies);
  if (keys.size() <= keep) return;
  // Deletes from the front and treats the list as running from oldest to newest. With 5 keys and 3
  // to keep, i takes 0 and 1. Writing the test as a sum avoids an unsigned subtraction.
  for (std::size_t i = 0; i + keep < keys.size(); ++i) {
    engine::Prefs::DeleteKey(keys[i]);
    engine::Log::Warning("removed the oldest kept saved text \"" + keys[i] + "\" (the last " +
                         std::to_string(keep) + " are kept)");
  }
  // The deletions need a commit of their own, since the save above came before them.
  engine::Prefs::Save();
}

void DataManager::Update() {
  if (instance != this) return;
  PumpGallery();
  // The first frame's work comes before CommitIfChanged in the same Update, so the first record
  // handed over already has its lists filled. The flag is set before the call, so the work is not
  // repeated.
  if (!firstFrameDone_) {
    firstFrameDone_ = true;
    FirstFrame();
  }
  CommitIfChanged();
  if (storeReadOnly_ && !cannotSaveShown_) TellCannotSave();
}

// The player hears once that this run's progress stays on this device only until they quit: in the
// message popup of the first scene that has one (the log has said so since the start).
void DataManager::TellCannotSave() {
  const std::string& scene = engine::SceneManager::ActiveSceneName();
  if (scene != "Menu" && scene != "Play" && scene != "Loading") return;
  if (!hooks.messageParent || !engine::Resources::HasTemplate(kMessPopUpPath)) return;
  // Each test that fails just returns, and Update asks again next frame until the scene can supply
  // a parent for the message.
  if (!hooks.messageParent(scene)) return;
  cannotSaveShown_ = true;
  ShowMessPopUp(kCannotSaveMessage);
}

// Hands the record to the writer when it differs from the one handed over last, and returns
// whether it did. The cheap tests on state and time come before the comparison of whole records.
bool DataManager::CommitIfChanged() {
  if (!firstFrameDone_ || storeReadOnly_) return false;
  engine::KeyValueStore* store = engine::Prefs::Current();
  if (!store) return false;
  // Read before the wait is tested, so that a failure just noticed lengthens the wait, and a
  // success shortens it, in this same call.
  if (saveWriter_) NoteCommitResults(*store);
  const double now = engine::Time::unscaledTime();
  // Unscaled time keeps the spacing independent of a slowed or paused game clock. The first commit
  // has no earlier time and passes at once.
  if (lastCommitAt_ && now - *lastCommitAt_ < commitWait_) return false;
  const auto realNow = std::chrono::steady_clock::now();
  if (lastCommitReal_ && std::chrono::duration<double>(realNow - *lastCommitReal_).count() <
                             bootOptions_.commitRealSpacing) {
    return false;
  }
  if (committed_ && *committed_ == saveData) return false;
  if (!saveWriter_) saveWriter_ = std::make_unique<SaveWriter>();
  // This is what was handed over, not what is known to be on disk. NoteCommitResults clears it
  // after a failure, which makes the comparison above fail and sends the record again even if
  // nothing changed since.
  committed_ = saveData;
  SetSaveTemp();
  // The writer gets the serialised text, so play can go on changing saveData while the commit is
  // under way.
  saveWriter_->Submit(store, DataParamManager::SAVEDATA, tempsaveData);
  ++handedOver_;
  if (engine::Log::Enabled()) {
    // What a crash soak compares the store with after a kill.
    const auto finished = std::count(saveData.unlockLevel.begin(), saveData.unlockLevel.end(), 2);
    engine::Log::Info("saved record: commit " + std::to_string(handedOver_) + " handed over (session " +
                      std::to_string(saveData.session) + ", cash " + std::to_string(saveData.totalCash) +
                      ", levels finished " + std::to_string(finished) + ")");
  }
  lastCommitAt_ = now;
  return true;
}

// Compares the writer's running totals with those seen last time, so results of several commits
// between two calls are still noticed. If both totals moved, the failure branch wins and the
// record goes again.
void DataManager::NoteCommitResults(const engine::KeyValueStore& store) {
  const std::uint64_t done = saveWriter_->Commits();
  const std::uint64_t failed = saveWriter_->Failures();
  // Logged on the first failure of a series only; the flag stays up until a commit succeeds.
  if (failed != failuresSeen_) {
    // The record handed over last did not reach the disk: it goes again, less often while it fails.
    if (!commitsFailing_) {
      engine::Log::Error("saved record: a commit failed (" + store.LastSaveError() +
                         "); it is tried again while the game runs, the record stays in memory");
    }
    commitsFailing_ = true;
    committed_.reset();
    // Waits four times as long after each noticed failure, up to a minute: a wait of 2 seconds
    // would become 8, then 32, then 60 instead of 128.
    commitWait_ = std::min(commitWait_ * 4, 60.0);
  } else if (done != commitsSeen_ && commitsFailing_) {
    engine::Log::Info("saved record: committed again after failed commits");
    commitsFailing_ = false;
    commitWait_ = kCommitInterval;
  }
  failuresSeen_ = failed;
  commitsSeen_ = done;
}

void DataManager::FlushCommits() {
  if (saveWriter_) saveWriter_->Flush();
}

std::uint64_t DataManager::CommitsDone() const { return saveWriter_ ? saveWriter_->Commits() : 0; }
std::uint64_t DataManager::CommitsFailed() const { return saveWriter_ ? saveWriter_->Failures() : 0; }

// CreateAllBegin must come first: the daily check reads the claims list and hack fills the level
// list, and both would miss entries not yet added. The start time must be set before counting
// begins, as CountTimePlaying returns without it.
void DataManager::FirstFrame() {
  CreateAllBegin();
  DataParamManager::timePlaying = engine::WallClock::Now();
  CheckResetAllDaily();
  if (hack) std::fill(saveData.unlockLevel.begin(), saveData.unlockLevel.end(), 2);
  CallCountTimePlaying();
}

// The panel is made before the lists are extended, so its BeginCreate must not count on the record
// already matching the tables.
void DataManager::CreateAllBegin() {
  CreateAllPanel();
  CreateDataForOptionSave();
  CreateDataForRoom();
  CreateDataForDaily();
}

// Fits the per-look and per-level lists to the tables. Missing entries are added at the end with
// starting values, and existing ones keep their state, so a stored record survives a table that
// has grown.
void DataManager::CreateDataForOptionSave() {
  const auto& groups = optionData.infoItemSelectOption;
  for (std::size_t g = saveData.optionSave.size(); g < groups.size(); ++g) {
    ::makeover::SaveData::OptionSave entry;
    entry.unlock.assign(groups[g].infoOption.size(), 0);
    saveData.optionSave.push_back(std::move(entry));
  }
  // A record may hold more groups than the table (groups are never removed); those keep their state.
  for (std::size_t g = 0; g < saveData.optionSave.size() && g < groups.size(); ++g) {
    auto& entry = saveData.optionSave[g];
    // Taken from the table each time, so a renamed group does not keep its stored name. The match
    // between record and table is by position, not by name.
    entry.nameItem = groups[g].nameItem;
    ExtendTo(entry.unlock, groups[g].infoOption.size(), 0);
    ExtendTo(entry.numberToUnlock, groups[g].infoOption.size(), 0);
  }
  const std::size_t levels = levelData.infoLevel.size();
  // Only position 0 starts open. A stored list of 3 with a table of 5 gets two closed levels,
  // which FinishLevel opens later.
  for (std::size_t i = saveData.unlockLevel.size(); i < levels; ++i)
    saveData.unlockLevel.push_back(i == 0 ? 1 : 0);
  for (std::size_t i = saveData.playAnimUnlockLevel.size(); i < levels; ++i) {
    saveData.playAnimUnlockLevel.push_back(i == 0);
  }
  // One flag for each of the first 25 minutes of play. A longer stored list is left as it is.
  if (saveData.pushEventTimePlaying.size() <= 24) saveData.pushEventTimePlaying.resize(25, false);
  CalculateAgainData();
}

// Cuts the per-look lists of a group that became shorter. It indexes optionSave by table position,
// so it must run after every table group has an entry, as CreateDataForOptionSave ensures.
void DataManager::CalculateAgainData() {
  const auto& groups = optionData.infoItemSelectOption;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    auto& entry = saveData.optionSave[g];
    // Table size minus stored size, so a negative value means too many stored entries. Both sizes
    // are cast first because an unsigned difference could not go below zero.
    totalCalcualte = static_cast<int>(groups[g].infoOption.size()) - static_cast<int>(entry.unlock.size());
    if (totalCalcualte >= 0) continue;
    // The group lost looks at its end: positions from its look count to the end of `unlock` go from
    // both per-look lists (one range erase, so a long stored list costs no more than reading it).
    const std::size_t keep = groups[g].infoOption.size();
    const std::size_t end = entry.unlock.size();
    if (entry.numberToUnlock.size() > keep) {
      // numberToUnlock may be shorter than unlock, so the erase stops at whichever ends first.
      // With 5 looks, 8 entries in unlock and 7 in numberToUnlock, positions 5 and 6 go from
      // numberToUnlock and 5 to 7 from unlock.
      const std::size_t to = std::min(end, entry.numberToUnlock.size());
      entry.numberToUnlock.erase(entry.numberToUnlock.begin() + static_cast<std::ptrdiff_t>(keep),
                                 entry.numberToUnlock.begin() + static_cast<std::ptrdiff_t>(to));
    }
    entry.unlock.resize(keep);
  }
}

// Adds the rooms the record lacks, with only the very first one open, and then lengthens the item
// lists of rooms that gained items. New items start as not owned.
void DataManager::CreateDataForRoom() {
  const auto& rooms = roomData.lstRoomData;
  for (std::size_t i = saveData.roomSave.size(); i < rooms.size(); ++i) {
    ::makeover::SaveData::RoomSave room;
    room.unlockRoom = i == 0 ? 1 : 0;
    room.unlockItems.assign(rooms[i].info.size(), false);
    saveData.roomSave.push_back(std::move(room));
  }
  // Indexing by table position is valid because the loop above has made roomSave at least as long
  // as the table.
  for (std::size_t r = 0; r < rooms.size(); ++r)
    ExtendTo(saveData.roomSave[r].unlockItems, rooms[r].info.size(), false);
  // The first room always comes with its items 3, 4 and 5.
  if (!saveData.roomSave.empty()) {
    auto& items = saveData.roomSave[0].unlockItems;
    // Set on each start, so records stored before these items existed get them too. The size test
    // covers a room with fewer than six items.
    for (std::size_t k = 3; k <= 5 && k < items.size(); ++k) items[k] = true;
  }
}

void DataManager::CreateDataForDaily() {
  ExtendTo(saveData.dailySave.takeReward, dailyData.infoDaily.size(), false);
}

void DataManager::SetSaveTemp() { tempsaveData = saveData.ToJsonText(); }

// Writes the record on the calling thread and returns whether it reached the store.
// CommitIfChanged normally leaves that to the writer; here the result is needed before returning.
bool DataManager::SaveDataFunc() {
  // A commit the writer has under way lands first, so the text stored last is this newest one.
  FlushCommits();
  SetSaveTemp();
  engine::Prefs::SetString(DataParamManager::SAVEDATA, tempsaveData);
  // On failure committed_ is left alone, so a record that differs from it still counts as changed.
  if (!engine::Prefs::Save()) {
    engine::KeyValueStore* store = engine::Prefs::Current();
    lastSaveFailed_ = true;
    lastSaveError_ = store ? store->LastSaveError() : std::string("no store is attached");
    engine::Log::Error("the saved record could not be written to the store (" + lastSaveError_ +
                       "); it is retried at the next loss of focus");
    return false;
  }
  lastSaveFailed_ = false;
  lastSaveError_.clear();
  // Tells CommitIfChanged that this state is already stored, so the next frame does not write it
  // again.
  committed_ = saveData;
  return true;
}

void DataManager::OnDestroy() {
  // A duplicate holder passes through here as well, and must not clear the pointer to the one that
  // stays.
  if (instance == this) instance = nullptr;
  // Zero means no handler was added, as in a duplicate. The handler captures this, so it must be
  // gone before the object is.
  if (storeChangingHandler_) engine::Prefs::storeChanging().Remove(storeChangingHandler_);
  storeChangingHandler_ = 0;
  // The commit under way and the one waiting finish before the store can be closed.
  saveWriter_.reset();
  // The decoding threads go with the holder; each finishes the picture it is on first.
  galleryDecodes_.reset();
  retiredDecodes_.clear();
}

void DataManager::OnApplicationFocus(bool focus) {
  if (instance == this && !focus) SaveDataFunc();
}

void DataManager::OnApplicationPause(bool pause) {
  if (instance != this) return;
  if (hooks.applicationPause) hooks.applicationPause(pause);
}

// ---- progress rules ----

void DataManager::AddCash(int cash) {
  // The old total must be noted before the sum, so that a cash display can show the change from
  // one to the other.
  DataParamManager::totalCashBefore = saveData.totalCash;
  saveData.totalCash = SaturatingAdd(saveData.totalCash, cash);
  if (DataParamManager::displayCashText.Count() > 0) DataParamManager::displayCashText.Raise();
}

// Counts the levels that are open or finished. As levels open in order, the count is also the
// number, from one, of the furthest level reached: {2, 2, 1, 0} gives 3.
int DataManager::GetHighTestLevel() const {
  return static_cast<int>(
      std::count_if(saveData.unlockLevel.begin(), saveData.unlockLevel.end(), [](int e) { return e > 0; }));
}

// Marks the current level finished and opens the next one if this was the furthest reached. With
// {2, 1, 0} and current 1, the count is 2, position 1 becomes 2, the win event gets 2, position 2
// becomes 1 and the unlock event gets 3. Replaying position 0 leaves the list unchanged, as 2 is
// not 0 + 1.
void DataManager::FinishLevel() {
  DataParamManager::hightestLevel = GetHighTestLevel();
  const int current = DataParamManager::currentLevel;
  auto& levels = saveData.unlockLevel;
  const bool known = current >= 0 && static_cast<std::size_t>(current) < levels.size();
  if (known && levels[static_cast<std::size_t>(current)] == 1) levels[static_cast<std::size_t>(current)] = 2;
  EventManager::WIN_LEVEL_EVENT(current + 1);
  const int h = DataParamManager::hightestLevel;
  // h is both the count of reached levels and the position after the current one. It is tested
  // against the table and the stored list, so finishing the last level opens nothing, and a level
  // already open raises no second event.
  if (h == current + 1 && h < static_cast<int>(levelData.infoLevel.size()) &&
      static_cast<std::size_t>(h) < levels.size() && levels[static_cast<std::size_t>(h)] == 0) {
    levels[static_cast<std::size_t>(h)] = 1;
    EventManager::UNLOCKLEVEL(h + 1);
  }
}

// Takes a level number counted from one, so level 3 reads position 2. Zero or less means no level
// is required, and a number past the list counts as not reached.
bool DataManager::LevelReached(int level) const {
  if (level <= 0) return true;
  const auto at = static_cast<std::size_t>(level - 1);
  return at < saveData.unlockLevel.size() && saveData.unlockLevel[at] > 0;
}

// Brings one group's stored states in line with level progress. The index is used unchecked, so
// the caller must have tested it against both the table and the record.
void DataManager::CalculateAgainOptionUnlock(int index) {
  const auto& looks = optionData.infoItemSelectOption[static_cast<std::size_t>(index)].infoOption;
  auto& unlock = saveData.optionSave[static_cast<std::size_t>(index)].unlock;
  for (std::size_t p = 0; p < unlock.size() && p < looks.size(); ++p) {
    if (looks[p].typeUnlock == TYPERESOURCE::NONE) {
      // Looks without a resource cost follow the levels alone, so their state is worked out afresh
      // on each call. For other types a 2 is kept and a 1 goes back to 0.
      unlock[p] = LevelReached(looks[p].level) ? 2 : 0;
    } else if (unlock[p] == 1) {
      unlock[p] = 0;
    }
  }
}

// Builds the list of looks offered for one group, with those of the current level in front. Both
// result lists are cleared first, so a bad index leaves them empty and not filled from the
// previous group.
void DataManager::CalculateInfoForSelectOption(int index) {
  getInfoSelectOption.clear();
  levelOneItems.clear();
  if (index < 0 || static_cast<std::size_t>(index) >= optionData.infoItemSelectOption.size() ||
      static_cast<std::size_t>(index) >= saveData.optionSave.size()) {
    engine::Log::Error("option group " + std::to_string(index) +
                       " is not in the option table; no looks offered");
    return;
  }
  CalculateAgainOptionUnlock(index);
  const auto& looks = optionData.infoItemSelectOption[static_cast<std::size_t>(index)].infoOption;
  // Each entry keeps its table position, because the reordering below would otherwise lose the
  // link to the stored state.
  for (std::size_t i = 0; i < looks.size(); ++i)
    getInfoSelectOption.push_back({static_cast<int>(i), looks[i]});

  const auto& catalogue = DataParamManager::createLevel.info;
  const int current = DataParamManager::currentLevel;
  if (current < 0 || static_cast<std::size_t>(current) >= catalogue.size()) {
    engine::Log::Warning("level " + std::to_string(current + 1) +
                         " is not in the level catalogue; no look is marked as the level's own");
    return;
  }
  // The catalogue's prefab number, not the position in the catalogue, is what a look's level is
  // compared with.
  const int prefab = catalogue[static_cast<std::size_t>(current)].prefab;
  const auto own = [prefab](const ::makeover::GetInfoSelectOption& e) {
    return e.infoOptionData.level == prefab;
  };
  std::copy_if(getInfoSelectOption.begin(), getInfoSelectOption.end(), std::back_inserter(levelOneItems),
               own);
  // Stable, so table order holds within both parts: looks of levels 1, 3, 2, 3 with prefab 3 come
  // out as table positions 1, 3, 0, 2, and levelOneItems holds 1 and 3.
  std::stable_partition(getInfoSelectOption.begin(), getInfoSelectOption.end(), own);
}

void DataManager::UnlockAllOption() {
  for (auto& group : saveData.optionSave) std::fill(group.unlock.begin(), group.unlock.end(), 2);
}

// Opens the room after currentRoom once all items of currentRoom are owned. The last room has no
// successor and returns early. A room without items counts as complete, since all_of is true for
// an empty list.
void DataManager::UnlockNewRoom(int currentRoom) {
  auto& rooms = saveData.roomSave;
  if (currentRoom < 0 || static_cast<std::size_t>(currentRoom) + 1 >= rooms.size()) return;
  auto& next = rooms[static_cast<std::size_t>(currentRoom) + 1];
  if (next.unlockRoom != 0) return;
  const auto& items = rooms[static_cast<std::size_t>(currentRoom)].unlockItems;
  if (std::all_of(items.begin(), items.end(), [](bool owned) { return owned; })) next.unlockRoom = 1;
}

// Moves the reward day on when the date differs from the stored one. It goes one step however many
// days have passed, and stops at 6, the last position of a week counted from zero.
void DataManager::CheckResetAllDaily() {
  const engine::DateTime today = engine::WallClock::Today();
  if (saveData.oldDay == today) return;
  saveData.oldDay = today;
  if (saveData.currentDay <= 5) ++saveData.currentDay;
  const auto& claims = saveData.dailySave.takeReward;
  // The display is asked for only while some reward is unclaimed. An empty claims list asks for
  // nothing.
  if (std::any_of(claims.begin(), claims.end(), [](bool taken) { return !taken; })) {
    DataParamManager::displayDailyReward = true;
  }
}

bool DataManager::DontNeedCountTime() const {
  const auto& flags = saveData.pushEventTimePlaying;
  return std::all_of(flags.begin(), flags.end(), [](bool reported) { return reported; }) &&
         saveData.pushEventTimePlayingmorethantwentyfive;
}

void DataManager::CallCountTimePlaying() {
  // A record with every minute already reported starts no routine at all.
  if (DontNeedCountTime()) return;
  countingTime_ = true;
  StartRoutine(CountTimePlayingSchedule());
}

engine::Routine DataManager::CountTimePlayingSchedule() {
  static const engine::WaitForSeconds kEveryMinute{60.0f};
  while (countingTime_) {
    CountTimePlaying();
    // CountTimePlaying may have cleared the flag, and testing it here ends the routine without
    // another minute of waiting.
    if (!countingTime_) break;
    co_await kEveryMinute;
  }
}

void DataManager::CountTimePlaying() {
  if (!DataParamManager::timePlaying) return;
  // DataParamManager::timePlaying is the moment play began, while the member of the same name is
  // the minutes since then.
  timePlaying =
      engine::DateTime::SecondsBetween(*DataParamManager::timePlaying, engine::WallClock::Now()) / 60.0;
  // The clamp keeps the cast within int. A clock set back gives a negative value, which the next
  // line turns away.
  getIntTimePlaying = static_cast<int>(std::clamp(std::trunc(timePlaying), -1.0, 1e9));
  if (getIntTimePlaying <= 0) return;
  auto& flags = saveData.pushEventTimePlaying;
  const int reach = std::min<long long>(getIntTimePlaying, static_cast<long long>(flags.size()));
  // Catches up on all minutes passed, not just the latest: after 150 seconds the value is 2.5, so
  // minutes 1 and 2 are reported if their flags are unset. The flags are part of the saved record,
  // so a later session does not report the same minute again.
  for (int n = 1; n <= reach; ++n) {
    if (flags[static_cast<std::size_t>(n - 1)]) continue;
    EventManager::EVENTTIMEPLAYING(n);
    flags[static_cast<std::size_t>(n - 1)] = true;
  }
  // With 25 flags this is first true at minute 26. It is the last event there is, so counting ends
  // here.
  if (static_cast<std::size_t>(getIntTimePlaying) > flags.size() &&
      !saveData.pushEventTimePlayingmorethantwentyfive) {
    EventManager::EVENTTIMEPLAYINGMORE25MINUS();
    saveData.pushEventTimePlayingmorethantwentyfive = true;
    countingTime_ = false;
  }
}

// ---- shared screen pieces ----

OptionPanelApi* DataManager::OptionPanel() const {
  // Returns null both when the panel is gone and when it lacks the component, so callers need a
  // single test.
  if (!Live(selectOptionPanel)) return nullptr;
  auto* api = selectOptionPanel->GetComponent<OptionPanelApi>();
  if (!api)
    engine::Log::Warning(std::string("the option panel made from ") + kOptionPanelPath +
                         " has no panel component");
  return api;
}

// Makes only the pieces that are not alive, so calling it again does not duplicate them. A missing
// template costs that piece and a warning, and the game goes on.
void DataManager::CreateAllPanel() {
  if (!Live(selectOptionPanel)) {
    if (!engine::Resources::HasTemplate(kOptionPanelPath)) {
      engine::Log::Warning(std::string("no template ") + kOptionPanelPath + "; the option panel is left out");
    } else if (engine::GameObject* panel = engine::Resources::Instantiate(kOptionPanelPath, nullptr)) {
      selectOptionPanel = panel;
      if (OptionPanelApi* api = OptionPanel()) api->BeginCreate();
      // Detached before it is marked to outlast scene changes, so that it does not hang under an
      // object that goes with its scene.
      panel->transform().SetParent(nullptr);
      engine::GameObject::DontDestroyOnLoad(panel);
    }
  }
  if (!Live(effectTouch)) {
    if (!engine::Resources::HasTemplate(kEffectTouchPath)) {
      engine::Log::Warning(std::string("no template ") + kEffectTouchPath + "; the touch effect is left out");
    } else if (engine::GameObject* effect = engine::Resources::Instantiate(kEffectTouchPath, nullptr)) {
      effectTouch = effect;
      effect->SetActive(false);
      engine::GameObject::DontDestroyOnLoad(effect);
    }
  }
}

void DataManager::SetUpPanelForGamePlay(engine::Transform& parent) {
  if (!Live(selectOptionPanel)) {
    engine::Log::Warning("no option panel to put under the game-play screen");
    return;
  }
  selectOptionPanel->transform().SetParent(&parent, false);
  // Called after the new parent is set, so the panel can fit itself to the screen it now belongs
  // to.
  if (OptionPanelApi* api = OptionPanel()) api->SetRect();
}

void DataManager::ShowSelectOptionPanel(bool open) {
  OptionPanelApi* api = OptionPanel();
  if (!api) {
    engine::Log::Warning(std::string("no option panel to ") + (open ? "open" : "close"));
    return;
  }
  if (open)
    api->OpenMe();
  else
    api->CloseMe();
}

void DataManager::ChangeSceneFunc() {
  if (engine::SceneManager::ActiveSceneName() == "Play" && Live(selectOptionPanel)) {
    if (OptionPanelApi* api = OptionPanel()) api->CloseMe();
    // In play the panel hangs under the game-play screen. It is taken out before the scene goes,
    // as it would otherwise be destroyed along with its parent.
    selectOptionPanel->transform().SetParent(nullptr);
    engine::GameObject::DontDestroyOnLoad(selectOptionPanel.get());
  }
  // Drops all subscribers, so the next scene's cash displays have to subscribe again.
  DataParamManager::displayCashText.Clear();
  if (hooks.clearAllPools) hooks.clearAllPools();
  if (Live(effectTouch)) effectTouch->SetActive(false);
}

// Reuses the popup while it is alive and makes a new one otherwise, as after a scene change that
// destroyed it. When no popup can be made from a missing template, the text still goes to the log.
void DataManager::ShowMessPopUp(std::string_view value) {
  if (!Live(popupMess)) {
    popupMess = {};
    if (!engine::Resources::HasTemplate(kMessPopUpPath)) {
      engine::Log::Warning(std::string("no template ") + kMessPopUpPath +
                           "; message not shown: " + std::string(value));
      return;
    }
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    // Stays null in other scenes or without the hook, and the popup is then made without a parent.
    engine::Transform* parent = nullptr;
    if ((scene == "Menu" || scene == "Play" || scene == "Loading") && hooks.messageParent) {
      parent = hooks.messageParent(scene);
    }
    popupMess = engine::Resources::Instantiate(kMessPopUpPath, parent);
    if (!popupMess) return;
  }
  if (auto* api = popupMess->GetComponent<MessPopUpApi>()) {
    api->OpenMe(value);
  } else {
    engine::Log::Warning(std::string("the message popup made from ") + kMessPopUpPath +
                         " has no popup component; message not shown: " + std::string(value));
  }
}

}  // namespace makeover

namespace makeover {

// ---- gallery pictures ----

// The decodes of one gallery load. Worker threads take files from a queue and put the pictures
// they decode on a list the main thread takes them from; nothing here touches the holder, so a
// holder that goes away only has to stop the workers and wait for the picture each one is on.
class DataManager::GalleryDecodes {
 public:
  struct File {
    int index = -1;
    std::filesystem::path path;
  };
  struct Decoded {
    int index;
    std::optional<engine::Image> image;  ///< none when the file could not be read (already logged)
  };

  // The queue is filled before any thread starts. If a thread cannot be started, those already
  // running work through the whole queue; with none at all, Take decodes by itself.
  GalleryDecodes(std::vector<File> files, int threads) : pending_(static_cast<int>(files.size())) {
    todo_.assign(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    for (int t = 0; t < threads; ++t) {
      try {
        // Counted before the thread exists, so WorkersStopped cannot read zero while a worker is
        // still starting. The catch block takes the count back.
        running_.fetch_add(1);
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error& e) {
        running_.fetch_sub(1);
        engine::Log::Warning(std::string("gallery: cannot start a decoding thread (") + e.what() +
                             "); the pictures are decoded on the main thread");
        break;
      }
    }
  }

  ~GalleryDecodes() {
    // Cancelling first empties the queue, so the joins wait for at most the picture each worker is
    // on.
    Cancel();
    for (std::thread& worker : workers_) worker.join();
  }

  GalleryDecodes(const GalleryDecodes&) = delete;
  GalleryDecodes& operator=(const GalleryDecodes&) = delete;

  /// Nothing more is decoded or handed over; a worker stops once the picture it is on is done.
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    todo_.clear();
    done_.clear();
    // With both lists empty nothing is owed, so Finished becomes true at once. Workers still
    // decoding see cancelled_ and leave this count alone.
    pending_ = 0;
  }

  /// Position `index` needs no picture any more: it is not decoded, and a decode of it under way is
  /// dropped when it ends.
  void Skip(int index) {
    std::lock_guard lock(mutex_);
    if (static_cast<std::size_t>(index) >= skipped_.size()) skipped_.resize(static_cast<std::size_t>(index) + 1);
    skipped_[static_cast<std::size_t>(index)] = true;
    // Covers files still queued and pictures waiting to be taken. One being decoded is in neither
    // list; Work finds the mark in skipped_ and lowers the count itself.
    pending_ -= static_cast<int>(std::erase_if(todo_, [index](const File& f) { return f.index == index; }));
    pending_ -= static_cast<int>(std::erase_if(done_, [index](const Decoded& d) { return d.index == index; }));
  }

  /// The next decoded picture, if one is ready.
  std::optional<Decoded> Take() {
    // workers_ does not change after construction, so it can be read without the lock.
    if (workers_.empty()) return DecodeHere();
    std::lock_guard lock(mutex_);
    if (done_.empty()) return std::nullopt;
    Decoded next = std::move(done_.front());
    done_.pop_front();
    --pending_;
    return next;
  }

  /// Every picture has been handed over (or dropped).
  bool Finished() const {
    std::lock_guard lock(mutex_);
    return pending_ == 0;
  }
  /// Every worker has returned, so joining them costs nothing.
  bool WorkersStopped() const { return running_.load() == 0; }

 private:
  bool SkippedLocked(int index) const {
    return static_cast<std::size_t>(index) < skipped_.size() && skipped_[static_cast<std::size_t>(index)];
  }

  void Work() {
    for (;;) {
      File file;
      {
        // The lock is held for the queue only and released before decoding, so workers decode side
        // by side and the main thread is not held up by a picture.
        std::lock_guard lock(mutex_);
        if (cancelled_ || todo_.empty()) break;
        file = std::move(todo_.front());
        todo_.pop_front();
      }
      Decoded decoded{file.index, Decode(file.path)};
      // Cancel or Skip may have been called during the decode, so both are tested again under the
      // lock before the picture is handed on.
      std::lock_guard lock(mutex_);
      if (cancelled_) break;
      if (SkippedLocked(file.index)) {
        --pending_;
        continue;
      }
      done_.push_back(std::move(decoded));
    }
    running_.fetch_sub(1);
  }

  /// Without threads: one file a call, on the calling thread.
  std::optional<Decoded> DecodeHere() {
    File file;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || todo_.empty()) return std::nullopt;
      file = std::move(todo_.front());
      todo_.pop_front();
      // Lowered when the file leaves the queue, since this same call hands the picture over. An
      // unreadable file also counts, so Finished is still reached.
      --pending_;
    }
    return Decoded{file.index, Decode(file.path)};
  }

  static std::optional<engine::Image> Decode(const std::filesystem::path& path) {
    // An exception leaving a thread's function would end the program, so it becomes an empty
    // picture here.
    try {
      return engine::DecodePngFile(path);  // logs one line naming the file when it fails
    } catch (const std::exception& e) {
      engine::Log::Error("PNG " + path.string() + ": cannot be decoded (" + e.what() + ")");
      return std::nullopt;
    }
  }

  mutable std::mutex mutex_;
  std::deque<File> todo_;
  std::deque<Decoded> done_;
  std::vector<bool> skipped_;
  /// Pictures still to be handed over: queued, being decoded or waiting in `done_`.
  int pending_ = 0;
  bool cancelled_ = false;
  std::atomic<int> running_{0};
  std::vector<std::thread> workers_;
};

// Defined below GalleryDecodes because destroying a unique_ptr needs the complete type.
DataManager::~DataManager() = default;

// Positions count from zero and file names from one: position 0 is 1.png.
std::filesystem::path DataManager::GalleryFile(int index) {
  return engine::DataFolder::Get() / (std::to_string(index + 1) + ".png");
}

// Starts a fresh load of the gallery. Positions stay null until PumpGallery or SetGallerySprite
// fills them, and galleryRevision_ goes up with each change to the list.
void DataManager::CreatGalleryList() {
  if (galleryDecodes_) {
    // Results of the old load must not land in the new list. The object is set aside and not
    // destroyed, since its destructor would wait for the workers on the main thread.
    galleryDecodes_->Cancel();
    retiredDecodes_.push_back(std::move(galleryDecodes_));
  }
  const std::size_t count = DataParamManager::createLevel.info.size();
  lstSpriteGallery.assign(count, nullptr);
  ++galleryRevision_;
  // A level not finished yet has no file; that is no fault and needs no log line.
  std::vector<GalleryDecodes::File> files;
  for (std::size_t i = 0; i < count; ++i) {
    std::filesystem::path file = GalleryFile(static_cast<int>(i));
    std::error_code ec;
    // With the error code given, a failed lookup does not throw and counts as no file.
    if (std::filesystem::exists(file, ec)) files.push_back({static_cast<int>(i), std::move(file)});
  }
  if (files.empty()) return;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // One core is left to the main thread where the machine has more than one.
  const int threads = std::min({kGalleryDecodeThreads, std::max(1, cores - 1), static_cast<int>(files.size())});
  galleryDecodes_ = std::make_unique<GalleryDecodes>(std::move(files), threads);
}

void DataManager::SetGallerySprite(int index, engine::SpritePtr sprite) {
  if (index < 0) {
    engine::Log::Warning("gallery: no catalogue position " + std::to_string(index) + " for a picture");
    return;
  }
  if (static_cast<std::size_t>(index) >= lstSpriteGallery.size())
    lstSpriteGallery.resize(static_cast<std::size_t>(index) + 1);
  lstSpriteGallery[static_cast<std::size_t>(index)] = std::move(sprite);
  // A picture set here is newer than the file being decoded, so the decode for this position is
  // dropped and cannot replace it later.
  if (galleryDecodes_) galleryDecodes_->Skip(index);
  ++galleryRevision_;
}

// Called once a frame by Update. It first frees retired loads whose workers have all returned,
// then turns ready pictures into sprites until the budget is spent.
void DataManager::PumpGallery(std::chrono::microseconds budget) {
  std::erase_if(retiredDecodes_, [](const std::unique_ptr<GalleryDecodes>& d) { return d->WorkersStopped(); });
  if (!galleryDecodes_) return;
  const auto start = std::chrono::steady_clock::now();
  while (std::optional<GalleryDecodes::Decoded> decoded = galleryDecodes_->Take()) {
    const auto at = static_cast<std::size_t>(decoded->index);
    if (decoded->image && at < lstSpriteGallery.size()) {
      // A whole-texture sprite with its pivot at the centre, as a picture file loads.
      if (std::shared_ptr<engine::Texture> texture = engine::Texture::FromImage(std::move(*decoded->image))) {
        lstSpriteGallery[at] = engine::Sprite::Whole(std::move(texture));
        ++galleryRevision_;
      }
    }
    // Tested after each picture, so a call with one ready makes progress even on a tiny budget,
    // and may overrun by the time of one picture.
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
  // Handing over the last picture does not mean the threads have returned, so the load is retired
  // and joined on a later call. The move leaves galleryDecodes_ null, and later calls stop early.
  if (galleryDecodes_->Finished()) retiredDecodes_.push_back(std::move(galleryDecodes_));
}

// ---- the consent step ----

void DataManager::CallGDPR() {
  // Counted even when there is no consent object to show, so the count tells how often the step
  // was asked for.
  ++consentStepsStarted_;
  engine::Log::Info("consent: the consent step is started");
  if (GDPR) GDPR->SetActive(true);
  else engine::Log::Warning("consent: no consent object; the consent step is skipped");
}

void DataManager::CallInitAdsAfterGDPR() {
  ++consentStepsSkipped_;
  // Nothing to start here: the rewarded videos were started by the ad manager's first frame.
  engine::Log::Info("consent: the consent step is over");
}

}  // namespace makeover
