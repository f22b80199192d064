// vsi_page_embedder <page directory> <icon.ico> <output folder>
//
// Turns the page directory into the compiled-in page tables: every file as
// one Brotli stream under its "/"-key, the hash source of every inline
// script of every HTML page, and the window icon decoded from the first
// image of the icon file. Writes page_tables_data.cpp and page_blobs.S into
// the output folder, with the blobs they embed under blobs/.
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "brotli_compress.h"
#include "incbin_writer.h"
#include "inline_scripts.h"
#include "page_directory.h"
#include "script_digest.h"
#include "tables_source.h"
#include "window_icon.h"

namespace fs = std::filesystem;
using namespace vsi::embed;

namespace {

vsi::Result<std::string, std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return vsi::fail("cannot read " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return vsi::fail("cannot read " + path.string());
  return bytes;
}

// Blobs are named by the SHA-256 of their bytes: a file whose content
// changes changes the assembly text, so the assembler runs again.
std::string content_name(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string name;
  for (unsigned int i = 0; i < 16; ++i) {
    name += hex[digest[i] >> 4];
    name += hex[digest[i] & 15];
  }
  return name;
}

struct BlobFolder {
  fs::path folder;
  std::vector<BlobToEmbed> blobs;
  std::set<fs::path> kept;
};

bool add_blob(BlobFolder& out, const std::string& symbol, const std::string& bytes, std::string& error) {
  const fs::path file = out.folder / (content_name(bytes) + ".bin");
  if (!write_if_changed(file, bytes, error)) return false;
  out.blobs.push_back({symbol, file});
  out.kept.insert(file);
  return true;
}

void remove_stale_blobs(const BlobFolder& out) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(out.folder, ignored)) {
    if (!out.kept.count(entry.path())) fs::remove(entry.path(), ignored);
  }
}

int run(const fs::path& page_directory, const fs::path& icon_file, const fs::path& output) {
  std::string error;
  BlobFolder blobs{output / "blobs", {}, {}};
  std::vector<EmbeddedPageFile> files;
  std::vector<EmbeddedScriptDigest> digests;

  auto listed = list_page_files(page_directory);
  if (!listed) {
    error = listed.error();
  } else {
    for (const PageSourceFile& source : *listed) {
      auto bytes = read_file(source.file);
      if (!bytes) {
        error = bytes.error();
        break;
      }
      auto stream = brotli_compress(*bytes);
      if (!stream) {
        error = source.file.string() + ": " + stream.error();
        break;
      }
      const std::string symbol = "vsi_page_file_" + std::to_string(files.size());
      if (!add_blob(blobs, symbol, *stream, error)) break;
      files.push_back({source.key, symbol, stream->size()});
      if (source.key.ends_with(".html")) {
        for (std::string_view script : inline_script_texts(*bytes)) {
          digests.push_back({source.key, script_hash_source(script)});
        }
      }
    }
  }
  if (error.empty()) {
    auto ico = read_file(icon_file);
    if (!ico) {
      error = ico.error();
    } else if (auto rgba = decode_window_icon(*ico); !rgba) {
      error = icon_file.string() + ": " + rgba.error();
    } else {
      add_blob(blobs, "vsi_window_icon_rgba", std::string(rgba->begin(), rgba->end()), error);
    }
  }
  if (error.empty() && write_incbin_assembly(output / "page_blobs.S", blobs.blobs, error) &&
      write_if_changed(output / "page_tables_data.cpp", page_tables_source(files, digests, "vsi_window_icon_rgba"),
                       error)) {
    remove_stale_blobs(blobs);
    return 0;
  }
  std::fprintf(stderr, "vsi_page_embedder: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vsi_page_embedder <page directory> <icon.ico> <output folder>\n");
    return 2;
  }
  return run(argv[1], argv[2], argv[3]);
}
