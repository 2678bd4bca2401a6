#pragma once
// The system share sheet. The game builds a request (a file, a link, a text, a subject, a title and
// a result callback) and shares it:
//
//   engine::ShareSheet()
//       .AddFile(picturePath).SetUrl(engine::AppInfo::StorePageUrl()).SetText("Join With Me")
//       .SetSubject("My Subject").SetTitle("My Title")
//       .SetCallback([](const engine::ShareResult& r) { ... })
//       .Share();
//
// On a desktop there is no sheet: each file is copied into the "shares" folder of the data folder
// under a safe name, with a "<name>.share.txt" note beside it holding the link, text, subject and
// title. The callback runs on the calling (main) thread before Share returns.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ShareResult {
  bool success = false;
  /// The player closed the sheet without sharing (a phone's sheet can be dismissed; the desktop's
  /// never is). Not a failure: nothing is reported.
  bool cancelled = false;
  /// Where it went: the copied file (or the note, when no file was shared).
  std::string target;
  /// Why it failed; empty on success.
  std::string reason;
};

class ShareSheet {
 public:
  using Callback = std::function<void(const ShareResult&)>;

  ShareSheet& AddFile(std::filesystem::path file);
  /// The link (the store page of the game).
  ShareSheet& SetUrl(std::string link);
  ShareSheet& SetText(std::string text);
  ShareSheet& SetSubject(std::string subject);
  ShareSheet& SetTitle(std::string title);
  ShareSheet& SetCallback(Callback callback);

  /// Shares the request, reports the result through the callback, and returns it too.
  ShareResult Share();

  /// <data folder>/shares.
  static std::filesystem::path Folder();
  /// A name safe to create inside the shares folder, from the last part of an outside path: only
  /// letters, digits, '.', '-' and '_', no leading dot, at most 96 characters, never empty.
  static std::string SafeFileName(std::string_view path);

 private:
  ShareResult ShareNow();
  std::vector<std::filesystem::path> files_;
  std::string link_, text_, subject_, title_;
  Callback callback_;
};

}  // namespace engine
