#include "tools/src/devtools/PakWriter.h"

#include <algorithm>
#include <fstream>

namespace qvtools {
namespace {

class ByteWriter {
 public:
  ByteWriter(std::vector<uint8_t>& out, ByteOrder order) : m_out(out), m_order(order) {}
  void u8(uint8_t v) { m_out.push_back(v); }
  void u32(uint32_t v) { put(v, 4); }
  void u64(uint64_t v) { put(v, 8); }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_out.insert(m_out.end(), b, b + n);
  }

 private:
  void put(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = m_order == ByteOrder::Big ? (width - 1 - i) * 8 : i * 8;
      m_out.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  std::vector<uint8_t>& m_out;
  ByteOrder m_order;
};

uint64_t roundUpToSector(uint64_t n) { return (n + cPakSectorSize - 1) / cPakSectorSize * cPakSectorSize; }

}  // namespace

std::vector<std::string> pakNameParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty()) return parts;
  std::string last = parts.back();
  parts.pop_back();
  const size_t dot = last.rfind('.');
  if (dot == std::string::npos) {
    parts.push_back(last);
    parts.push_back("");
  } else {
    parts.push_back(last.substr(0, dot));
    parts.push_back(last.substr(dot + 1));
  }
  return parts;
}

bool buildPak(const std::vector<PakMember>& given, ByteOrder order, std::vector<uint8_t>& out,
              std::string& error, const std::vector<PakAlias>& aliases) {
  if (given.empty()) {
    error = "an archive needs at least one member";
    return false;
  }
  // Aliases become directory entries after the members, each naming its member's sectors.
  std::vector<std::string> paths;
  std::vector<size_t> stored;
  for (size_t i = 0; i < given.size(); ++i) {
    paths.push_back(given[i].path);
    stored.push_back(i);
  }
  for (const PakAlias& alias : aliases) {
    size_t k = 0;
    while (k < given.size() && given[k].path != alias.member) ++k;
    if (k == given.size()) {
      error = alias.path + " names no member " + alias.member;
      return false;
    }
    paths.push_back(alias.path);
    stored.push_back(k);
  }
  std::vector<uint8_t> directory;
  ByteWriter dir(directory, order);
  // First pass sizes the directory so that sectors can be assigned.
  std::vector<std::vector<std::string>> names;
  size_t directoryBytes = 0;
  for (const std::string& path : paths) {
    names.push_back(pakNameParts(path));
    const auto& parts = names.back();
    if (parts.empty() || parts.size() > 255) {
      error = "bad member path: " + path;
      return false;
    }
    directoryBytes += 13;
    for (const std::string& p : parts) {
      if (p.size() > 255) {
        error = "name part longer than 255 bytes in " + path;
        return false;
      }
      directoryBytes += 1 + p.size();
    }
  }
  const uint64_t directoryEnd = 32 + directoryBytes;
  const uint64_t dataStart = roundUpToSector(directoryEnd);
  uint64_t cursor = dataStart;
  std::vector<uint64_t> offsets;
  for (size_t i = 0; i < paths.size(); ++i) {
    const uint64_t at = stored[i] == i ? cursor : offsets[stored[i]];
    offsets.push_back(at);
    dir.u32(static_cast<uint32_t>(given[stored[i]].data.size()));
    dir.u32(0);  // offset in sector: every member starts a sector
    dir.u32(static_cast<uint32_t>(at / cPakSectorSize));
    dir.u8(static_cast<uint8_t>(names[i].size()));
    for (const std::string& p : names[i]) {
      dir.u8(static_cast<uint8_t>(p.size()));
      dir.bytes(p.data(), p.size());
    }
    if (stored[i] == i) cursor = roundUpToSector(cursor + given[i].data.size());
  }

  out.clear();
  out.reserve(cursor);
  ByteWriter head(out, order);
  head.u32(cPakMagic);
  head.u32(cPakVersion);
  head.u64(directoryEnd);
  head.u64(dataStart);
  head.u64(paths.size());
  out.insert(out.end(), directory.begin(), directory.end());
  out.resize(dataStart, 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (stored[i] != i) continue;
    out.resize(offsets[i], 0);
    out.insert(out.end(), given[i].data.begin(), given[i].data.end());
  }
  out.resize(std::max<uint64_t>(out.size(), roundUpToSector(out.size())), 0);
  return true;
}

bool collectFolder(const std::filesystem::path& root, std::vector<PakMember>& members, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "not a folder: " + root.string();
    return false;
  }
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec) {
    error = "cannot list " + root.string() + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      error = "cannot read " + f.string();
      return false;
    }
    PakMember m;
    m.path = fs::relative(f, root).generic_string();
    m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    members.push_back(std::move(m));
  }
  return true;
}

bool writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace qvtools
