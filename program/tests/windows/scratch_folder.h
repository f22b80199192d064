// A fresh folder under the system's temporary folder for one test, removed
// with everything in it (long names included) when the test ends.
#pragma once

#include <string>

namespace vsi::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  // The folder's absolute path in UTF-8 ("C:\...\vsi-win-N"), no "\" at the end.
  const std::string& path() const { return path_; }
  // path() + "\" + name.
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Writes `bytes` to the file at the absolute UTF-8 path (long paths too),
// creating or replacing it; false on failure.
bool write_whole_file(const std::string& path, const std::string& bytes);
// The file's bytes, or nothing when it cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes);
// Creates the folder at the absolute UTF-8 path (long paths too).
bool make_folder(const std::string& path);
// The path in the system's extended-length form ("\\?\" + absolute path).
std::wstring extended(const std::string& absolute_path);

}  // namespace vsi::test
