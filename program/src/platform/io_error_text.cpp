/*
 * Turns a FileError into the text shown to the user: each fixed kind returns its own fixed text,
 * and only the os kind leaves the switch for the platform's message lookup.
 */
#include <string>

#include "platform/file_error.h"

namespace vsi {

std::string io_error_text(const FileError& error) {
  switch (error.kind) {
    case FileError::Kind::fill_whole_buffer:
      return "failed to fill whole buffer";
    case FileError::Kind::write_whole_buffer:
      return "failed to write whole buffer";
    case FileError::Kind::out_of_memory:
      return "out of memory";
    case FileError::Kind::too_large:
      return "لا يمكن تثبيت التعريب: سيبلغ حجم ملف اللعبة 4 غيغابايت أو أكثر، وهذا أكبر مما يقبله ملف ويندوز التنفيذي";
    case FileError::Kind::os:
      break;
  }
  // For code 5 this gives the system's text for 5, then " (os error 5)".
  return os_message_text(error.os_code) + " (os error " + std::to_string(error.os_code) + ")";
}

}  // namespace vsi
