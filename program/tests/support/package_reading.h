// The installer's package reading, run on a file or on bytes.
#pragma once

#include <string>

#include "common/result.h"
#include "file_bytes.h"
#include "installer/pck_format.h"

namespace vsi::test {

Result<PckPackage, std::string> read_package_at(const std::string& path);
// Writes the bytes to a file of a temporary folder and reads that.
Result<PckPackage, std::string> read_package_of(const Bytes& bytes);

// The bytes an entry of a read package stands for, from the file's bytes.
Bytes entry_bytes(const Bytes& file, const PckEntry& entry);

}  // namespace vsi::test
