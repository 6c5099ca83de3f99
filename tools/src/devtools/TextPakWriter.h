#pragma once
// Dev tool: writes text packs ("<NAME>_PAK.PAK") from in-memory files or from a folder. The
// archive is a binary scribe archive transcribed exactly as the engine's text pack writes it.
#include <filesystem>
#include <string>
#include <vector>

namespace qvtools {

struct TextPakFile {
  std::string path;  // relative path, '/' or '\' separators, e.g. "DDF/Door.ddf"
  std::string text;
};

// Builds the archive bytes; paths are stored as token-path text (upper case, '\'
// separators). Fails on a path that is empty once parsed, or a repeated path.
bool buildTextPak(const std::vector<TextPakFile>& files, bool swap, std::vector<char>& out, std::string& error);

// Every regular file below root, sorted by relative path.
bool collectTextFolder(const std::filesystem::path& root, std::vector<TextPakFile>& files, std::string& error);

}  // namespace qvtools
