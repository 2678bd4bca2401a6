#include "platform/png/png_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

std::string Reason() { return std::strerror(errno); }

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be opened or synced only loses that guarantee.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Error("cannot write " + file.string() + ": cannot make its folder (" + ec.message() + ")");
    return false;
  }
  // A name of its own per write, so two writers aimed at one file never share a temporary.
  static std::atomic<unsigned> counter{0};
  std::string suffix = std::to_string(::getpid());
  suffix += '-';
  suffix += std::to_string(counter++);
  suffix += ".tmp";
  std::filesystem::path temp = file;
  temp += '.';
  temp += suffix;

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write " + file.string() + ": " + Reason());
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  std::string why = ok ? "" : Reason();
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = Reason();
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    why = Reason();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Error("cannot write " + file.string() + ": " + why);
    return false;
  }
  SyncFolder(folder);
  return true;
}

PngWriter::PngWriter(PngSpeed speed) : speed_(speed) {
  // The worker logs; touching the log first makes its state outlive a writer that is a static object.
  Log::Enabled();
  worker_ = std::thread([this] { Run(); });
}

PngWriter::~PngWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void PngWriter::EncodeAndWrite(Image image, std::filesystem::path file, Done done) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back({std::move(image), std::move(file), std::move(done)});
  }
  wake_.notify_one();
}

void PngWriter::DeliverCompleted() {
  std::vector<Finished> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  // Called outside the lock: a callback may queue the next picture.
  for (Finished& f : ready) {
    if (!f.done) continue;
    // One failing callback must neither reach the frame loop nor keep the others from running.
    try {
      f.done(f.ok);
    } catch (const std::exception& e) {
      Log::Error(std::string("picture callback failed: ") + e.what());
    } catch (...) {
      Log::Error("picture callback failed");
    }
  }
}

void PngWriter::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

PngWriter& PngWriter::Default() {
  static PngWriter writer;
  return writer;
}

void PngWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    // Stopping still drains the queue first.
    if (pending_.empty()) return;
    Job job = std::move(pending_.front());
    pending_.pop_front();
    busy_ = true;
    lock.unlock();

    const bool ok = Write(job);
    job.image = {};  // the pixels are the big part; let them go before waiting for the next job

    lock.lock();
    finished_.push_back({std::move(job.done), ok});
    busy_ = false;
    if (pending_.empty()) idle_.notify_all();
  }
}

bool PngWriter::Write(const Job& job) const {
  // An exception leaving the worker would end the process; running out of memory only fails this job.
  try {
    const std::optional<std::vector<uint8_t>> png = EncodePng(job.image, speed_);
    if (!png) {
      Log::Error("picture " + job.file.string() + " was not written: it could not be encoded");
      return false;
    }
    return WriteFileAtomically(job.file, *png);
  } catch (const std::exception& e) {
    Log::Error("picture " + job.file.string() + " was not written: " + e.what());
    return false;
  }
}

}  // namespace engine
