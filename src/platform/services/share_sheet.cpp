#include "platform/services/share_sheet.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"
#include "platform/store/file_io.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameLength = 96;

/// One line of the note: line breaks in outside text must not start lines of their own.
std::string NoteLine(std::string_view label, std::string_view value) {
  std::string line(label);
  line += ": ";
  for (char c : value) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  line += '\n';
  return line;
}

ShareResult Failed(std::string reason) { return {false, false, {}, std::move(reason)}; }

/// Copies through a temporary name, so a failed copy never leaves a half file under the real one.
/// Whatever sits at either name is removed first and never followed (it may be a planted link).
bool CopyInto(const fs::path& from, const fs::path& to, std::string& why) {
  std::error_code ec;
  const fs::path part = to.string() + ".part";
  fs::remove(part, ec);
  if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec)) {
    why = "cannot copy " + from.string() + ": " + ec.message();
    fs::remove(part, ec);
    return false;
  }
  fs::remove(to, ec);
  fs::rename(part, to, ec);
  if (ec) {
    why = "cannot place " + to.string() + ": " + ec.message();
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace

ShareSheet& ShareSheet::AddFile(fs::path file) {
  files_.push_back(std::move(file));
  return *this;
}
ShareSheet& ShareSheet::SetUrl(std::string link) {
  link_ = std::move(link);
  return *this;
}
ShareSheet& ShareSheet::SetText(std::string text) {
  text_ = std::move(text);
  return *this;
}
ShareSheet& ShareSheet::SetSubject(std::string subject) {
  subject_ = std::move(subject);
  return *this;
}
ShareSheet& ShareSheet::SetTitle(std::string title) {
  title_ = std::move(title);
  return *this;
}
ShareSheet& ShareSheet::SetCallback(Callback callback) {
  callback_ = std::move(callback);
  return *this;
}

fs::path ShareSheet::Folder() { return DataFolder::Get() / "shares"; }

std::string ShareSheet::SafeFileName(std::string_view path) {
  // The last part after either kind of separator: outside names may come from any platform.
  const std::size_t cut = path.find_last_of("/\\");
  std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string name;
  for (char c : last) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    name.push_back(plain ? c : '_');
  }
  name.erase(0, name.find_first_not_of('.'));
  if (name.size() > kMaxNameLength) name.erase(0, name.size() - kMaxNameLength);  // keep the extension
  name.erase(0, name.find_first_not_of('.'));
  return name.empty() ? "shared" : name;
}

ShareResult ShareSheet::Share() {
  ShareResult result = ShareNow();
  if (result.success) {
    Log::Info("Share: " + result.target);
  } else {
    Log::Warning("Share failed: " + result.reason);
  }
  // Taken out first: the callback may well drop the object that holds this request.
  Callback callback = std::move(callback_);
  callback_ = {};
  if (callback) callback(result);
  return result;
}

ShareResult ShareSheet::ShareNow() {
  if (files_.empty() && link_.empty() && text_.empty()) return Failed("nothing to share");
  for (const fs::path& file : files_) {
    std::error_code ec;
    if (file.empty()) return Failed("no file given");
    if (!fs::is_regular_file(file, ec)) return Failed("no such file: " + file.string());
  }
  std::string why;
  if (!DataFolder::Ensure(&why)) return Failed(why);
  const fs::path folder = Folder();
  std::error_code ec;
  fs::create_directory(folder, ec);
  if (!fs::is_directory(folder, ec)) return Failed("cannot make the shares folder " + folder.string());

  std::string note;
  std::string first;
  for (const fs::path& file : files_) {
    const std::string name = SafeFileName(file.string());
    if (!CopyInto(file, folder / name, why)) return Failed(why);
    note += NoteLine("file", name);
    if (first.empty()) first = name;
  }
  note += NoteLine("link", link_) + NoteLine("text", text_) + NoteLine("subject", subject_) +
          NoteLine("title", title_);
  const fs::path notePath = folder / ((first.empty() ? std::string("shared") : first) + ".share.txt");
  fs::remove(notePath, ec);
  if (!WriteAllText(notePath, note)) return Failed("cannot write " + notePath.string());
  return {true, false, (first.empty() ? notePath : folder / first).string(), {}};
}

}  // namespace engine
