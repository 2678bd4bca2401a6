#pragma once
// Whole-file reads and writes. Writes are atomic: the data goes to a temporary file in the same
// folder, is flushed to disk, then renamed over the target, so a crash leaves either the old file
// or the new one, never a half-written one. Failures log one line and return false or nullopt.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::optional<std::string> ReadAllText(const std::filesystem::path& file);
std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& file);

/// Replaces `file` with `data` atomically and durably; the folder must exist.
bool WriteAllBytes(const std::filesystem::path& file, std::span<const uint8_t> data);
bool WriteAllText(const std::filesystem::path& file, std::string_view text);

/// True for an existing regular file (or a link to one).
bool FileExists(const std::filesystem::path& file);

/// Regular files directly inside `folder` whose extension is `extension` (".png" or "png"; empty
/// matches every file), sorted by path. A missing folder is logged and lists nothing.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, std::string_view extension);

}  // namespace engine
