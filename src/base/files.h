// Whole-file operations with the system's own errors. Others may read, write, rename or delete a
// file while it is open here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace orvella {

using Path = std::filesystem::path;

// Paths meet UTF-8 text only through these two: Path's own conversions can throw.
std::string path_text(const Path& path);
Path text_path(std::string_view text);

// The system's message for an error number, followed by " (os error N)".
std::string os_error_text(unsigned long code);

struct FileError {
  std::string text;
  bool not_found = false;
};

template <class T = void>
using FileResult = tl::expected<T, FileError>;

FileResult<std::string> read_file(const Path& path);
// On the disk when it returns: a rename that got there before the bytes would leave an empty file
// after a power cut.
FileResult<> write_file(const Path& path, std::string_view bytes);
FileResult<> append_file(const Path& path, std::string_view bytes);
// Replaces an existing `to` in one step.
FileResult<> rename_file(const Path& from, const Path& to);
// With all missing parents.
FileResult<> create_folder(const Path& path);

// An environment variable's value as it stands, also when it is not valid Unicode.
std::optional<Path> environment_path(const char* name);

}  // namespace orvella
