#pragma once
// An interned file path: drive, folders, file name, extension and suffix, each an
// interned token, the whole path interned again so that equality is one pointer compare.
// Elements are folded to upper case and the drive to lower case, so paths ignore case.
#include "platform/types.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPathData.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "engine/core/StandardLibrary/ktGenHash.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kString;

// Orders two values with operator<.
template <class T>
struct kCompareLess {
  bool operator()(const T& a, const T& b) const { return a < b; }
};

class kTokenPath {
public:
  enum : u32 {
    FLAG_DRIVE = 1,       // the first element is the drive
    FLAG_FILENAME = 2,    // the path has a file name
    FLAG_EXTENSION = 4,   // the path has an extension (only together with FLAG_FILENAME)
    FLAG_SUFFIX = 8,      // the last element is the text that followed ";"
    FLAG_ROOTED = 16,     // the path starts with a separator (after the drive)
  };
  static constexpr u32 MAX_ELEMENTS = 24;
  // Longest segment of parsed text (and longest folded argument) in characters.
  static constexpr u32 MAX_ELEMENT_LENGTH = 263;

  typedef ktFixedArray<kToken, MAX_ELEMENTS> Elements;

  static kTokenPath EMPTY;

  constexpr kTokenPath() : m_pData(nullptr) {}
  kTokenPath(const kString& text);
  kTokenPath(const kToken& text);
  kTokenPath(const kTokenPath& other);
  ~kTokenPath() { clear(); }

  kTokenPath& operator=(const kTokenPath& other);
  void set(const kTokenPath& other);
  // Parses a text; null, empty and unusable texts leave the path empty.
  void set(const char* text);
  // Interns the given elements and flags; a count of more than 24 leaves the path empty.
  void set(const Elements& elements, u32 count, ktPrimitiveMask<u32> flags);
  void clear();

  bool isEmpty() const { return m_pData == nullptr; }
  u32 getFlags() const { return m_pData != nullptr ? m_pData->getFlags() : 0; }
  u32 getCount() const { return m_pData != nullptr ? m_pData->getCount() : 0; }
  u32 getHash() const { return m_pData != nullptr ? m_pData->getHash() : 0; }
  // Element i, the empty token past the end.
  const kToken& getAt(u32 index) const;

  // The file name and extension elements; the empty token when the path has none.
  const kToken& getFilename() const;
  const kToken& getExtension() const;

  void setFilename(const char* name);
  void setExtension(const char* extension);
  void addFolderBack(const char* folder);
  kTokenPath getParentFolder() const;

  // Element editors; an index outside the path, or a result of more than 24 elements,
  // leaves the path unchanged.
  void setAt(u32 index, const kToken& element);
  void insertAt(u32 index, const kToken& element, u32 flagsToAdd);
  void delAt(u32 index, u32 flagsToClear);

  kString asString(char separator) const;

  // The text with A-Z folded to a-z (upper false) or a-z to A-Z (upper true).
  static kToken toToken(const char* text, bool upper);

  // Element-wise order: the first differing element decides, else the shorter path.
  template <class C>
  bool compare(const kTokenPath& other, C less) const;

  const kTokenPathData* getData() const { return m_pData; }

private:
  friend kTokenPath operator+(const kTokenPath& a, const kTokenPath& b);
  struct Layout;
  Layout getLayout() const;
  static kTokenPathData* parse(const char* text);
  // Takes over a new entry's reference and returns the old one.
  void adopt(kTokenPathData* data);
  void rebuild(const kToken* elements, u32 count, u32 flags);

  kTokenPathData* m_pData;
};

inline bool operator==(const kTokenPath& a, const kTokenPath& b) { return a.getData() == b.getData(); }
inline bool operator!=(const kTokenPath& a, const kTokenPath& b) { return a.getData() != b.getData(); }
kTokenPath operator+(const kTokenPath& a, const kTokenPath& b);
bool operator<(const kTokenPath& a, const kTokenPath& b);

template <class C>
bool kTokenPath::compare(const kTokenPath& other, C less) const {
  const u32 countA = getCount();
  const u32 countB = other.getCount();
  const u32 shared = countA < countB ? countA : countB;
  for (u32 i = 0; i < shared; ++i) {
    const kToken& a = m_pData->elements[i];
    const kToken& b = other.m_pData->elements[i];
    if (a != b) return less(a, b);
  }
  return countA < countB;
}

template <>
struct ktGenHash<kTokenPath> {
  static u32 hash(const kTokenPath& key) { return key.getHash(); }
};
