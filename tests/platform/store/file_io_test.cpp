/*
 * Exercises whole-file reads and writes inside a temporary folder. The central rule is that a
 * failed write leaves the earlier content alone, leaves no temporary file behind and logs one
 * line. Names lists the folder, so leftovers become visible.
 */
#include "platform/store/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  // Every name in the folder, so a stray temporary file shows up.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) names.push_back(entry.path().filename());
    // The directory iterator gives entries in no fixed order, so they are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
  }

  engine::test::TempFolder folder_;
};

TEST_F(FileIoTest, WrittenBytesReadBackExactly) {
  std::vector<uint8_t> bytes;
  // The cast wraps each product to one byte. As 31 is odd, the pattern passes through all 256
  // values, including zero and line breaks.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<uint8_t>(i * 31));
  ASSERT_TRUE(WriteAllBytes(folder_ / "1.png", bytes));
  EXPECT_EQ(ReadAllBytes(folder_ / "1.png"), bytes);

  // The explicit length of 10 keeps the zero byte inside the text. The file held 70000 bytes
  // before, so this also shows that no old tail remains.
  ASSERT_TRUE(WriteAllText(folder_ / "1.png", std::string_view("short\0text", 10)));
  EXPECT_EQ(ReadAllText(folder_ / "1.png"), std::string("short\0text", 10));
  ASSERT_TRUE(WriteAllText(folder_ / "empty.txt", ""));
  EXPECT_EQ(ReadAllText(folder_ / "empty.txt"), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"1.png", "empty.txt"}));
}

TEST_F(FileIoTest, WriteIntoAMissingFolderFailsWithOneLine) {
  LogCapture log;
  fs::path target = folder_ / "missing" / "1.png";
  EXPECT_FALSE(WriteAllText(target, "data"));
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_TRUE(log.Contains(target.string())) << log.Text();
  // The missing parent folder is not created on the way.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// The file size limit makes the kernel refuse the write half way, as a full disk would.
TEST_F(FileIoTest, WriteFailingHalfWayKeepsTheOldContent) {
  ASSERT_TRUE(WriteAllText(folder_ / "savedata.json", "old"));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. While it is ignored, the write that passes the limit
  // returns an error instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit goes down, so the old one can be restored without special rights. 4096
  // bytes is well below the 64 KiB written.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  LogCapture log;
  bool written = WriteAllText(folder_ / "savedata.json", std::string(64 * 1024, 'n'));
  // The limit and the handler apply to the whole process, so they are restored before any check
  // can fail or print.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_EQ(ReadAllText(folder_ / "savedata.json"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"savedata.json"}));
}

TEST_F(FileIoTest, RenameOntoAFolderFailsAndLeavesIt) {
  // The target is a folder with content, which a file cannot replace by renaming.
  fs::create_directories(folder_ / "1.png" / "inside");
  LogCapture log;
  EXPECT_FALSE(WriteAllText(folder_ / "1.png", "data"));
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_TRUE(fs::is_directory(folder_ / "1.png" / "inside"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1.png"}));
}

TEST_F(FileIoTest, ReadingAMissingFileIsNulloptWithOneLine) {
  LogCapture log;
  EXPECT_EQ(ReadAllText(folder_ / "none.txt"), std::nullopt);
  EXPECT_EQ(ReadAllBytes(folder_ / "none.png"), std::nullopt);
  // One line for each of the two failed reads.
  EXPECT_EQ(log.Lines(), 2);
  EXPECT_TRUE(log.Contains("none.txt")) << log.Text();
}

TEST_F(FileIoTest, FileExistsOnlyForFiles) {
  ASSERT_TRUE(WriteAllText(folder_ / "a.txt", "a"));
  fs::create_directory(folder_ / "dir");
  EXPECT_TRUE(FileExists(folder_ / "a.txt"));
  EXPECT_FALSE(FileExists(folder_ / "dir"));
  EXPECT_FALSE(FileExists(folder_ / "missing"));
}

TEST_F(FileIoTest, ListFilesFiltersAndSorts) {
  for (const char* name : {"2.png", "10.png", "1.png", "notes.txt", "1.png.tmp-1-0"}) {
    ASSERT_TRUE(WriteAllText(folder_ / name, "x"));
  }
  fs::create_directory(folder_ / "3.png");  // a folder, not a picture
  // Names sort as text, not as numbers: "10.png" comes before "2.png". The name ending in
  // ".tmp-1-0" is left out because only the end of a name counts.
  const std::vector<fs::path> pictures = {folder_ / "1.png", folder_ / "10.png", folder_ / "2.png"};
  EXPECT_EQ(ListFiles(folder_.Path(), ".png"), pictures);
  // The extension works with or without its dot, and an empty one matches all five files but still
  // not the folder.
  EXPECT_EQ(ListFiles(folder_.Path(), "png"), pictures);
  EXPECT_EQ(ListFiles(folder_.Path(), "").size(), 5u);

  LogCapture log;
  // A missing folder gives an empty list and one log line.
  EXPECT_TRUE(ListFiles(folder_ / "missing", ".png").empty());
  EXPECT_EQ(log.Lines(), 1);
}

}  // namespace
}  // namespace engine
