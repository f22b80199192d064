/*
 * Supplies the payload functions with nothing: an empty catalogue and install list, no file for
 * any path, no entry found, and text returned unchanged.
 */
#include "payload/payload.h"

namespace vsi {

std::span<const PayloadFile> payload_catalogue() { return {}; }
std::span<const std::string_view> install_files() { return {}; }
std::optional<PayloadFile> payload_get(std::string_view) { return std::nullopt; }
std::string normalize_separators(std::string_view text) { return std::string(text); }
PckEntry* find_entry(PckEntryList&, std::string_view) { return nullptr; }
void merge_install_files(PckEntryList&) {}

}  // namespace vsi
