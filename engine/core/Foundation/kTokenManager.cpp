#include "engine/core/Foundation/kTokenManager.h"

#include <cstring>
#include <new>

#include "engine/core/Foundation/kHash.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

namespace {

// Holds an OS mutex for one scope.
class kTokenManagerLock {
public:
  explicit kTokenManagerLock(OSMutex& mutex) : m_mutex(mutex) { OSLockMutex(&m_mutex); }
  ~kTokenManagerLock() { OSUnlockMutex(&m_mutex); }
  kTokenManagerLock(const kTokenManagerLock&) = delete;
  kTokenManagerLock& operator=(const kTokenManagerLock&) = delete;

private:
  OSMutex& m_mutex;
};

// The entry of size class n (1 to the class count): given null it takes an item, given an
// item it returns it. Called through a local copy of the entry, which also keeps GCC from a
// false maybe-uninitialized report on the member-function-pointer call.
template <class A, class T>
T* kTokenManagerSizeClass(A& allocator, u32 n, T* item) {
  if (n < 1 || n > static_cast<u32>(A::CLASSES)) return nullptr;
  const typename A::tPoolFunc entry = allocator.getPoolFunc(static_cast<int>(n) - 1);
  return (allocator.*entry)(item);
}

template <class A, class T>
void kTokenManagerReleaseElements(A& allocator, T* items, u32 n) {
  if (items != nullptr) kTokenManagerSizeClass(allocator, n, items);
}

u32 kTokenManagerHashPrefix(const char* text, u32 length) {
  u32 h = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (u32 i = 0; i < length; ++i) h = (h ^ kHash::g_sboxTable[p[i]]) * 3u;
  return h;
}

u32 kTokenManagerPathHash(const ktFixedArray<kToken, 24>& elements, u32 count) {
  u32 h = 0;
  for (u32 i = 0; i < count; ++i) h = ((h ^ elements[i].getHash()) * 3u) & 0xFFFFu;
  return h & kTokenPathData::HASH_MASK;
}

}  // namespace

kTokenManager::kTokenManager()
    : m_tokenMutex(),
      m_apTokenBuckets(),
      m_tokenCount(0),
      m_tokenNodePool(),
      m_textAllocator(),
      m_pathMutex(),
      m_apPathBuckets(),
      m_pathCount(0),
      m_pathNodePool(),
      m_elementAllocator() {
  OSInitMutex(&m_tokenMutex);
  OSInitMutex(&m_pathMutex);
}

kTokenManager::~kTokenManager() {
  {
    kTokenManagerLock pathLock(m_pathMutex);
    kTokenManagerLock tokenLock(m_tokenMutex);
    for (u32 b = 0; b < PATH_BUCKETS; ++b) {
      while (tPathNode* node = m_apPathBuckets[b]) {
        m_apPathBuckets[b] = node->m_pNext;
        kTokenManagerReleaseElements(m_elementAllocator, node->m_data.elements, node->m_data.getCount());
        m_pathNodePool.treleaseRaw(node);
      }
    }
    m_pathCount = 0;
    for (u32 b = 0; b < TOKEN_BUCKETS; ++b) {
      while (tTokenNode* node = m_apTokenBuckets[b]) {
        m_apTokenBuckets[b] = node->m_pNext;
        if (!node->m_data.isStatic()) freeText(const_cast<char*>(node->m_data.str), node->m_data.getLength() + 1);
        m_tokenNodePool.treleaseRaw(node);
      }
    }
    m_tokenCount = 0;
  }
  OSHostDestroyMutex(&m_pathMutex);
  OSHostDestroyMutex(&m_tokenMutex);
}

char* kTokenManager::allocText(u32 bytes) {
  if (bytes <= TEXT_CLASSES) return kTokenManagerSizeClass(m_textAllocator, bytes, static_cast<char*>(nullptr));
  return static_cast<char*>(kMemorySystem::malloc(bytes, 16, kMemorySystem::whatHeap(this)));
}

