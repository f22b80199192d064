/*
 * Pins io_error_text for each kind of FileError and the byte lengths of the fixed installer texts.
 * An OS error must read as the system message, then " (os error N)".
 */
#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "installer/install_texts.h"

namespace vsi {
namespace {

TEST(IoErrorText, FixedTextsStandAlone) {
  EXPECT_EQ(io_error_text(FileError::fill_whole_buffer()), "failed to fill whole buffer");
  EXPECT_EQ(io_error_text(FileError::write_whole_buffer()), "failed to write whole buffer");
  EXPECT_EQ(io_error_text(FileError::out_of_memory()), "out of memory");
  // The too-large text is only required to mention 4 somewhere.
  EXPECT_NE(io_error_text(FileError::too_large()).find("4"), std::string::npos);
}

TEST(IoErrorText, OsErrorIsTheSystemMessageThenTheCode) {
  // The codes include a negative one and an unassigned one. Even for these the system message must
  // be non-empty and end without a space or line break, so that the joined text has exactly one
  // space before the parenthesis.
  for (const std::int32_t code : {2, 5, 13, -3, 999999}) {
    const std::string text = io_error_text(FileError::os(code));
    EXPECT_EQ(text, os_message_text(code) + " (os error " + std::to_string(code) + ")");
    const std::string message = os_message_text(code);
    EXPECT_FALSE(message.empty()) << code;
    EXPECT_FALSE(message.back() == ' ' || message.back() == '\n' || message.back() == '\r') << code;
  }
}

// These are byte counts of the encoded texts.
TEST(InstallTexts, HaveTheirByteLengths) {
  EXPECT_EQ(install_success_text.size(), 42u);
  EXPECT_EQ(game_path_invalid_text.size(), 71u);
  EXPECT_EQ(no_valid_package_text.size(), 83u);
  EXPECT_EQ(backup_create_failed_prefix.size(), 58u);
  EXPECT_EQ(backup_restore_failed_prefix.size(), 62u);
}

}  // namespace
}  // namespace vsi
