#pragma once
// The engine-wide intern tables of tokens and token paths. Lives in its own heap
// "TokenHeap" for the whole run. Two OS mutexes guard the tables; path operations take the
// paths' mutex before the tokens' mutex, never the reverse.
#include "platform/os/os.h"
#include "platform/types.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenData.h"
#include "engine/core/Foundation/kTokenPathData.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "engine/core/StandardLibrary/ktLitePool.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/StandardLibrary/ktSmallAllocator.h"

class kTokenManager {
public:
  static constexpr u32 TOKEN_BUCKETS = 3001;
  static constexpr u32 PATH_BUCKETS = 1009;
  static constexpr u32 TOKEN_NODES_PER_BLOCK = 4096;
  static constexpr u32 PATH_NODES_PER_BLOCK = 2048;
  static constexpr u32 TEXT_CLASSES = 24;     // texts of 1 to 24 bytes with the terminator
  static constexpr u32 ELEMENT_CLASSES = 24;  // arrays of 1 to 24 tokens

  kTokenManager();
  virtual ~kTokenManager();
  kTokenManager(const kTokenManager&) = delete;
  kTokenManager& operator=(const kTokenManager&) = delete;

  // The entry of the text with one more reference; null for a null or empty text. A
  // static request keeps the caller's pointer instead of copying the text.
  kTokenData* getToken(const char* text, bool isStatic);
  // The same entry with one more reference; null passes through.
  kTokenData* getToken(kTokenData* data);
  // Drops one reference and frees the entry at zero.
  void returnToken(kTokenData& data);

  // The interned path of the elements and flags with one more reference (count 0 to 24;
  // null for a larger count).
  kTokenPathData* getPath(const ktFixedArray<kToken, 24>& elements, u32 count, ktPrimitiveMask<u32> flags);
  kTokenPathData* getPath(kTokenPathData* data);
  void returnPath(kTokenPathData& data);

  // Live entries in each table.
  u32 getTokenCount() const { return m_tokenCount; }
  u32 getPathCount() const { return m_pathCount; }

private:
  struct tTokenNode {
    tTokenNode* m_pNext;
    kTokenData m_data;
  };
  struct tPathNode {
    tPathNode* m_pNext;
    kTokenPathData m_data;
  };

  char* allocText(u32 bytes);
  void freeText(char* text, u32 bytes);
  void unlinkToken(kTokenData& data);
  void unlinkPath(kTokenPathData& data);

  // Tokens.
  OSMutex m_tokenMutex;
  tTokenNode* m_apTokenBuckets[TOKEN_BUCKETS];
  u32 m_tokenCount;
  ktLitePool<tTokenNode, TOKEN_NODES_PER_BLOCK, 16, 0> m_tokenNodePool;
  ktSmallAllocator<char, TEXT_CLASSES, 32, 2> m_textAllocator;

  // Paths.
  OSMutex m_pathMutex;
  tPathNode* m_apPathBuckets[PATH_BUCKETS];
  u32 m_pathCount;
  ktLitePool<tPathNode, PATH_NODES_PER_BLOCK, 16, 0> m_pathNodePool;
  ktSmallAllocator<kToken, ELEMENT_CLASSES, 32, 4> m_elementAllocator;
};

// The manager, created (with its heap "TokenHeap") on first use.
kTokenManager& getTokenManager();