void kTokenManager::freeText(char* text, u32 bytes) {
  if (bytes <= TEXT_CLASSES)
    kTokenManagerSizeClass(m_textAllocator, bytes, text);
  else
    kMemorySystem::free(text);
}

kTokenData* kTokenManager::getToken(const char* text, bool isStatic) {
  if (text == nullptr || text[0] == 0) return nullptr;

  kTokenManagerLock lock(m_tokenMutex);
  u32 length = 0;
  u32 hash = kHash::sboxString(text, length);
  if (length > kTokenData::MAX_LENGTH) {
    // The length field holds 15 bits: a longer text keeps its first 32,767 characters, in
    // a copy of its own since the caller's text does not end there.
    OSReport("kToken: a text of %u characters is cut to %u\n", length, kTokenData::MAX_LENGTH);
    length = kTokenData::MAX_LENGTH;
    hash = kTokenManagerHashPrefix(text, length);
    isStatic = false;
  }
  hash &= 0xFFFFu;

  tTokenNode*& head = m_apTokenBuckets[hash % TOKEN_BUCKETS];
  tTokenNode* node = head;
  for (; node != nullptr; node = node->m_pNext) {
    const kTokenData& d = node->m_data;
    if (d.hash == hash && d.getLength() == length && std::memcmp(d.str, text, length) == 0) break;
  }

  if (node == nullptr) {
    const char* str = text;
    char* copy = nullptr;
    if (!isStatic) {
      copy = allocText(length + 1);
      if (copy == nullptr) return nullptr;
      std::memcpy(copy, text, length);
      copy[length] = 0;
      str = copy;
    }
    void* raw = m_tokenNodePool.tallocRaw();
    if (raw == nullptr) {
      if (copy != nullptr) freeText(copy, length + 1);
      return nullptr;
    }
    node = ::new (raw) tTokenNode;
    node->m_data.str = str;
    node->m_data.hash = hash;
    node->m_data.bits = (length << kTokenData::LENGTH_SHIFT) | (isStatic ? kTokenData::STATIC_FLAG : 0u);
    node->m_pNext = head;
    head = node;
    ++m_tokenCount;
  }

  kTokenData& data = node->m_data;
  if (data.getRefCount() < kTokenData::REFCOUNT_PINNED) ++data.bits;
  return &data;
}

kTokenData* kTokenManager::getToken(kTokenData* data) {
  if (data == nullptr) return nullptr;
  kTokenManagerLock lock(m_tokenMutex);
  if (data->getRefCount() < kTokenData::REFCOUNT_PINNED) ++data->bits;
  return data;
}

void kTokenManager::returnToken(kTokenData& data) {
  kTokenManagerLock lock(m_tokenMutex);
  const u32 count = data.getRefCount();
  // A pinned entry lives for the rest of the run; a count already at zero is a caller
  // error that must not wrap into a huge count.
  if (count == kTokenData::REFCOUNT_PINNED || count == 0) return;
  --data.bits;
  if (count > 1) return;
  unlinkToken(data);
}

void kTokenManager::unlinkToken(kTokenData& data) {
  tTokenNode** link = &m_apTokenBuckets[data.hash % TOKEN_BUCKETS];
  while (*link != nullptr && &(*link)->m_data != &data) link = &(*link)->m_pNext;
  tTokenNode* node = *link;
  if (node == nullptr) return;
  *link = node->m_pNext;
  --m_tokenCount;
  if (!data.isStatic()) freeText(const_cast<char*>(data.str), data.getLength() + 1);
  m_tokenNodePool.treleaseRaw(node);
}

