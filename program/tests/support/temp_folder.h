// A fresh folder under the system's temporary folder, removed with its
// content when the owner goes out of scope.
#pragma once

#include <filesystem>
#include <string>

namespace vsi::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as a UTF-8 text.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace vsi::test
