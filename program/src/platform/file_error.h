// The failure of one file operation, and its text.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"

namespace vsi {

struct FileError {
  enum class Kind {
    os,                  // an operating-system error code, in os_code
    fill_whole_buffer,   // a read met the end of the file too early
    write_whole_buffer,  // the system accepted no byte of a write
    out_of_memory,       // no memory for a rename record (Windows)
    too_large,           // the rebuilt executable would reach 4 GiB
  };
  Kind kind = Kind::os;
  std::int32_t os_code = 0;  // the system's last-error code, read as signed

  static FileError os(std::int32_t code) { return {Kind::os, code}; }
  static FileError fill_whole_buffer() { return {Kind::fill_whole_buffer, 0}; }
  static FileError write_whole_buffer() { return {Kind::write_whole_buffer, 0}; }
  static FileError out_of_memory() { return {Kind::out_of_memory, 0}; }
  static FileError too_large() { return {Kind::too_large, 0}; }

  friend bool operator==(const FileError&, const FileError&) = default;
};

template <typename T>
using IoResult = Result<T, FileError>;
using IoStatus = Status<FileError>;

// The text of a file error: a fixed text for the fixed kinds; for an OS error
// the system's message for the code, trailing white space removed, then
// " (os error N)". The message lookup is the platform's (os_message_text).
std::string io_error_text(const FileError& error);

// The system's message text for an OS error code, trailing white space
// removed (or the fallback text where the system has none). Implemented once
// per platform.
std::string os_message_text(std::int32_t code);

}  // namespace vsi
