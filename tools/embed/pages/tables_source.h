// The C++ source that defines page_tables() and window_icon_rgba().
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vsi::embed {

struct EmbeddedPageFile {
  std::string key;
  std::string symbol;  // the blob of its Brotli stream (see incbin_writer.h)
  std::size_t size = 0;
};

struct EmbeddedScriptDigest {
  std::string key;
  std::string source;  // "'sha256-…'"
};

// The source text; `icon_symbol` names the 4,096 bytes of the window icon.
std::string page_tables_source(const std::vector<EmbeddedPageFile>& files,
                               const std::vector<EmbeddedScriptDigest>& digests,
                               const std::string& icon_symbol);

}  // namespace vsi::embed
