/*
 * Wraps another FileSystem and passes each call on, first sending every operation that can fail
 * through strikes, which logs its name and path and decides from the log's length whether this one
 * fails. Handles given out by open_read, create_new and duplicate are mapped to their paths by
 * named, so operations on a handle are logged under a path. limited caps the size each read, write
 * or kernel copy passes on, which makes the inner calls return short counts. The count includes
 * operations that failed, so fail_at and crash_at number calls, not successes.
 */
#include "faulty_file_system.h"

namespace vsi::test {

bool FaultyFileSystem::strikes(const char* name, const std::string& path) {
  log_.push_back({name, path});
  // The log's length after the push is this operation's number from 1: fail_at 3 fails only the
  // third, crash_at 3 fails the third and every later one; fail_at 0 never matches, since the
  // length is at least 1.
  return log_.size() == fail_at || (crash_at != 0 && log_.size() >= crash_at);
}

bool FaultyFileSystem::strikes(const char* name, FileHandle file) {
  // A handle with no recorded path (not given out here, or already closed) is logged with an empty
  // path.
  const auto known = paths_.find(file.native);
  return strikes(name, known == paths_.end() ? std::string() : known->second);
}

IoResult<FileHandle> FaultyFileSystem::named(IoResult<FileHandle> opened, const std::string& path) {
  // Only a successful opening is recorded; a native value given out again after a close overwrites
  // the old entry.
  if (opened) paths_[opened->native] = path;
  return opened;
}

std::size_t FaultyFileSystem::limited(std::size_t size) const {
  // With most_per_transfer 4096, a request for 10000 passes on 4096 and 100 passes on 100.
  return most_per_transfer != 0 && size > most_per_transfer ? most_per_transfer : size;
}

// Not logged or counted, so it never shifts the numbering.
bool FaultyFileSystem::exists(const std::string& path) { return inner_.exists(path); }

IoResult<std::string> FaultyFileSystem::resolve_links(const std::string& path) {
  if (strikes("resolve_links", path)) return fail(injected);
  return inner_.resolve_links(path);
}

IoResult<GameLock> FaultyFileSystem::lock_game(const std::string& path) {
  if (strikes("lock_game", path)) return fail(injected);
  return inner_.lock_game(path);
}

void FaultyFileSystem::unlock_game(GameLock lock) { inner_.unlock_game(lock); }

IoResult<bool> FaultyFileSystem::plain_file_at(const std::string& path) {
  if (strikes("plain_file_at", path)) return fail(injected);
  return inner_.plain_file_at(path);
}

IoResult<FileHandle> FaultyFileSystem::open_read(const std::string& path) {
  if (strikes("open_read", path)) return fail(injected);
  // A struck opening returns no handle, so nothing is named.
  return named(inner_.open_read(path), path);
}

IoResult<FileHandle> FaultyFileSystem::create_new(const std::string& path) {
  if (strikes("create_new", path)) return fail(injected);
  return named(inner_.create_new(path), path);
}

IoStatus FaultyFileSystem::copy_owner_and_mode(FileHandle model, FileHandle file) {
  // Logged under the path of `file`, not of `model`.
  if (strikes("copy_owner_and_mode", file)) return fail(injected);
  return inner_.copy_owner_and_mode(model, file);
}

IoResult<std::uint64_t> FaultyFileSystem::file_length(FileHandle file) {
  if (strikes("file_length", file)) return fail(injected);
  return inner_.file_length(file);
}

IoResult<std::uint64_t> FaultyFileSystem::seek(FileHandle file, std::int64_t distance, SeekFrom from) {
  if (strikes("seek", file)) return fail(injected);
  return inner_.seek(file, distance, from);
}

IoResult<std::size_t> FaultyFileSystem::read(FileHandle file, void* buffer, std::size_t size) {
  if (strikes("read", file)) return fail(injected);
  // The caller gets a short count under a cap and has to loop for the rest.
  return inner_.read(file, buffer, limited(size));
}

IoResult<std::size_t> FaultyFileSystem::write(FileHandle file, const void* buffer, std::size_t size) {
  if (strikes("write", file)) return fail(injected);
  return inner_.write(file, buffer, limited(size));
}

IoResult<FileHandle> FaultyFileSystem::duplicate(FileHandle file) {
  if (strikes("duplicate", file)) return fail(injected);
  const auto known = paths_.find(file.native);
  return named(inner_.duplicate(file), known == paths_.end() ? std::string() : known->second);
}

IoResult<std::uint64_t> FaultyFileSystem::copy_range(FileHandle from, FileHandle to, std::uint64_t size) {
  // Logged under the destination's path.
  if (strikes("copy_range", to)) return fail(injected);
  // The call is still counted, but the inner file system is not reached and the copy reports 0
  // bytes.
  if (!kernel_copy) return std::uint64_t{0};
  return inner_.copy_range(from, to, limited(static_cast<std::size_t>(size)));
}

IoStatus FaultyFileSystem::flush(FileHandle file) {
  if (strikes("flush", file)) return fail(injected);
  // With real_flushes off, success is reported without calling the inner file system.
  return real_flushes ? inner_.flush(file) : IoStatus(Ok{});
}

void FaultyFileSystem::start_flush(FileHandle file) {
  if (real_flushes) inner_.start_flush(file);
}

IoStatus FaultyFileSystem::flush_folder_of(const std::string& path) {
  if (strikes("flush_folder_of", path)) return fail(injected);
  return real_flushes ? inner_.flush_folder_of(path) : IoStatus(Ok{});
}

void FaultyFileSystem::close(FileHandle file) {
  // Closing is never counted or struck, so it still releases the handle after a crash; later uses
  // of the same native value log an empty path.
  paths_.erase(file.native);
  inner_.close(file);
}

IoStatus FaultyFileSystem::rename_replace(const std::string& from, const std::string& to) {
  // Logged under the destination, as OperationRecord describes.
  if (strikes("rename_replace", to)) return fail(injected);
  return inner_.rename_replace(from, to);
}

IoStatus FaultyFileSystem::remove_file(const std::string& path) {
  if (strikes("remove_file", path)) return fail(injected);
  return inner_.remove_file(path);
}

}  // namespace vsi::test
