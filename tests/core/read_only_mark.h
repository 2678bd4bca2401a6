#pragma once
// Makes a file or a folder impossible to write for the test that holds the mark, and writable again
// when the mark goes. As root the write permission bits change nothing, so there the file system's
// immutable flag does it; elsewhere the permission bits do.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace makeover::testing {

class ReadOnlyMark {
 public:
  /// False (with `why`) when this system offers no way to do it; the test should then skip.
  bool Set(const std::filesystem::path& path, std::string* why) {
    path_ = path;
    if (geteuid() != 0) {
      struct stat st {};
      if (stat(path.c_str(), &st) != 0) return Fail(why, "cannot stat " + path.string());
      mode_ = st.st_mode;
      if (chmod(path.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return Fail(why, "cannot chmod " + path.string());
      mode_set_ = true;
      return true;
    }
    if (!SetImmutable(true)) return Fail(why, "the file system refuses the immutable flag on " + path.string());
    immutable_ = true;
    return true;
  }
  void Clear() {
    if (immutable_) SetImmutable(false);
    if (mode_set_) chmod(path_.c_str(), mode_);
    immutable_ = mode_set_ = false;
  }
  ~ReadOnlyMark() { Clear(); }

 private:
  bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
  }
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
  }

  std::filesystem::path path_;
  mode_t mode_ = 0;
  bool mode_set_ = false;
  bool immutable_ = false;
};

}  // namespace makeover::testing
