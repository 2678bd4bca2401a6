#pragma once
// Helpers of the services tests: a fresh folder per test, and writing and reading small files.

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace engine::testing {

// A fresh folder per test (the tests' shared one).
using ScratchFolder = test::TempFolder;

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace engine::testing
