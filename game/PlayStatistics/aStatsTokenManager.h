#pragma once
// Numbers tokens in the order they are registered and maps both ways. Ids are dense small
// integers, so the statistics' sorted maps stay short and compare integers.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "platform/types.h"

class aStatsTokenManager : public kObject {
 public:
  // What getToken answers for an id that was never issued.
  static const kToken EMPTY_TOKEN;

  aStatsTokenManager() = default;
  virtual ~aStatsTokenManager();
  aStatsTokenManager(const aStatsTokenManager&) = delete;
  aStatsTokenManager& operator=(const aStatsTokenManager&) = delete;

  // Issues the next id (the count of ids issued so far). A token registered again keeps its
  // first id for getId; the new id is a second one that getToken also resolves to it.
  void addToken(const kToken& token);
  // The token's first id, -1 for a token never registered.
  s32 getId(const kToken& token) const;
  const kToken& getToken(s32 id) const;

 private:
  typedef ktHashMap<kToken, s32, 0, 31, 32, 4> tTokenToId;
  typedef ktHashMap<s32, const tTokenToId::tPair*, 0, 31, 32, 4> tIdToToken;

  tTokenToId m_tokenToId;
  tIdToToken m_idToToken;
};
