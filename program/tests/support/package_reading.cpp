/*
 * Reads an installer package either from a file path, through the platform file system, or from
 * bytes written first to a temporary file. The file's handle and length go to read_package.
 * entry_bytes cuts one entry's byte range out of the whole file's bytes.
 */
#include "package_reading.h"

#include "installer/pck_reader.h"
#include "temp_folder.h"

namespace vsi::test {

Result<PckPackage, std::string> read_package_at(const std::string& path) {
  FileSystem& fs = platform_file_system();
  auto opened = fs.open_read(path);
  if (!opened) return fail(io_error_text(opened.error()));
  ScopedFile file(fs, *opened);
  auto length = fs.file_length(file.get());
  if (!length) return fail(io_error_text(length.error()));
  return read_package(fs, file.get(), *length);
}

Result<PckPackage, std::string> read_package_of(const Bytes& bytes) {
  TempFolder folder;
  const std::string path = folder.file("game.exe");
  // The folder and its file are removed when this function returns, so the whole read happens
  // inside the call.
  write_file_bytes(path, bytes);
  return read_package_at(path);
}

Bytes entry_bytes(const Bytes& file, const PckEntry& entry) {
  // The check is written as size > file.size() - offset so that offset + size cannot overflow. An
  // entry past the end gives empty bytes: offset 10 and size 8 in a 16-byte file gives {}.
  if (entry.offset > file.size() || entry.size > file.size() - entry.offset) return {};
  const auto begin = file.begin() + static_cast<std::ptrdiff_t>(entry.offset);
  return Bytes(begin, begin + static_cast<std::ptrdiff_t>(entry.size));
}

}  // namespace vsi::test
