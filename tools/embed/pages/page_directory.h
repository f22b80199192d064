// The files of the page directory, under the keys they are served by.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace vsi::embed {

struct PageSourceFile {
  std::string key;               // "/" + path relative to the directory, "/" separators
  std::filesystem::path file;
};

// Every regular file below `directory`, sorted by key in byte order. Names
// that begin with "." (such as .gitkeep) are left out, and so is any folder
// of that kind. A directory that does not exist holds no files.
Result<std::vector<PageSourceFile>, std::string> list_page_files(const std::filesystem::path& directory);

}  // namespace vsi::embed
