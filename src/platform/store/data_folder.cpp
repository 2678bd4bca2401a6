/*
 * Resolves one process-wide folder path, held in a function-local static. Setting a path replaces
 * it; otherwise the first lookup works it out from the environment and keeps the answer. Creating
 * the folder acts on that same path, so an override has to be set before it.
 */
#include "platform/store/data_folder.h"

#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace engine {
namespace {

std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

// An absolute path from the environment, or none.
std::optional<std::filesystem::path> AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  // With HOME=data the value is skipped just as if HOME were unset.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::filesystem::path DataFolder::Default() {
  if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME")) return *xdg / "makeover";
  if (auto home = AbsoluteFromEnv("HOME")) return *home / ".local" / "share" / "makeover";
  Log::Warning("neither XDG_DATA_HOME nor HOME is set: keeping data in ./.makeover");
  return std::filesystem::path(".makeover");
}

void DataFolder::Set(std::filesystem::path folder) {
  if (folder.empty()) {
    Chosen().reset();
  } else {
    Chosen() = std::move(folder);
  }
}

const std::filesystem::path& DataFolder::Get() {
  // Storing the default means later environment changes go unseen until Set clears it. The
  // returned reference points into the shared optional, so copy the path if it must outlive a
  // later Set.
  if (!Chosen()) Chosen() = Default();
  return *Chosen();
}

bool DataFolder::Ensure(std::string* error) {
  const std::filesystem::path& folder = Get();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create data folder " + folder.string() + ": " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "data folder " + folder.string() + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace engine
