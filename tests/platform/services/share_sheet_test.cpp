/*
 * Shares files from a scratch folder and checks what lands in ShareSheet::Folder(). A request is
 * built with chained setters; Share() then copies the file, writes a note beside the copy and
 * reports the outcome to the callback. The data folder is global, so the fixture sets it before
 * each test and clears it afterwards. Other tests cover turning outside names into plain file
 * names, links already present at the destination, and a callback that destroys its own request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/share_sheet.h"
#include "platform/store/data_folder.h"
#include "services_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ShareSheetTest : public ::testing::Test {
 protected:
  // The data folder sits one level below the scratch folder, which leaves room for test files
  // outside it.
  void SetUp() override { DataFolder::Set(data_ / "data"); }
  void TearDown() override { DataFolder::Set({}); }

  /// Shares `file` as the game does and returns every result the callback saw.
  std::vector<ShareResult> ShareFile(const fs::path& file) {
    // The callback fills this local by reference, which works only because Share() calls back
    // before it returns.
    std::vector<ShareResult> seen;
    ShareSheet()
        .AddFile(file)
        .SetUrl(AppInfo::StorePageUrl())
        .SetText("Join With Me")
        .SetSubject("My Subject")
        .SetTitle("My Title")
        .SetCallback([&seen](const ShareResult& r) { seen.push_back(r); })
        .Share();
    return seen;
  }

  testing::ScratchFolder data_;
};

TEST_F(ShareSheetTest, CopiesTheFileWithANoteAndReportsSuccess) {
  const fs::path picture = data_ / "data" / "3.png";
  testing::WriteText(picture, "picture bytes");
  std::vector<ShareResult> seen = ShareFile(picture);

  ASSERT_EQ(seen.size(), 1u) << "the callback runs once";
  EXPECT_TRUE(seen[0].success) << seen[0].reason;
  EXPECT_EQ(fs::path(seen[0].target), ShareSheet::Folder() / "3.png");
  EXPECT_EQ(testing::ReadText(ShareSheet::Folder() / "3.png"), "picture bytes");
  const std::string note = testing::ReadText(ShareSheet::Folder() / "3.png.share.txt");
  const std::string lines[] = {"file: 3.png\n", "text: Join With Me\n", "subject: My Subject\n",
                               "title: My Title\n", "link: " + AppInfo::StorePageUrl() + "\n"};
  for (const std::string& line : lines) {
    EXPECT_NE(note.find(line), std::string::npos) << line << " in\n" << note;
  }
  EXPECT_NE(AppInfo::StorePageUrl().find(Application::identifier()), std::string::npos);

  testing::WriteText(picture, "a newer picture");
  // The second share uses the same name, so the copy is overwritten rather than stored under a new
  // name.
  ASSERT_TRUE(ShareFile(picture).at(0).success);
  EXPECT_EQ(testing::ReadText(ShareSheet::Folder() / "3.png"), "a newer picture") << "sharing again replaces";
}

TEST_F(ShareSheetTest, AMissingFileFailsCleanly) {
  // Three paths without a shareable file: a missing picture, the data folder itself and an empty
  // path. Each must still produce exactly one callback, with a reason.
  for (const fs::path& file : {data_ / "data" / "7.png", data_ / "data", fs::path()}) {
    LogCapture log;
    std::vector<ShareResult> seen = ShareFile(file);
    ASSERT_EQ(seen.size(), 1u) << file;
    EXPECT_FALSE(seen[0].success) << file;
    EXPECT_FALSE(seen[0].reason.empty()) << file;
    EXPECT_EQ(log.Lines(), 1) << log.Text();
  }
  std::error_code ec;
  // The folder may be absent or empty. The error_code overloads keep an absent one from throwing.
  EXPECT_TRUE(!fs::exists(ShareSheet::Folder(), ec) || fs::is_empty(ShareSheet::Folder(), ec))
      << "a failed share leaves nothing behind";
}

TEST_F(ShareSheetTest, OutsideNamesStayInsideTheSharesFolder) {
  // Only the part after the last slash or backslash counts, leading dots are dropped, and an empty
  // result becomes "shared". Other characters are replaced byte by byte: the two UTF-8 bytes of
  // the accented letter in "caf\xc3\xa9.png" give two underscores, hence "caf__.png".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"../../etc/x", "x"},
      {"a/b", "b"},
      {"..\\..\\win.ini", "win.ini"},
      {"..", "shared"},
      {"", "shared"},
      {"dir/", "shared"},
      {".hidden", "hidden"},
      {"a b?*.png", "a_b__.png"},
      {"caf\xc3\xa9.png", "caf__.png"},
      {"x/../../..", "shared"},
      {"3.png", "3.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShareSheet::SafeFileName(c.in), c.out) << c.in;

  const std::string longName = std::string(300, 'n') + ".png";
  const std::string kept = ShareSheet::SafeFileName(longName);
  // The limit of 96 includes the extension, so ".png" leaves 92 characters for the rest of a
  // 304-character name.
  EXPECT_EQ(kept.size(), 96u);
  EXPECT_TRUE(kept.ends_with(".png")) << "the extension survives shortening";

  // A real file reached through a climbing path lands in the shares folder under its last name.
  testing::WriteText(data_ / "a" / "b", "bytes");
  // The path below climbs out through "data/..", which resolves only if that folder exists.
  fs::create_directories(data_ / "data");
  std::vector<ShareResult> seen = ShareFile(data_ / "data" / ".." / "a" / "b");
  ASSERT_TRUE(seen.at(0).success) << seen[0].reason;
  EXPECT_EQ(fs::path(seen[0].target).parent_path(), ShareSheet::Folder());
}

TEST_F(ShareSheetTest, APlantedLinkInTheSharesFolderIsNotFollowed) {
  const fs::path outside = data_ / "outside.txt";
  testing::WriteText(outside, "keep me");
  fs::create_directories(ShareSheet::Folder());
  // The links occupy both names the share will write, the copy and its note. Writing through
  // either one would change outside.txt.
  fs::create_symlink(outside, ShareSheet::Folder() / "3.png");
  fs::create_symlink(outside, ShareSheet::Folder() / "3.png.share.txt");
  testing::WriteText(data_ / "3.png", "picture");

  ASSERT_TRUE(ShareFile(data_ / "3.png").at(0).success);
  EXPECT_EQ(testing::ReadText(outside), "keep me");
  EXPECT_FALSE(fs::is_symlink(ShareSheet::Folder() / "3.png"));
  EXPECT_EQ(testing::ReadText(ShareSheet::Folder() / "3.png"), "picture");
}

TEST_F(ShareSheetTest, TheCallbackMayDropTheRequest) {
  testing::WriteText(data_ / "1.png", "x");
  // The request lives on the heap so that its callback can destroy it in the middle of Share().
  // After calling back, Share() must therefore not touch the object's members again.
  auto sheet = std::make_unique<ShareSheet>();
  int calls = 0;
  sheet->AddFile(data_ / "1.png").SetCallback([&](const ShareResult&) {
    ++calls;
    sheet.reset();
  });
  sheet->Share();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sheet, nullptr);
}

}  // namespace
}  // namespace engine
