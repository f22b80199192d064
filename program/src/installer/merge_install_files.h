// The merge stage of install_mod: the carried files into the package's entry
// list.
#pragma once

#include <string_view>

#include "installer/pck_entry.h"

namespace vsi {

// The first entry whose path equals `package_path`, either of them taken with
// or without a leading "res://" (Godot 4.4 and later store paths without
// it); letter case and separators count. Null when there is none.
PckEntry* find_entry(PckEntryList& entries, std::string_view package_path);

// Whether the merge puts a carried file at `package_path` (taken with or
// without "res://", as find_entry takes it).
bool is_carried_path(std::string_view package_path);

// Puts the carried files into the package's entry list, in install-list
// order: a found entry gets the bytes as `data`, their length as `size`, and
// loses the flags that describe stored bytes (encrypted, removal, delta); its
// path, offset and md5 stay. Any other file is appended, its path "res://" +
// the relative path when the package is empty or any of its paths has the
// prefix, the bare relative path otherwise.
void merge_install_files(PckEntryList& entries);

}  // namespace vsi
