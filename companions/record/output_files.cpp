// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/output_files.h"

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

// Creates path and writes the bytes; nothing stays when that fails. False
// when the name was taken. Throws OutputError naming shown_as.
bool write_new_file(const fs::path& path, std::span<const std::uint8_t> bytes, const fs::path& shown_as) {
  // "x": created here and now, never an existing file or a link's target.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) {
    if (errno == EEXIST) return false;
    throw OutputError(shown_as.string() + ": " + why());
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const std::string reason = std::strerror(written ? errno : write_errno);
    std::error_code ignored;
    fs::remove(path, ignored);
    throw OutputError(shown_as.string() + ": " + reason);
  }
  return true;
}

}  // namespace

void check_output_folder(const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status) || !fs::is_empty(target, error))
      throw OutputError(target.string() + ": exists and is not an empty folder");
    return;
  }
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, error))
    throw OutputError(target.string() + ": " + parent.string() + " is not a folder");
}

OutputFolder::OutputFolder(fs::path target) : target_(std::move(target)) {
  check_output_folder(target_);
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temporary = temporary_beside(target_, attempt);
    if (fs::create_directory(temporary, error)) {
      temporary_ = temporary;
      return;
    }
    if (error) throw OutputError(target_.string() + ": " + error.message());
  }
  throw OutputError(target_.string() + ": no free temporary name beside it");
}

OutputFolder::~OutputFolder() {
  if (committed_) return;
  std::error_code ignored;
  fs::remove_all(temporary_, ignored);
}

void OutputFolder::add(const std::string& name, std::span<const std::uint8_t> bytes) {
  // The folder is what appears whole, so its files need no names of their own.
  if (!write_new_file(temporary_ / name, bytes, target_ / name))
    throw OutputError((target_ / name).string() + ": written twice");
}

void OutputFolder::commit() {
  std::error_code error;
  // An empty folder of that name gives way; anything else in it would have
  // been refused at the start.
  if (fs::is_directory(fs::symlink_status(target_, error))) fs::remove(target_, error);
  fs::rename(temporary_, target_, error);
  if (error) throw OutputError(target_.string() + ": " + error.message());
  committed_ = true;
}

}  // namespace brelvank::record
