#pragma once
// Dev tool: writes PAK archives (the disc's "MAIN.PAK" format) from in-memory members or
// from a folder. Used by the sample-disc build and by tests that need archives.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qvtools {

enum class ByteOrder { Big, Little };

struct PakMember {
  std::string path;  // relative path with '/' separators, e.g. "GAMEDATA/BOOT/Boot.xml"
  std::vector<uint8_t> data;
};

// A second path for a member's bytes: one file on the disc under two paths.
struct PakAlias {
  std::string path;
  std::string member;
};

constexpr uint32_t cPakSectorSize = 2048;
constexpr uint32_t cPakMagic = 0xD00FD00Fu;
constexpr uint32_t cPakVersion = 1;

// Splits a member path into the archive's name parts: folders, file name, extension
// (the text after the last '.' of the last element; empty when there is none).
std::vector<std::string> pakNameParts(const std::string& path);

// Builds the archive image. Members are laid out in the given order, each starting on a
// fresh sector, so the directory is in disc order; each alias follows them in the directory,
// naming its member's sectors. Fails (returns false, sets error) on an
// empty member list, a name part longer than 255 bytes, more than 255 parts or an alias of
// no member.
bool buildPak(const std::vector<PakMember>& members, ByteOrder order, std::vector<uint8_t>& out,
              std::string& error, const std::vector<PakAlias>& aliases = {});

// Collects every regular file below root (sorted by relative path) as members.
bool collectFolder(const std::filesystem::path& root, std::vector<PakMember>& members, std::string& error);

bool writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace qvtools
