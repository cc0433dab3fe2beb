// A fresh temporary folder for the tests and the benchmarks.
#pragma once

#include <filesystem>
#include <string_view>

namespace zarn::test {

// A new folder named prefix-XXXXXX under the system's temporary folder, removed with everything in
// it when the object goes unless keep (so that its files can be looked at after the run).
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "zarn-test", bool keep = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  bool keep_;
  std::filesystem::path path_;
};

}  // namespace zarn::test
