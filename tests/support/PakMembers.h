// Reads the members of a PAK archive, so that tests can look at what the sample disc packs
// (models and textures live only inside "MAIN.PAK"). Members are keyed by their path with
// '/' separators ("GAMEDATA/MODELS/CRATE.NIF"); both byte orders are read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace qvtest {

using PakMemberMap = std::map<std::string, std::vector<uint8_t>>;

// False, with a reason, for a file that cannot be read or an archive whose header, directory
// or member extents do not fit the file.
inline bool readPakMembers(const std::string& file, PakMemberMap& members, std::string& error) {
  members.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file;
    return false;
  }
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() < 32) {
    error = "shorter than a header";
    return false;
  }
  bool little = false;
  if (image[0] == 0x0F && image[1] == 0xD0 && image[2] == 0x0F && image[3] == 0xD0) {
    little = true;
  } else if (!(image[0] == 0xD0 && image[1] == 0x0F && image[2] == 0xD0 && image[3] == 0x0F)) {
    error = "not a PAK archive";
    return false;
  }
  auto number = [&](size_t at, int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint64_t(image[at + (little ? i : width - 1 - i)]) << (8 * i);
    return v;
  };
  const uint64_t directoryEnd = number(8, 8);
  const uint64_t count = number(24, 8);
  if (directoryEnd < 32 || directoryEnd > image.size()) {
    error = "directory outside the file";
    return false;
  }
  size_t at = 32;
  for (uint64_t i = 0; i < count; ++i) {
    if (directoryEnd - at < 13) {
      error = "directory too short for its records";
      return false;
    }
    const uint64_t size = number(at, 4);
    const uint64_t start = number(at + 8, 4) * 2048 + (number(at + 4, 4) & 0xFFFF);
    const uint32_t parts = image[at + 12];
    at += 13;
    std::vector<std::string> names;
    for (uint32_t k = 0; k < parts; ++k) {
      if (at >= directoryEnd || directoryEnd - at - 1 < image[at]) {
        error = "name runs past the directory";
        return false;
      }
      const size_t length = image[at];
      names.emplace_back(reinterpret_cast<const char*>(&image[at + 1]), length);
      at += 1 + length;
    }
    if (start > image.size() || image.size() - start < size) {
      error = "member runs past the end";
      return false;
    }
    // Folders, then the file name and its extension (empty when the name has none).
    std::string path;
    for (size_t k = 0; k < names.size(); ++k) {
      if (k + 1 == names.size() && names.size() >= 2) {
        if (!names[k].empty()) path += "." + names[k];
      } else {
        path += (k == 0 ? "" : "/") + names[k];
      }
    }
    members.emplace(path, std::vector<uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(start),
                                               image.begin() + static_cast<std::ptrdiff_t>(start + size)));
  }
  return true;
}

#ifdef QV_SAMPLE_DISC_DIR
// The sample disc's archive, read once; empty when the build wrote none.
inline const PakMemberMap& sampleDiscMembers() {
  static const PakMemberMap members = [] {
    PakMemberMap read;
    std::string error;
    readPakMembers(std::string(QV_SAMPLE_DISC_DIR) + "/MAIN.PAK", read, error);
    return read;
  }();
  return members;
}

// One member's bytes ('\\' read as '/'); empty when the archive lacks it.
inline std::vector<uint8_t> sampleDiscFile(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  const auto found = sampleDiscMembers().find(path);
  return found != sampleDiscMembers().end() ? found->second : std::vector<uint8_t>();
}
#endif

}  // namespace qvtest
