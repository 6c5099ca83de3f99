#include "engine/core/Foundation/kTokenPath.h"

#include <cstring>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenManager.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kTokenPath kTokenPath::EMPTY;

// Where each part of a path sits among its elements. A flag whose element is missing (a
// text such as "name;" sets the suffix flag with nothing after it) names no element, so
// no access ever reaches past the element array.
struct kTokenPath::Layout {
  u32 count;
  u32 drive;    // 0 or 1 element
  u32 folders;  // number of folders, from index drive
  u32 file;     // 0 or 1
  u32 ext;      // 0 or 1
  u32 suffix;   // 0 or 1
  u32 firstFolder() const { return drive; }
  u32 fileIndex() const { return drive + folders; }
  u32 extIndex() const { return drive + folders + file; }
  u32 suffixIndex() const { return count - 1; }
};

namespace {

bool kTokenPathIsBlank(char c) { return c == ' '; }

char kTokenPathFold(char c, bool upper) {
  if (upper) return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds text[0, n) in place and interns it.
kToken kTokenPathFoldInPlace(char* text, u32 n, bool upper) {
  for (u32 i = 0; i < n; ++i) text[i] = kTokenPathFold(text[i], upper);
  const char saved = text[n];
  text[n] = 0;
  kToken token(text);
  text[n] = saved;
  return token;
}

}  // namespace

kTokenPath::Layout kTokenPath::getLayout() const {
  Layout l = {};
  if (m_pData == nullptr) return l;
  const u32 flags = m_pData->getFlags();
  u32 left = m_pData->getCount();
  l.count = left;
  // Parts claim elements in the order drive, file name, extension, suffix; the folders
  // take what is left. With consistent flags every part gets its element.
  if ((flags & FLAG_DRIVE) && left > 0) l.drive = 1, --left;
  if ((flags & FLAG_FILENAME) && left > 0) l.file = 1, --left;
  if ((flags & FLAG_FILENAME) && (flags & FLAG_EXTENSION) && left > 0) l.ext = 1, --left;
  if ((flags & FLAG_SUFFIX) && left > 0) l.suffix = 1, --left;
  l.folders = left;
  return l;
}

kTokenPath::kTokenPath(const kString& text) : m_pData(nullptr) { set(text.str()); }

kTokenPath::kTokenPath(const kToken& text) : m_pData(nullptr) { set(text.str()); }

kTokenPath::kTokenPath(const kTokenPath& other) : m_pData(getTokenManager().getPath(other.m_pData)) {}

kTokenPath& kTokenPath::operator=(const kTokenPath& other) {
  set(other);
  return *this;
}

void kTokenPath::set(const kTokenPath& other) {
  if (m_pData == other.m_pData) return;
  kTokenManager& manager = getTokenManager();
  // Take the new reference first: other may be owned by an object that our old entry
  // keeps alive only indirectly.
  kTokenPathData* data = manager.getPath(other.m_pData);
  kTokenPathData* old = m_pData;
  m_pData = data;
  if (old != nullptr) manager.returnPath(*old);
}

void kTokenPath::clear() {
  if (m_pData != nullptr) {
    kTokenPathData* old = m_pData;
    m_pData = nullptr;
    getTokenManager().returnPath(*old);
  }
}

void kTokenPath::set(const Elements& elements, u32 count, ktPrimitiveMask<u32> flags) {
  clear();
  if (count > MAX_ELEMENTS) {
    OSReport("kTokenPath: %u elements refused (at most %u)\n", count, MAX_ELEMENTS);
    return;
  }
  const u32 bits = static_cast<u32>(flags) & kTokenPathData::FLAGS_MASK;
  if (count != 0 || bits != 0) m_pData = getTokenManager().getPath(elements, count, bits);
}

void kTokenPath::adopt(kTokenPathData* data) {
  kTokenPathData* old = m_pData;
  m_pData = data;
  if (old != nullptr) getTokenManager().returnPath(*old);
}

void kTokenPath::set(const char* text) {
  // The text may belong to this path's own elements: parse it before letting them go.
  adopt(parse(text));
}

kTokenPathData* kTokenPath::parse(const char* text) {
  if (text == nullptr || text[0] == 0) return nullptr;

  Elements elements;
  u32 count = 0;
  u32 flags = 0;
  char segment[MAX_ELEMENT_LENGTH + 1];
  u32 length = 0;
  s32 dot = -1;
  bool separatorSeen = false;

  for (const char* p = text;; ++p) {
    const char c = *p;
    const unsigned char u = static_cast<unsigned char>(c);
    bool ends = false;
    if (c == '/' || c == '\\') {
      if (length == 0 && !separatorSeen) flags |= FLAG_ROOTED;
      flags &= ~(FLAG_FILENAME | FLAG_EXTENSION | FLAG_SUFFIX);
      dot = -1;
      separatorSeen = true;
      ends = true;
    } else if (c == ':') {
      flags &= ~(FLAG_FILENAME | FLAG_EXTENSION | FLAG_SUFFIX);
      flags |= FLAG_DRIVE;
      dot = -1;
      ends = true;
    } else if (c == ';') {
      flags |= FLAG_SUFFIX;
      ends = true;
    } else if (c == 0) {
      ends = true;
    } else if (u < 32 || u >= 128 || c == '"' || c == '<' || c == '>' || c == '|') {
      continue;
    } else {
      if (length == MAX_ELEMENT_LENGTH) {
        // The segment buffer is full: refuse the whole text rather than cut a name.
        OSReport("kTokenPath: a path segment longer than %u characters is refused\n", MAX_ELEMENT_LENGTH);
        return nullptr;
      }
      if (c == '.') {
        dot = static_cast<s32>(length);
        flags |= FLAG_EXTENSION;
      } else if (!(flags & FLAG_SUFFIX)) {
        flags |= FLAG_FILENAME;
      }
      segment[length++] = c;
      continue;
    }

    if (ends && length > 0) {
      u32 first = 0;
      u32 last = length;
      while (first < last && kTokenPathIsBlank(segment[first])) ++first;
      while (last > first && kTokenPathIsBlank(segment[last - 1])) --last;
      if (first < last) {
        if ((flags & FLAG_EXTENSION) && dot >= 0) {
          if (count + 2 > MAX_ELEMENTS) {
            OSReport("kTokenPath: a path of more than %u elements is refused\n", MAX_ELEMENTS);
            return nullptr;
          }
          const u32 d = static_cast<u32>(dot);
          elements[count++] = kTokenPathFoldInPlace(segment + first, d - first, true);
          elements[count++] = kTokenPathFoldInPlace(segment + d + 1, last - d - 1, true);
          dot = -1;
        } else {
          if (count + 1 > MAX_ELEMENTS) {
            OSReport("kTokenPath: a path of more than %u elements is refused\n", MAX_ELEMENTS);
            return nullptr;
          }
          const bool isDrive = (flags & FLAG_DRIVE) && count == 0;
          elements[count++] = kTokenPathFoldInPlace(segment + first, last - first, !isDrive);
        }
      }
      length = 0;
    }
    if (c == 0) break;
  }

  if (count == 0 && flags == 0) return nullptr;
  return getTokenManager().getPath(elements, count, flags);
}

const kToken& kTokenPath::getAt(u32 index) const {
  if (m_pData == nullptr || index >= m_pData->getCount()) return kToken::EMPTY;
  return m_pData->elements[index];
}

const kToken& kTokenPath::getFilename() const {
  const Layout l = getLayout();
  return l.file ? m_pData->elements[l.fileIndex()] : kToken::EMPTY;
}

const kToken& kTokenPath::getExtension() const {
  const Layout l = getLayout();
  return l.ext ? m_pData->elements[l.extIndex()] : kToken::EMPTY;
}

void kTokenPath::rebuild(const kToken* elements, u32 count, u32 flags) {
  Elements array;
  for (u32 i = 0; i < count; ++i) array[i] = elements[i];
  set(array, count, flags);
}

void kTokenPath::setAt(u32 index, const kToken& element) {
  const u32 count = getCount();
  if (index >= count) return;
  Elements array;
  for (u32 i = 0; i < count; ++i) array[i] = m_pData->elements[i];
  array[index] = element;
  set(array, count, getFlags());
}

void kTokenPath::insertAt(u32 index, const kToken& element, u32 flagsToAdd) {
  const u32 count = getCount();
  if (index > count || count + 1 > MAX_ELEMENTS) return;
  Elements array;
  for (u32 i = 0; i < index; ++i) array[i] = m_pData->elements[i];
  array[index] = element;
  for (u32 i = index; i < count; ++i) array[i + 1] = m_pData->elements[i];
  set(array, count + 1, getFlags() | flagsToAdd);
}

void kTokenPath::delAt(u32 index, u32 flagsToClear) {
  const u32 count = getCount();
  if (index >= count) return;
  Elements array;
  u32 n = 0;
  for (u32 i = 0; i < count; ++i)
    if (i != index) array[n++] = m_pData->elements[i];
  set(array, n, getFlags() & ~flagsToClear);
}

void kTokenPath::addFolderBack(const char* folder) {
  if (folder != nullptr && std::strlen(folder) > MAX_ELEMENT_LENGTH) return;
  const kToken token = toToken(folder, true);
  if (token.isEmpty()) return;
  const Layout l = getLayout();
  insertAt(l.firstFolder() + l.folders, token, 0);
}

void kTokenPath::setFilename(const char* name) {
  if (name != nullptr && std::strlen(name) > MAX_ELEMENT_LENGTH) return;
  const kToken token = toToken(name, true);
  const u32 flags = getFlags();
  if (token.isEmpty()) {
    if (!(flags & FLAG_FILENAME)) return;
    if (flags & FLAG_EXTENSION) {
      const Layout l = getLayout();
      if (l.ext)
        delAt(l.extIndex(), FLAG_EXTENSION);
      else
        rebuild(m_pData->elements, l.count, getFlags() & ~FLAG_EXTENSION);
    }
    const Layout l = getLayout();
    if (l.file)
      delAt(l.fileIndex(), FLAG_FILENAME);
    else
      rebuild(m_pData->elements, l.count, getFlags() & ~FLAG_FILENAME);
    return;
  }
  const Layout l = getLayout();
  if (l.file)
    setAt(l.fileIndex(), token);
  else
    insertAt(l.fileIndex(), token, FLAG_FILENAME);
}

void kTokenPath::setExtension(const char* extension) {
  if (extension != nullptr && std::strlen(extension) > MAX_ELEMENT_LENGTH) return;
  const kToken token = toToken(extension, true);
  const u32 flags = getFlags();
  const bool hasExtension = (flags & FLAG_FILENAME) && (flags & FLAG_EXTENSION);
  const Layout l = getLayout();
  if (token.isEmpty()) {
    if (!hasExtension) return;
    if (l.ext)
      delAt(l.extIndex(), FLAG_EXTENSION);
    else
      rebuild(m_pData->elements, l.count, flags & ~FLAG_EXTENSION);
    return;
  }
  if (hasExtension && l.ext)
    setAt(l.extIndex(), token);
  else if (flags & FLAG_FILENAME)
    insertAt(l.extIndex(), token, FLAG_EXTENSION);
}

kTokenPath kTokenPath::getParentFolder() const {
  kTokenPath result(*this);
  const u32 flags = getFlags();
  if (flags & FLAG_FILENAME) {
    const Layout l = getLayout();
    Elements array;
    u32 n = 0;
    for (u32 i = 0; i < l.count; ++i) {
      if ((l.file && i == l.fileIndex()) || (l.ext && i == l.extIndex())) continue;
      array[n++] = m_pData->elements[i];
    }
    result.set(array, n, flags & ~(FLAG_FILENAME | FLAG_EXTENSION));
  } else {
    const Layout l = getLayout();
    if (l.folders > 0) result.delAt(l.firstFolder() + l.folders - 1, 0);
  }
  return result;
}

kString kTokenPath::asString(char separator) const {
  kString result;
  if (m_pData == nullptr) return result;
  const Layout l = getLayout();
  const u32 flags = m_pData->getFlags();
  const kToken* e = m_pData->elements;
  const char sep[2] = {separator, 0};

  // Measure first so the text is built in one buffer of the right size, whatever its length.
  u32 total = 0;
  if (flags & FLAG_DRIVE) total += (l.drive ? e[0].length() : 0) + 1;
  if (flags & FLAG_ROOTED) total += 1;
  for (u32 i = 0; i < l.folders; ++i) total += e[l.firstFolder() + i].length() + 1;
  if (flags & FLAG_FILENAME) {
    if (l.file) total += e[l.fileIndex()].length();
    if (flags & FLAG_EXTENSION) total += 1 + (l.ext ? e[l.extIndex()].length() : 0);
  }
  if (flags & FLAG_SUFFIX) total += 1 + (l.suffix ? e[l.suffixIndex()].length() : 0);

  char local[256];
  char* buffer = total < sizeof(local)
                     ? local
                     : static_cast<char*>(kMemorySystem::malloc(total + 1, 16, kMemorySystem::getDefaultHeap()));
  if (buffer == nullptr) return result;
  u32 n = 0;
  auto put = [&](const char* s, u32 len) {
    std::memcpy(buffer + n, s, len);
    n += len;
  };
  if (flags & FLAG_DRIVE) {
    if (l.drive) put(e[0].str(), e[0].length());
    put(":", 1);
  }
  if (flags & FLAG_ROOTED) put(sep, 1);
  for (u32 i = 0; i < l.folders; ++i) {
    const kToken& folder = e[l.firstFolder() + i];
    put(folder.str(), folder.length());
    put(sep, 1);
  }
  if (flags & FLAG_FILENAME) {
    if (l.file) put(e[l.fileIndex()].str(), e[l.fileIndex()].length());
    if (flags & FLAG_EXTENSION) {
      put(".", 1);
      if (l.ext) put(e[l.extIndex()].str(), e[l.extIndex()].length());
    }
  }
  if (flags & FLAG_SUFFIX) {
    put(";", 1);
    if (l.suffix) put(e[l.suffixIndex()].str(), e[l.suffixIndex()].length());
  }
  result.set(buffer, static_cast<s32>(n));
  if (buffer != local) kMemorySystem::free(buffer);
  return result;
}

kToken kTokenPath::toToken(const char* text, bool upper) {
  if (text == nullptr || text[0] == 0) return kToken();
  const size_t length = std::strlen(text);
  char local[MAX_ELEMENT_LENGTH + 1];
  char* buffer = local;
  if (length > MAX_ELEMENT_LENGTH) {
    buffer = static_cast<char*>(kMemorySystem::malloc(static_cast<u32>(length + 1), 16, kMemorySystem::getDefaultHeap()));
    if (buffer == nullptr) return kToken();
  }
  for (size_t i = 0; i < length; ++i) buffer[i] = kTokenPathFold(text[i], upper);
  buffer[length] = 0;
  kToken token(buffer);
  if (buffer != local) kMemorySystem::free(buffer);
  return token;
}

kTokenPath operator+(const kTokenPath& a, const kTokenPath& b) {
  typedef kTokenPath P;
  const u32 fa = a.getFlags();
  const u32 fb = b.getFlags();
  const u32 countA = a.getCount();
  const u32 countB = b.getCount();

  P::Elements array;
  u32 n = 0;
  u32 flags = 0;
  bool tooMany = false;
  auto push = [&](const kToken& t) {
    if (n < P::MAX_ELEMENTS)
      array[n++] = t;
    else
      tooMany = true;
  };

  const P::Layout pa = a.getLayout();
  const P::Layout pb = b.getLayout();

  if (fb & P::FLAG_DRIVE) {
    flags |= P::FLAG_DRIVE;
    if (pb.drive) push(b.getAt(0));
  } else if (fa & P::FLAG_DRIVE) {
    flags |= P::FLAG_DRIVE;
    if (pa.drive) push(a.getAt(0));
  }

  if (fb & P::FLAG_ROOTED) {
    flags |= P::FLAG_ROOTED;
  } else {
    flags |= fa & P::FLAG_ROOTED;
    for (u32 i = 0; i < pa.folders; ++i) push(a.getAt(pa.drive + i));
    if (fa & P::FLAG_FILENAME) {
      const bool bHasFileOrFolder = (fb & P::FLAG_FILENAME) || pb.folders > 0;
      const bool aHasExtension = (fa & P::FLAG_EXTENSION) != 0;
      if (!bHasFileOrFolder) {
        flags |= P::FLAG_FILENAME;
        if (pa.file) push(a.getAt(pa.drive + pa.folders));
        if (aHasExtension) {
          flags |= P::FLAG_EXTENSION;
          if (pa.ext) push(a.getAt(pa.drive + pa.folders + pa.file));
        }
      } else {
        // a's file becomes a folder of the joined path.
        kString name(pa.file ? a.getAt(pa.drive + pa.folders) : kToken::EMPTY);
        if (aHasExtension) {
          name += ".";
          if (pa.ext) name += a.getAt(pa.drive + pa.folders + pa.file).str();
        }
        push(kToken(name));
      }
    }
  }

  for (u32 i = 0; i < pb.folders; ++i) push(b.getAt(pb.drive + i));
  if (fb & P::FLAG_FILENAME) {
    flags |= P::FLAG_FILENAME;
    if (pb.file) push(b.getAt(pb.drive + pb.folders));
    if (fb & P::FLAG_EXTENSION) {
      flags |= P::FLAG_EXTENSION;
      if (pb.ext) push(b.getAt(pb.drive + pb.folders + pb.file));
    }
  }

  if (fb & P::FLAG_SUFFIX) {
    flags |= P::FLAG_SUFFIX;
    if (pb.suffix) push(b.getAt(countB - 1));
  } else if (fa & P::FLAG_SUFFIX) {
    flags |= P::FLAG_SUFFIX;
    if (pa.suffix) push(a.getAt(countA - 1));
  }

  kTokenPath result;
  if (tooMany) {
    OSReport("kTokenPath: a joined path of more than %u elements is refused\n", P::MAX_ELEMENTS);
    return result;
  }
  result.set(array, n, flags);
  return result;
}

bool operator<(const kTokenPath& a, const kTokenPath& b) { return a.compare(b, kCompareLess<kToken>()); }
