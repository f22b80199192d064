// Finding and reading the Godot package appended to a game executable.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "installer/pck_format.h"

namespace vsi {

// Reads the trailer, the header and the directory of the package appended to
// `file` (open for reading, at any position; `length` its size). The failure
// is a text: no_valid_package_text for anything but a readable package of a
// format the installer can rewrite (formats 2 to 4, header magic "GDPC", no
// encrypted directory, no sparse bundle, no flag it does not know), or the
// text of a file error. The data of the files are not read.
Result<PckPackage, std::string> read_package(FileSystem& fs, FileHandle file, std::uint64_t length);

}  // namespace vsi
