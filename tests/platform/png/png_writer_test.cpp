/*
 * Exercises a PNG writer that encodes and saves on a worker thread and keeps each result until it
 * is asked for. The usual path is to queue with EncodeAndWrite, block in WaitIdle until the jobs
 * are done, then call DeliverCompleted, which runs the callbacks on the test's own thread. The
 * order matters: waiting alone runs no callback, and delivering first could find the jobs
 * unfinished. Output goes to a folder per test, and decoding the files again shows what reached
 * the disk.
 */
#include "platform/png/png_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace engine {
namespace {

// Fills all four channels with the shade, then sets each fourth byte to 255, giving an opaque
// grey: Solid(1, 1, 90) holds 90, 90, 90, 255.
Image Solid(int w, int h, uint8_t shade) {
  Image image{w, h, std::vector<uint8_t>(Image::ByteSize(w, h), shade)};
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's, so different tests running in parallel processes do
    // not delete each other's files.
    dir_ =
        std::filesystem::temp_directory_path() /
        ("png_writer_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before TearDown may have left files here, and the FolderNames comparisons
    // would count them.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so the names are sorted before they are compared with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

TEST_F(PngWriterTest, CallbackWaitsForDeliveryAndRunsOnTheDeliveringThread) {
  PngWriter writer;
  const Image image = Solid(13, 7, 90);
  int calls = 0;
  bool result = false;
  std::thread::id caller;
  writer.EncodeAndWrite(image, dir_ / "1.png", [&](bool ok) {
    ++calls;
    result = ok;
    caller = std::this_thread::get_id();
  });
  writer.WaitIdle();
  EXPECT_EQ(calls, 0) << "the worker must not call back by itself";
  ASSERT_TRUE(std::filesystem::exists(dir_ / "1.png"));

  writer.DeliverCompleted();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  EXPECT_EQ(caller, std::this_thread::get_id());
  writer.DeliverCompleted();
  EXPECT_EQ(calls, 1) << "a callback is delivered once";

  const auto decoded = DecodePngFile(dir_ / "1.png");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba, image.rgba);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"1.png"}) << "no temporary file is left";
}

TEST_F(PngWriterTest, QueuedJobsCompleteInOrderAndTheLastWriteWins) {
  PngWriter writer;
  std::vector<std::pair<int, bool>> order;
  for (int i = 0; i < 6; ++i) {
    // Jobs 4 and 5 aim at the file of job 0: the newest picture of a level replaces the old one.
    const std::string name = std::to_string(i < 4 ? i : 0) + ".png";
    // Size and shade identify the job: job 5 is 55 wide with shade 5 * 40 = 200, so the content of
    // 0.png tells which of jobs 0, 4 and 5 wrote last.
    writer.EncodeAndWrite(Solid(50 + i, 30, static_cast<uint8_t>(i * 40)), dir_ / name,
                          [&order, i](bool ok) { order.emplace_back(i, ok); });
  }
  writer.WaitIdle();
  writer.DeliverCompleted();
  const std::vector<std::pair<int, bool>> expected = {{0, true}, {1, true}, {2, true},
                                                      {3, true}, {4, true}, {5, true}};
  EXPECT_EQ(order, expected);

  const auto last = DecodePngFile(dir_ / "0.png");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->rgba, Solid(55, 30, 200).rgba);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"0.png", "1.png", "2.png", "3.png"}));
}

TEST_F(PngWriterTest, FailuresAreReportedAndLeaveTheOldFile) {
  PngWriter writer;
  const Image old = Solid(4, 4, 10);
  // An empty callback is allowed; this job adds nothing to results, which therefore ends with two
  // entries for three jobs.
  writer.EncodeAndWrite(old, dir_ / "2.png", {});
  // A file where the folder should be, and a picture with a broken buffer.
  std::ofstream(dir_ / "blocker") << "x";
  std::vector<bool> results;
  writer.EncodeAndWrite(Solid(4, 4, 20), dir_ / "blocker" / "1.png", [&](bool ok) { results.push_back(ok); });
  // A 4 × 4 RGBA picture needs 64 bytes and this one has 3. The job must fail without damaging the
  // good 2.png already queued for the same path.
  writer.EncodeAndWrite(Image{4, 4, std::vector<uint8_t>(3)}, dir_ / "2.png",
                        [&](bool ok) { results.push_back(ok); });
  LogCapture log;
  writer.WaitIdle();
  writer.DeliverCompleted();
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(log.Contains("blocker")) << log.Text();
  EXPECT_TRUE(log.Contains("2.png")) << log.Text();

  const auto kept = DecodePngFile(dir_ / "2.png");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->rgba, old.rgba);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"2.png", "blocker"}));
}

TEST_F(PngWriterTest, MakesAMissingFolder) {
  PngWriter writer;
  bool ok = false;
  writer.EncodeAndWrite(Solid(3, 3, 1), dir_ / "data" / "pictures" / "7.png", [&](bool r) { ok = r; });
  writer.WaitIdle();
  writer.DeliverCompleted();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(DecodePngFile(dir_ / "data" / "pictures" / "7.png").has_value());
}

TEST_F(PngWriterTest, DestructionWritesEveryQueuedPicture) {
  bool called = false;
  {
    // The inner scope ends the writer's life before the files are read, so its destructor has to
    // finish the queue, not drop it.
    PngWriter writer;
    for (int i = 0; i < 5; ++i) {
      writer.EncodeAndWrite(Solid(300, 450, static_cast<uint8_t>(i)), dir_ / (std::to_string(i) + ".png"),
                            [&](bool) { called = true; });
    }
  }
  for (int i = 0; i < 5; ++i) {
    const auto decoded = DecodePngFile(dir_ / (std::to_string(i) + ".png"));
    ASSERT_TRUE(decoded) << i;
    EXPECT_EQ(decoded->rgba, Solid(300, 450, static_cast<uint8_t>(i)).rgba);
  }
  EXPECT_FALSE(called) << "callbacks belong to the frame loop, which is gone";
}

TEST_F(PngWriterTest, CallbackMayQueueTheNextPicture) {
  PngWriter writer;
  std::vector<int> done;
  writer.EncodeAndWrite(Solid(2, 2, 1), dir_ / "a.png", [&](bool) {
    done.push_back(1);
    // Queues from inside DeliverCompleted, so delivery must tolerate re-entry. The new job's
    // result waits for a later DeliverCompleted, hence the two rounds below.
    writer.EncodeAndWrite(Solid(2, 2, 2), dir_ / "b.png", [&](bool) { done.push_back(2); });
  });
  writer.WaitIdle();
  writer.DeliverCompleted();
  EXPECT_EQ(done, std::vector<int>{1});
  writer.WaitIdle();
  writer.DeliverCompleted();
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST_F(PngWriterTest, ThrowingCallbackDoesNotStopTheOthers) {
  PngWriter writer;
  int after = 0;
  // The throwing callback is queued first, so the second one runs only if delivery carries on past
  // the exception.
  writer.EncodeAndWrite(Solid(2, 2, 1), dir_ / "a.png", [](bool) { throw std::runtime_error("boom"); });
  writer.EncodeAndWrite(Solid(2, 2, 1), dir_ / "b.png", [&](bool) { ++after; });
  writer.WaitIdle();
  LogCapture log;
  EXPECT_NO_THROW(writer.DeliverCompleted());
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(PngWriterTest, DefaultIsOneWriter) { EXPECT_EQ(&PngWriter::Default(), &PngWriter::Default()); }

}  // namespace
}  // namespace engine
