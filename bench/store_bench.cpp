// Durable saves of the player's record: one 20 KB value committed through the key-value store,
// against the same bytes written as a whole file with the same flush-to-disk guarantee.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/file_io.h"
#include "platform/store/key_value_store.h"

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "makeover-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string Record(size_t size) {
  std::string text;
  while (text.size() < size) text += "{\"unlock\":[0,1,2,2,1,0],\"nameItem\":\"Hair\"},";
  text.resize(size);
  return text;
}

void BM_Store_Save_20KB(benchmark::State& state) {
  ScratchFolder folder;
  std::string error;
  auto store = engine::KeyValueStore::Open(folder.Path() / engine::KeyValueStore::kFileName, &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string record = Record(20 * 1024);
  size_t round = 0;
  for (auto _ : state) {
    record[round++ % record.size()] ^= 1;  // a new value every time, as each save of the record is
    store->SetString("savedata", record);
    if (!store->Save()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record.size()));
}
BENCHMARK(BM_Store_Save_20KB)->UseRealTime();

void BM_File_WriteAllText_20KB(benchmark::State& state) {
  ScratchFolder folder;
  std::string record = Record(20 * 1024);
  std::filesystem::path file = folder.Path() / "savedata.json";
  size_t round = 0;
  for (auto _ : state) {
    record[round++ % record.size()] ^= 1;
    if (!engine::WriteAllText(file, record)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record.size()));
}
BENCHMARK(BM_File_WriteAllText_20KB)->UseRealTime();

}  // namespace
