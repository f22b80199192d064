// find_entry and merge_install_files: the carried files into the package's
// entry list.
//
// Packages written by Godot 4.4 and later store paths without "res://", older
// ones with it, and the engine loads either form as the same resource, the
// first record of a path winning. So a carried file must take over the
// game's record in whichever form it is stored: a second record appended
// behind it would be ignored.
#include "installer/merge_install_files.h"

#include <algorithm>
#include <set>
#include <string>

#include "installer/pck_format.h"
#include "payload/payload.h"

namespace vsi {
namespace {

constexpr std::string_view kResourcePrefix = "res://";

std::string_view without_resource_prefix(std::string_view path) {
  if (path.starts_with(kResourcePrefix)) path.remove_prefix(kResourcePrefix.size());
  return path;
}

// New records follow the package: prefixed when any of the game's paths is,
// or when there is nothing to follow.
bool package_uses_prefix(const PckEntryList& entries) {
  return entries.empty() || std::any_of(entries.begin(), entries.end(), [](const PckEntry& entry) {
           return entry.path.starts_with(kResourcePrefix);
         });
}

// The carried files' paths as find_entry compares them: relative, "/"
// separators, made once (the catalogue is part of the program).
const std::set<std::string, std::less<>>& carried_relative_paths() {
  static const std::set<std::string, std::less<>> paths = [] {
    std::set<std::string, std::less<>> made;
    for (std::string_view path : install_files()) made.insert(normalize_separators(path));
    return made;
  }();
  return paths;
}

}  // namespace

bool is_carried_path(std::string_view package_path) {
  return carried_relative_paths().contains(without_resource_prefix(package_path));
}

PckEntry* find_entry(PckEntryList& entries, std::string_view package_path) {
  const std::string_view wanted = without_resource_prefix(package_path);
  for (PckEntry& entry : entries) {
    if (without_resource_prefix(entry.path) == wanted) return &entry;
  }
  return nullptr;
}

void merge_install_files(PckEntryList& entries) {
  const bool prefixed = package_uses_prefix(entries);
  for (std::string_view path : install_files()) {
    const std::string relative = normalize_separators(path);
    const std::string package_path = prefixed ? std::string(kResourcePrefix) + relative : relative;
    const std::optional<PayloadFile> file = payload_get(path);
    if (!file) continue;  // cannot happen: the list and the catalogue come from one listing
    std::vector<std::uint8_t> bytes(file->bytes.begin(), file->bytes.end());
    if (PckEntry* target = find_entry(entries, package_path)) {
      target->size = bytes.size();
      target->data = std::move(bytes);
      target->flags &= ~file_flags_known;  // the carried bytes are plain
    } else {
      PckEntry added;
      added.path = package_path;
      added.size = bytes.size();
      added.data = std::move(bytes);
      entries.push_back(std::move(added));
    }
  }
}

}  // namespace vsi