kTokenPathData* kTokenManager::getPath(const ktFixedArray<kToken, 24>& elements, u32 count,
                                       ktPrimitiveMask<u32> flags) {
  if (count > kTokenPathData::COUNT_MASK || count > 24) return nullptr;
  const u32 flagBits = static_cast<u32>(flags) & kTokenPathData::FLAGS_MASK;

  kTokenManagerLock lock(m_pathMutex);
  const u32 hash = kTokenManagerPathHash(elements, count);
  tPathNode*& head = m_apPathBuckets[hash % PATH_BUCKETS];
  tPathNode* node = head;
  for (; node != nullptr; node = node->m_pNext) {
    const kTokenPathData& d = node->m_data;
    if (d.getCount() != count || d.getFlags() != flagBits || d.getHash() != hash) continue;
    u32 i = 0;
    while (i < count && d.elements[i] == elements[i]) ++i;
    if (i == count) break;
  }

  if (node == nullptr) {
    // The token heap is used under the tokens' mutex only: nodes and element arrays come
    // from it too, so take that mutex (after the paths', as always) around them.
    kTokenManagerLock tokenLock(m_tokenMutex);
    kToken* array = nullptr;
    if (count > 0) {
      array = kTokenManagerSizeClass(m_elementAllocator, count, static_cast<kToken*>(nullptr));
      if (array == nullptr) return nullptr;
    }
    void* raw = m_pathNodePool.tallocRaw();
    if (raw == nullptr) {
      kTokenManagerReleaseElements(m_elementAllocator, array, count);
      return nullptr;
    }
    for (u32 i = 0; i < count; ++i) array[i] = elements[i];
    node = ::new (raw) tPathNode;
    node->m_data.elements = array;
    node->m_data.bits = (count << kTokenPathData::COUNT_SHIFT) | (flagBits << kTokenPathData::FLAGS_SHIFT) | hash;
    node->m_pNext = head;
    head = node;
    ++m_pathCount;
  }

  kTokenPathData& data = node->m_data;
  if (data.getRefCount() < kTokenPathData::REFCOUNT_PINNED) data.bits += 1u << kTokenPathData::REFCOUNT_SHIFT;
  return &data;
}

kTokenPathData* kTokenManager::getPath(kTokenPathData* data) {
  if (data == nullptr) return nullptr;
  kTokenManagerLock lock(m_pathMutex);
  if (data->getRefCount() < kTokenPathData::REFCOUNT_PINNED) data->bits += 1u << kTokenPathData::REFCOUNT_SHIFT;
  return data;
}

void kTokenManager::returnPath(kTokenPathData& data) {
  kTokenManagerLock lock(m_pathMutex);
  const u32 count = data.getRefCount();
  if (count == kTokenPathData::REFCOUNT_PINNED || count == 0) return;
  data.bits -= 1u << kTokenPathData::REFCOUNT_SHIFT;
  if (count > 1) return;
  unlinkPath(data);
}

void kTokenManager::unlinkPath(kTokenPathData& data) {
  tPathNode** link = &m_apPathBuckets[data.getHash() % PATH_BUCKETS];
  while (*link != nullptr && &(*link)->m_data != &data) link = &(*link)->m_pNext;
  tPathNode* node = *link;
  if (node == nullptr) return;
  *link = node->m_pNext;
  --m_pathCount;
  kTokenManagerLock tokenLock(m_tokenMutex);
  // Returning the array releases its element tokens.
  kTokenManagerReleaseElements(m_elementAllocator, data.elements, data.getCount());
  m_pathNodePool.treleaseRaw(node);
}

namespace {

kTokenManager* kTokenManagerCreate() {
  kABCHeap* heap = kMemorySystem::createHeap("TokenHeap", true, true);
  if (heap == nullptr) heap = &kMemorySystem::getDefaultHeap();
  if (ktSingleton<kTokenManager>::created()) {
    kTokenManager* old = ktSingleton<kTokenManager>::get();
    old->~kTokenManager();
    kMemorySystem::free(old);
    ktSingleton<kTokenManager>::set(nullptr);
  }
  void* memory = kMemorySystem::malloc(sizeof(kTokenManager), 16, *heap);
  if (memory == nullptr) {
    OSReport("kTokenManager: no memory for the token tables\n");
    __builtin_trap();
  }
  kTokenManager* manager = ::new (memory) kTokenManager();
  ktSingleton<kTokenManager>::set(manager);
  return manager;
}

}  // namespace

kTokenManager& getTokenManager() {
  static kTokenManager* const s_pManager = kTokenManagerCreate();
  return *s_pManager;
}
