// The saved record is written at every loss of focus and read once per start. Sizes: a record of
// 200 levels, 7 option groups of 20 looks and 5 rooms of 12 items.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/SaveData.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

namespace {

// Every value is fixed, so each call builds the same record and the write, read and store timings
// all work on the same content.
makeover::SaveData LargeRecord() {
  makeover::SaveData s;
  s.session = 42;
  s.totalCash = 123456;
  s.oldDay = engine::DateTime::FromParts(2024, 3, 15).value();
  s.pushEventTimePlaying.assign(25, true);
  for (int i = 0; i < 200; ++i) {
    // Levels 0 to 119 get 2, level 120 gets 1 and levels 121 to 199 get 0; the flag below is true
    // for 0 to 120.
    s.unlockLevel.push_back(i < 120 ? 2 : i == 120 ? 1 : 0);
    s.playAnimUnlockLevel.push_back(i <= 120);
  }
  for (int g = 0; g < 7; ++g) {
    makeover::SaveData::OptionSave group;
    group.nameItem = "Group " + std::to_string(g);
    for (int i = 0; i < 20; ++i) {
      // Cycles 0, 1, 2, so the 20 looks of a group hold seven 0s, seven 1s and six 2s.
      group.unlock.push_back(i % 3);
      group.numberToUnlock.push_back(0);
    }
    s.optionSave.push_back(std::move(group));
  }
  for (int r = 0; r < 5; ++r) {
    makeover::SaveData::RoomSave room;
    // Adding r shifts the pattern: even items are true in room 0, odd ones in room 1, six of
    // twelve in each room.
    for (int i = 0; i < 12; ++i) room.unlockItems.push_back((i + r) % 2 == 0);
    room.unlockRoom = r < 3 ? 2 : 0;
    s.roomSave.push_back(std::move(room));
  }
  s.dailySave.takeReward = {true, true, true, false, false, false, false};
  s.soundVolume = 0.8;
  s.musicVolume = 0.35;
  return s;
}

void BM_SaveData_Write(benchmark::State& state) {
  const makeover::SaveData record = LargeRecord();
  for (auto _ : state) {
    std::string text = record.ToJsonText();
    benchmark::DoNotOptimize(text);
  }
  // The record is const, so one more conversion after the timed loop gives the size of each text
  // written.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.ToJsonText().size()));
}
BENCHMARK(BM_SaveData_Write);

void BM_SaveData_Read(benchmark::State& state) {
  // Built before the loop, so that only the parsing is timed.
  const std::string text = LargeRecord().ToJsonText();
  for (auto _ : state) {
    auto record = makeover::SaveData::FromJsonText(text);
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SaveData_Read);

// What a loss of focus costs: the text, then a durable commit to the store.
void BM_SaveData_Store(benchmark::State& state) {
  std::random_device rd;
  // The random suffix keeps runs from sharing a store folder.
  const auto dir = std::filesystem::temp_directory_path() / ("mo-bench-savedata-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  std::string error;
  auto store = engine::KeyValueStore::Open(dir / engine::KeyValueStore::kFileName, &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Prefs::Use(store.get());
  makeover::SaveData record = LargeRecord();
  for (auto _ : state) {
    ++record.totalCash;  // a real change each time, as after play
    engine::Prefs::SetString("savedata", record.ToJsonText());
    if (!engine::Prefs::Save()) state.SkipWithError("commit failed");
  }
  // Prefs was given a raw pointer, so it is detached before the store it points to is destroyed;
  // the folder goes last.
  engine::Prefs::Use(nullptr);
  store.reset();
  std::filesystem::remove_all(dir);
}
// Wall-clock time is used because waiting for the disk does not show up as CPU time.
BENCHMARK(BM_SaveData_Store)->UseRealTime();

}  // namespace
