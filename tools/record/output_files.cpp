// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/record/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace brelvank::record {

namespace fs = std::filesystem;

namespace {

// A name beside path that nothing else uses: hidden, with a random part.
fs::path temporary_beside(const fs::path& path, int attempt) {
  static std::mt19937_64 generator{std::random_device{}()};
  // A bare name such as "out.bin" has no parent path, so "." stands in for it. Staying in the
  // target's folder lets the later rename work within one directory.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "." + a string.
  std::string name(1, '.');
  name.append(path.filename().string());
  name.append(".tmp");
  name.append(std::to_string(generator() % 1000000000));
  name.append(std::to_string(attempt));
  return folder / name;
}

std::string why() { return std::strerror(errno); }

}  // namespace

void write_file_whole(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // A path that ends in a slash has an empty file name and is refused before anything is created.
  if (path.filename().empty()) throw OutputError(path.string() + ": not a file name");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temporary = temporary_beside(path, attempt);
    // "x": created here and now, never an existing file or a link's target.
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file == nullptr) {
      // Only a name already taken is worth another try; other errors would come back with a new
      // name too.
      if (errno == EEXIST) continue;
      throw OutputError(path.string() + ": " + why());
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once, because fclose may change errno before the reason is put into words.
    const int write_errno = errno;
    // fclose flushes what is still buffered, so a full disk may show up only here, after fwrite
    // has reported success.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
      const std::string reason = std::strerror(written ? errno : write_errno);
      fs::remove(temporary);
      throw OutputError(path.string() + ": " + reason);
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
      fs::remove(temporary);
      throw OutputError(path.string() + ": " + error.message());
    }
    return;
  }
  throw OutputError(path.string() + ": no free temporary name beside it");
}

OutputFolder::OutputFolder(fs::path target) : target_(std::move(target)) {
  std::error_code error;
  // The link itself is looked at, not its target, so even a link to an empty folder is refused.
  const fs::file_status status = fs::symlink_status(target_, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status) || !fs::is_empty(target_, error))
      throw OutputError(target_.string() + ": exists and is not an empty folder");
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temporary = temporary_beside(target_, attempt);
    // False without an error means a folder of that name already exists, so the loop tries another
    // name.
    if (fs::create_directory(temporary, error)) {
      temporary_ = temporary;
      return;
    }
    if (error) throw OutputError(target_.string() + ": " + error.message());
  }
  throw OutputError(target_.string() + ": no free temporary name beside it");
}

OutputFolder::~OutputFolder() {
  // After a failed commit the flag is still false, so the temporary folder and its files are
  // removed here as well.
  if (committed_) return;
  std::error_code ignored;
  fs::remove_all(temporary_, ignored);
}

void OutputFolder::add(const std::string& name, std::span<const std::uint8_t> bytes) {
  // Valid only before a successful commit, which moves the temporary folder away.
  write_file_whole(temporary_ / name, bytes);
}

void OutputFolder::commit() {
  std::error_code error;
  // An empty folder of that name gives way; anything else in it would have
  // been refused at the start.
  if (fs::is_directory(fs::symlink_status(target_, error))) fs::remove(target_, error);
  // This call overwrites the error of the remove above. If the target has gained files since the
  // constructor ran, the remove fails, and then so does this rename, which reports it.
  fs::rename(temporary_, target_, error);
  if (error) throw OutputError(target_.string() + ": " + error.message());
  committed_ = true;
}

}  // namespace brelvank::record
