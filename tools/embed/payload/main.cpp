// vsi_payload_embedder <payload folder> <assembly out (.S)> <C++ out (.cpp)>
//
// Lists the payload folder and writes the catalogue's C++ source and the
// assembly that embeds the files' bytes. Writes an output only when its
// content changes; exits 1 with a message on the first failure.
#include <cstdio>
#include <string>

#include "catalogue_source.h"
#include "incbin_writer.h"
#include "payload_listing.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vsi_payload_embedder <payload folder> <assembly out> <C++ out>\n");
    return 2;
  }
  auto files = vsi::embed::list_payload(argv[1]);
  if (!files) {
    std::fprintf(stderr, "vsi_payload_embedder: %s\n", files.error().c_str());
    return 1;
  }
  const vsi::embed::CatalogueSource source = vsi::embed::catalogue_source(*files);
  std::string error;
  if (!vsi::embed::write_incbin_assembly(argv[2], source.blobs, error) ||
      !vsi::embed::write_if_changed(argv[3], source.cpp, error)) {
    std::fprintf(stderr, "vsi_payload_embedder: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
