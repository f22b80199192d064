#include "synthetic_game.h"

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bytes.h"
#include "common/md5.h"
#include "payload/payload.h"

namespace vsi::bench {
namespace {

// Written from the format itself, not from the installer's own constants
// and writers, so that a fault there cannot hide in the benchmark's game.
constexpr std::uint32_t package_magic = 0x43504447;  // "GDPC"
constexpr std::uint32_t relative_file_base = 2;

using test::put_u32;
using test::put_u64;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Fills `bytes` with a cheap pattern that differs from file to file.
void fill(std::vector<std::uint8_t>& bytes, std::size_t size, std::uint64_t seed) {
  bytes.resize(size);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i < size; i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    for (std::size_t b = 0; b < 8 && i + b < size; ++b) bytes[i + b] = static_cast<std::uint8_t>(state >> (8 * b));
  }
}

constexpr std::size_t chunk = 1 << 20;

// The bytes of file `index`, made a chunk at a time.
template <typename Take>
bool for_each_chunk(std::uint32_t index, std::uint64_t size, std::vector<std::uint8_t>& bytes, Take take) {
  for (std::uint64_t done = 0; done < size; done += chunk) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - done));
    fill(bytes, piece, index * 1000003ull + done);
    if (!take(piece)) return false;
  }
  return true;
}

bool write(std::FILE* out, const std::vector<std::uint8_t>& bytes, std::size_t size) {
  return std::fwrite(bytes.data(), 1, size, out) == size;
}

}  // namespace

bool write_synthetic_game(const std::string& path, const SyntheticGameSize& size) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) return false;
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t done = 0; done < size.executable_bytes; done += chunk) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size.executable_bytes - done));
    fill(bytes, piece, done);
    if (!write(out.get(), bytes, piece)) return false;
  }

  // Paths as a game has them, a few of them the installer's; sizes from a
  // few bytes to a few times the mean, summing to the package size.
  std::vector<std::string> paths;
  std::vector<std::uint64_t> sizes;
  const std::uint64_t mean = size.files ? size.package_bytes / size.files : 0;
  std::uint64_t left = size.package_bytes;
  for (std::uint32_t i = 0; i < size.files; ++i) {
    const auto installed = install_files();
    paths.push_back(i < installed.size() && i % 2 == 0
                        ? "res://" + std::string(installed[i])
                        : "res://assets/folder" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".res");
    std::uint64_t file_size = i + 1 == size.files ? left : std::min(left, mean / 4 + (i * 7919u) % (mean * 3 / 2 + 1));
    sizes.push_back(file_size);
    left -= file_size;
  }

  std::vector<std::uint8_t> head;
  put_u32(head, package_magic);
  for (std::uint32_t field : {2u, 4u, 3u, 0u, relative_file_base}) put_u32(head, field);
  const std::size_t file_base_position = head.size();
  put_u64(head, 0);
  head.resize(head.size() + 64, 0);
  put_u32(head, size.files);
  std::vector<std::size_t> offset_positions;
  for (std::uint32_t i = 0; i < size.files; ++i) {
    std::vector<std::uint8_t> path(paths[i].begin(), paths[i].end());
    path.resize((path.size() + 3) / 4 * 4, 0);
    put_u32(head, static_cast<std::uint32_t>(path.size()));
    head.insert(head.end(), path.begin(), path.end());
    offset_positions.push_back(head.size());
    put_u64(head, 0);
    put_u64(head, sizes[i]);
    // The MD5 of the file's bytes, as the exporter records it.
    Md5 md5;
    for_each_chunk(i, sizes[i], bytes, [&](std::size_t piece) {
      md5.update(std::span(bytes).first(piece));
      return true;
    });
    const Md5Digest digest = md5.digest();
    head.insert(head.end(), digest.begin(), digest.end());
    head.resize(head.size() + 4, 0);  // flags
  }
  head.resize((head.size() + 15) / 16 * 16, 0);
  const std::uint64_t data_start = head.size();
  std::uint64_t offset = 0;
  for (std::uint32_t i = 0; i < size.files; ++i) {
    std::vector<std::uint8_t> field;
    put_u64(field, offset);
    std::copy(field.begin(), field.end(), head.begin() + static_cast<std::ptrdiff_t>(offset_positions[i]));
    offset += (sizes[i] + 15) / 16 * 16;
  }
  std::vector<std::uint8_t> base;
  put_u64(base, data_start);
  std::copy(base.begin(), base.end(), head.begin() + static_cast<std::ptrdiff_t>(file_base_position));
  if (!write(out.get(), head, head.size())) return false;

  for (std::uint32_t i = 0; i < size.files; ++i) {
    if (!for_each_chunk(i, sizes[i], bytes, [&](std::size_t piece) { return write(out.get(), bytes, piece); }))
      return false;
    const std::size_t padding = static_cast<std::size_t>((16 - sizes[i] % 16) % 16);
    bytes.assign(padding + 16, 0);
    if (!write(out.get(), bytes, padding)) return false;
  }
  const std::uint64_t package_size = data_start + offset + 4;  // 4 zero bytes keep the trailer aligned
  std::vector<std::uint8_t> trailer(4, 0);
  put_u64(trailer, package_size);
  put_u32(trailer, package_magic);
  return write(out.get(), trailer, trailer.size()) && std::fflush(out.get()) == 0;
}

}  // namespace vsi::bench
