/*
 * Creates a folder with a unique name under the system temporary directory, trying new names until
 * create_directory makes one. The destructor removes the folder and its content, ignoring errors.
 */
#include "temp_folder.h"

#include <atomic>
#include <chrono>
#include <random>

namespace vsi::test {

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("vsi-test-" + std::to_string(stamp) + "-" + std::to_string(random()) + "-" + std::to_string(counter++));
    // create_directory returns false when the name exists, and the loop then tries the next
    // counter value. Other failures throw.
    if (std::filesystem::create_directory(path_)) return;
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string& name) const {
  // The name's bytes are taken as UTF-8 and the joined path is given back as UTF-8, so non-ASCII
  // names are not passed through the native narrow encoding.
  const std::u8string utf8_name(reinterpret_cast<const char8_t*>(name.data()), name.size());
  const auto joined = (path_ / std::filesystem::path(utf8_name)).u8string();
  return std::string(joined.begin(), joined.end());
}

}  // namespace vsi::test
