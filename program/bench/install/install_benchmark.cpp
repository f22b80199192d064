// Times install_mod on a synthetic game against two plain copies of the same
// file with cp, and reports the process's peak resident memory.
//
//   vsi_install_benchmark [--executable-mb N] [--package-mb N] [--files N] [--rounds N] [--folder DIR]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/install_mod.h"
#include "synthetic_game.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

bool cp(const std::string& from, const std::string& to) {
  return std::system(("cp " + quoted(from) + " " + quoted(to)).c_str()) == 0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long peak_resident_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Options {
  vsi::bench::SyntheticGameSize size;
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  int rounds = 3;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--executable-mb") options.size.executable_bytes = std::strtoull(value, nullptr, 10) * 1'000'000;
    else if (name == "--package-mb") options.size.package_bytes = std::strtoull(value, nullptr, 10) * 1'000'000;
    else if (name == "--files") options.size.files = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    else if (name == "--folder") options.folder = value;
    else if (name == "--rounds") options.rounds = std::max(1, std::atoi(value));
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--executable-mb N] [--package-mb N] [--files N] [--rounds N] [--folder DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = options.folder / ("vsi-install-benchmark-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string game = (folder / "game.exe").string();
  std::printf("game: %.0f MB executable proper, %.0f MB package in %u files\n",
              options.size.executable_bytes / 1e6, options.size.package_bytes / 1e6, options.size.files);
  if (!vsi::bench::write_synthetic_game(game, options.size)) {
    std::fprintf(stderr, "cannot write %s\n", game.c_str());
    return 1;
  }
  const double game_mb = static_cast<double>(std::filesystem::file_size(game)) / 1e6;

  // Rounds of: two copies, a first run (no backup yet), a second run; then
  // the backup goes back into the game's place for the next round.
  std::vector<double> copies, durable_copies, first_runs, second_runs;
  bool copied = true;
  vsi::CommandResult first, second;
  for (int round = 0; round < options.rounds; ++round) {
    sync();
    const auto copies_start = Clock::now();
    copied = copied && cp(game, (folder / "copy1").string()) && cp(game, (folder / "copy2").string());
    copies.push_back(seconds_since(copies_start));
    // The same copies made to last, as install_mod's flushes make its files.
    sync();
    durable_copies.push_back(seconds_since(copies_start));
    std::filesystem::remove(folder / "copy1");
    std::filesystem::remove(folder / "copy2");
    sync();
    const auto first_start = Clock::now();
    first = vsi::install_mod(game);
    first_runs.push_back(seconds_since(first_start));
    sync();
    const auto second_start = Clock::now();
    second = vsi::install_mod(game);
    second_runs.push_back(seconds_since(second_start));
    if (!first.success || !second.success) break;
    std::filesystem::rename(game + ".backup", game);
  }
  const long peak_kb = peak_resident_kb();

  // The rename of every run frees the replaced executable's blocks, which
  // fresh copies never pay for; some file systems take their time over it.
  const std::string spare = (folder / "spare").string();
  cp(game, spare);
  sync();
  const auto free_start = Clock::now();
  std::filesystem::remove(spare);
  const double freeing = seconds_since(free_start);

  const double copy_time = median(copies);
  std::printf("file: %.1f MB; medians of %zu rounds\n", game_mb, copies.size());
  std::printf("two copies with cp: %.3f s%s; with a sync after them: %.3f s\n", copy_time,
              copied ? "" : " (cp failed)", median(durable_copies));
  std::printf("install_mod, first run: %.3f s (%.2f x the two copies)%s\n", median(first_runs),
              median(first_runs) / copy_time, first.success ? "" : (" FAILED: " + first.text).c_str());
  std::printf("install_mod, second run: %.3f s (%.2f x the two copies)%s\n", median(second_runs),
              median(second_runs) / copy_time, second.success ? "" : (" FAILED: " + second.text).c_str());
  std::printf("removing a file of that size once on disk: %.3f s (each run replaces one)\n", freeing);
  std::printf("peak resident memory: %.1f MB\n", peak_kb / 1024.0);
  std::filesystem::remove_all(folder);
  return first.success && second.success ? 0 : 1;
}
