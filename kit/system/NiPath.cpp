#include "kit/system/NiPath.h"

#include <cstring>

namespace {

// Copies at most capacity - 1 characters and terminates.
void niCopyCut(char* dst, u32 capacity, const char* src) {
  if (!src) src = "";
  const size_t n = strnlen(src, capacity - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

void niCopyRange(char* dst, u32 capacity, const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(dst, begin, n);
  dst[n] = '\0';
}

inline bool niIsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

NiFilename::NiFilename(const char* path) {
  m_acPlatformSubDir[0] = '\0';
  Splitpath(path);
}

bool NiFilename::Splitpath(const char* path) {
  m_acDriveLetter[0] = m_acExtension[0] = m_acDirectory[0] = m_acBaseName[0] = '\0';
  if (!path || !*path) return true;
  const size_t length = std::strlen(path);
  size_t start = 0;
  if (length >= 2 && path[1] == ':') {
    m_acDriveLetter[0] = path[0];
    m_acDriveLetter[1] = ':';
    m_acDriveLetter[2] = '\0';
    start = 2;
  }
  long lastSep = -1, lastDot = -1;
  for (size_t i = start; i < length; ++i) {
    if (niIsSeparator(path[i])) lastSep = static_cast<long>(i);
    if (path[i] == '.') lastDot = static_cast<long>(i);
  }
  const char* nameEnd = path + length;
  if (lastDot != -1 && lastDot > lastSep) {
    niCopyCut(m_acExtension, PART_SIZE, path + lastDot);
    nameEnd = path + lastDot;
  }
  const char* nameBegin = path + start;
  if (lastSep != -1) {
    niCopyRange(m_acDirectory, PART_SIZE, path + start, path + lastSep + 1);
    nameBegin = path + lastSep + 1;
  }
  niCopyRange(m_acBaseName, PART_SIZE, nameBegin, nameEnd);
  return true;
}

bool NiFilename::Makepath(char* out, u32 size) const {
  if (!out) return false;
  auto dirLength = [](const char* dir) {
    const size_t n = std::strlen(dir);
    return n == 0 ? 0 : n + (niIsSeparator(dir[n - 1]) ? 0 : 1);
  };
  const size_t ext = std::strlen(m_acExtension);
  const size_t required = 1 + (m_acDriveLetter[0] ? 2 : 0) + dirLength(m_acDirectory) +
                          dirLength(m_acPlatformSubDir) + std::strlen(m_acBaseName) +
                          (ext == 0 ? 0 : ext + (m_acExtension[0] == '.' ? 0 : 1));
  if (required > size) return false;
  char* p = out;
  auto put = [&p](const char* s) {
    const size_t n = std::strlen(s);
    std::memcpy(p, s, n);
    p += n;
  };
  auto putDir = [&](const char* dir) {
    if (!*dir) return;
    put(dir);
    if (!niIsSeparator(p[-1])) *p++ = '/';
  };
  if (m_acDriveLetter[0]) {
    *p++ = m_acDriveLetter[0];
    *p++ = ':';
  }
  putDir(m_acDirectory);
  putDir(m_acPlatformSubDir);
  put(m_acBaseName);
  if (ext) {
    if (m_acExtension[0] != '.') *p++ = '.';
    put(m_acExtension);
  }
  *p = '\0';
  return true;
}

void NiFilename::SetDrive(const char* drive) { niCopyCut(m_acDriveLetter, DRIVE_SIZE, drive); }
void NiFilename::SetDir(const char* dir) { niCopyCut(m_acDirectory, PART_SIZE, dir); }
void NiFilename::SetFilename(const char* name) { niCopyCut(m_acBaseName, PART_SIZE, name); }
void NiFilename::SetExt(const char* ext) { niCopyCut(m_acExtension, PART_SIZE, ext); }
void NiFilename::SetPlatformSubDir(const char* dir) { niCopyCut(m_acPlatformSubDir, PART_SIZE, dir); }

bool NiPath::Standardize(char* path) {
  if (!path) return false;
  bool changed = false;
  size_t w = 0;
  for (size_t r = 0; path[r]; ++r) {
    char c = path[r];
    if (c == '\\') {
      c = '/';
      changed = true;
    }
    if (c == '/' && r >= 2 && w > 0 && path[w - 1] == '/') {
      changed = true;
      continue;
    }
    path[w++] = c;
  }
  path[w] = '\0';
  return changed;
}

char NiSearchPath::ms_acDefPath[NiSearchPath::PATH_SIZE] = "";

NiSearchPath::NiSearchPath() {
  m_acFilePath[0] = '\0';
  m_acReferencePath[0] = '\0';
}

void NiSearchPath::SetDefaultPath(const char* path) { niCopyCut(ms_acDefPath, PATH_SIZE, path); }

void NiSearchPath::SetFilePath(const char* path) {
  niCopyCut(m_acFilePath, PATH_SIZE, path);
  NiPath::Standardize(m_acFilePath);
}

void NiSearchPath::SetReferencePath(const char* path) {
  m_acReferencePath[0] = '\0';
  if (!path || !*path) return;
  NiFilename name(path);
  name.SetFilename("");
  name.SetExt("");
  name.Makepath(m_acReferencePath, PATH_SIZE);
  NiPath::Standardize(m_acReferencePath);
}

bool NiSearchPath::GetNextSearchPath(char* out, u32 size) {
  // Once the candidates are exhausted the output is emptied, never left holding the last one.
  if (out && size) out[0] = '\0';
  NiFilename name(m_acFilePath);
  switch (m_uiNextPath) {
    case 0:
      break;
    case 1:
      name.SetDrive("");
      name.SetDir("");
      break;
    case 2: {
      char own[NiFilename::PART_SIZE];
      niCopyCut(own, sizeof(own), name.GetDir());
      name.SetDrive("");
      name.SetDir(m_acReferencePath);
      name.SetPlatformSubDir(own);
      break;
    }
    case 3:
      name.SetDrive("");
      name.SetDir(m_acReferencePath);
      break;
    case 4:
      if (!ms_acDefPath[0]) return false;
      name.SetDrive("");
      name.SetDir(ms_acDefPath);
      break;
    default:
      return false;
  }
  // A candidate that does not fit is skipped rather than reported with stale text.
  if (!name.GetFullPath(out, size)) {
    ++m_uiNextPath;
    return GetNextSearchPath(out, size);
  }
  NiPath::Standardize(out);
  ++m_uiNextPath;
  return true;
}
