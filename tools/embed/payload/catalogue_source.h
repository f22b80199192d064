// Turns the listing of payload/ into the generated C++ source of the catalogue
// and the install list, and the blobs that the assembler embeds.
#pragma once

#include <string>
#include <vector>

#include "incbin_writer.h"
#include "payload_listing.h"

namespace vsi::embed {

struct CatalogueSource {
  std::string cpp;                 // defines payload_catalogue() and install_files()
  std::vector<BlobToEmbed> blobs;  // one per distinct content, in first-use order
};

// Files with identical bytes (same size and SHA-256) share one blob.
CatalogueSource catalogue_source(const std::vector<ListedFile>& files);

}  // namespace vsi::embed
