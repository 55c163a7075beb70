#pragma once
// Test helpers for picture files: PNG chunks built byte by byte, and a fixture whose
// asset folder is a fresh temporary one, so pictures are loaded from files it writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.hpp"
#include "engine/texture.hpp"

namespace eng::test {

inline std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

inline std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

inline const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

class PictureFolder : public ::testing::Test {
 protected:
  PictureFolder() {
    dir = std::filesystem::temp_directory_path() /
          ("pp_pictures_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    previousAssets = files().assetsDir();
    files().setAssetsDir(dir.string());
    textures().clear();
  }
  ~PictureFolder() override {
    textures().clear();
    files().setAssetsDir(previousAssets);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& bytes) {
    // A new file each time: rewriting one in place makes some file systems flush it.
    std::error_code ec;
    std::filesystem::remove(dir / name, ec);
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  std::filesystem::path dir;
  std::string previousAssets;
};

}  // namespace eng::test
