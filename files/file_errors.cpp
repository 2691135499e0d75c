// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_errors.h"

#include "services/error_code.h"

namespace brelvank {

using platform::FileFailure;

// The cases have no break and rely on raise_error not returning; not_found, like a value no case
// lists, leaves the switch and ends as file_not_found.
void raise_open_failure(const platform::FileError& failure) {
  switch (failure.failure) {
    case FileFailure::path_not_found:
      raise_error(error::path_not_found);
    case FileFailure::access_denied:
      raise_error(error::path_file_access_error);
    case FileFailure::sharing_violation:
      raise_error(error::permission_denied);
    case FileFailure::medium_error:
      raise_error(error::device_io_error);
    case FileFailure::not_found:
      break;
  }
  raise_error(error::file_not_found);
}

// Once a file is being transferred, not_found, path_not_found and access_denied all end as
// path_file_access_error, where raise_open_failure gives each its own error.
void raise_transfer_failure(const platform::FileError& failure) {
  switch (failure.failure) {
    case FileFailure::sharing_violation:
      raise_error(error::permission_denied);
    case FileFailure::medium_error:
      raise_error(error::device_io_error);
    case FileFailure::not_found:
    case FileFailure::path_not_found:
    case FileFailure::access_denied:
      break;
  }
  raise_error(error::path_file_access_error);
}

platform::FileHandle open_or_raise(platform::FileSystem& files, const std::string& name) {
  try {
    return files.open_for_reading(name);
  } catch (const platform::FileError& failure) {
    // Nothing is returned after this call, so raise_open_failure must always leave by raising.
    raise_open_failure(failure);
  }
}

}  // namespace brelvank
