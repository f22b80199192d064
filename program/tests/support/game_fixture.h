// A game folder for install_mod tests: an exporter-made game executable with
// a few files, one of them at a path the installer carries (when it carries
// any), in a temporary folder.
#pragma once

#include <string>

#include "file_bytes.h"
#include "package_fixture.h"
#include "payload/payload.h"
#include "temp_folder.h"

namespace vsi::test {

inline Bytes sample_game(std::uint32_t seed = 1) {
  FixtureSpec spec;
  spec.executable = pattern_bytes(5003, seed);
  spec.pack_flags = 2;
  spec.files = sample_files();
  if (!install_files().empty()) spec.files[1].path = "res://" + std::string(install_files()[0]);
  return build_fixture(spec).bytes;
}

struct GameFolder {
  TempFolder folder;
  std::string executable = folder.file("Vornelka Stiquade.exe");
  std::string backup = executable + ".backup";
  std::string temporary = executable + ".tmp";
};

}  // namespace vsi::test
