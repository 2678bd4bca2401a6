/*
 * Reads and writes whole files through POSIX descriptors, and lists folders through
 * std::filesystem. Both readers share one template loop, and text is written as bytes by the same
 * routine. A write fills a temporary file beside the target and replaces the target only once
 * every earlier step has succeeded.
 */
#include "platform/store/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText() { return std::strerror(errno); }

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Ownership is dropped before closing, so the destructor cannot close the same number again
  // after it has been reused. The result is returned because close can report a late write error.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

template <typename Buffer>
std::optional<Buffer> ReadAll(const fs::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    Log::Error("cannot read " + file.string() + ": " + ErrnoText());
    return std::nullopt;
  }
  Buffer data;
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Log::Error("cannot read " + file.string() + ": " + ErrnoText());
      return std::nullopt;
    }
    // Only 0 means the end, since a read may return less than asked: 150000 bytes can arrive as
    // 65536, 65536 and 18928, then 0.
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  return data;
}

// One write may take only part of the data: if 60 of 100 bytes go out, the next round sends 40
// from offset 60. A call interrupted by a signal is retried.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A temporary name beside the target that no other writer in this or another process picks.
fs::path TempNameFor(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  fs::path temp = file;
  // In process 812 the first two writes of save.json use save.json.tmp-812-0 and
  // save.json.tmp-812-1.
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return temp;
}

// Makes the rename itself durable: until the folder is flushed a power cut can undo it.
void SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

std::optional<std::string> ReadAllText(const fs::path& file) { return ReadAll<std::string>(file); }

std::optional<std::vector<uint8_t>> ReadAllBytes(const fs::path& file) {
  return ReadAll<std::vector<uint8_t>>(file);
}

bool WriteAllBytes(const fs::path& file, std::span<const uint8_t> data) {
  fs::path temp = TempNameFor(file);
  // O_EXCL makes an existing file of that name an error, so its contents are never overwritten.
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    Log::Error("cannot write " + file.string() + ": " + ErrnoText());
    return false;
  }
  const char* step = "write";
  bool ok = WriteFully(fd.get(), data.data(), data.size());
  // The comma sets the step name before the call, so the log names the step that failed. Flushing
  // must come before the rename, or a crash could leave the new name on incomplete data.
  if (ok) ok = (step = "flush", ::fsync(fd.get()) == 0);
  if (ok) ok = (step = "close", fd.Close());
  if (ok) ok = (step = "rename", ::rename(temp.c_str(), file.c_str()) == 0);
  if (!ok) {
    Log::Error("cannot write " + file.string() + " (" + step + "): " + ErrnoText());
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

bool WriteAllText(const fs::path& file, std::string_view text) {
  return WriteAllBytes(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::vector<fs::path> ListFiles(const fs::path& folder, std::string_view extension) {
  std::string wanted(extension);
  // path::extension() includes the dot, so "png" becomes ".png" before comparing; case still
  // matters.
  if (!wanted.empty() && wanted.front() != '.') wanted.insert(wanted.begin(), '.');
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    Log::Error("cannot list " + folder.string() + ": " + ec.message());
    return files;
  }
  // Stepped with an error code: the range form throws when an entry vanishes mid-listing.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // A separate error code keeps one unreadable entry from being taken for a failure of the
    // listing itself.
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    if (!wanted.empty() && it->path().extension() != wanted) continue;
    files.push_back(it->path());
  }
  // A failed step ends the loop, and the files found so far are still returned.
  if (ec) Log::Error("cannot list all of " + folder.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine
