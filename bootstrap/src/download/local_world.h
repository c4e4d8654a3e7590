#pragma once

// For tests only: the test kit server that the ctest fixture started, and a
// place to put documents it serves under /files/.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace velmora::testing {

class LocalWorld {
 public:
  // None when the suite runs outside ctest (no VELMORA_TESTKIT_DIR).
  static std::optional<LocalWorld> find() {
    const char* dir = std::getenv("VELMORA_TESTKIT_DIR");
    if (dir == nullptr || *dir == '\0') return std::nullopt;
    std::ifstream port_file(native_path(std::string(dir) + "/port"));
    std::string port;
    if (!(port_file >> port)) return std::nullopt;
    return LocalWorld("http://127.0.0.1:" + port, std::string(dir) + "/files");
  }

  // Scheme, address and port, without a trailing slash.
  const std::string& base() const { return base_; }

  // Writes `bytes` to files/<path> and returns the address that serves it.
  std::string put(const std::string& path, std::string_view bytes) const {
    std::string full = files_ + "/" + path;
    make_parents(full);
    std::ofstream out(native_path(full), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return base_ + "/files/" + path;
  }

 private:
  LocalWorld(std::string base, std::string files)
      : base_(std::move(base)), files_(std::move(files)) {}

  // Under Wine the Unix file system is drive Z:.
  static std::string native_path(std::string path) {
#ifdef _WIN32
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return "Z:" + path;
#else
    return path;
#endif
  }

  static void make_parents(const std::string& path) {
    std::filesystem::create_directories(
        std::filesystem::path(native_path(path.substr(0, path.rfind('/')))));
  }

  std::string base_;
  std::string files_;
};

}  // namespace velmora::testing
