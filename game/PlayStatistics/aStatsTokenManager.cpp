#include "game/PlayStatistics/aStatsTokenManager.h"

const kToken aStatsTokenManager::EMPTY_TOKEN;

aStatsTokenManager::~aStatsTokenManager() {
  m_idToToken.clear();
  m_tokenToId.clear();
}

void aStatsTokenManager::addToken(const kToken& token) {
  const s32 next = m_idToToken.getCount();
  const bool known = m_tokenToId.exists(token);
  tTokenToId::iterator node = m_tokenToId.insert(token, next);
  if (node == m_tokenToId.end()) return;
  if (m_idToToken.insert(next, &*node) == m_idToToken.end() && !known) {
    // No id was issued: the token must not keep one that getToken cannot resolve.
    m_tokenToId.remove(node);
  }
}

s32 aStatsTokenManager::getId(const kToken& token) const {
  tTokenToId::iterator node = m_tokenToId.find(token);
  return node == m_tokenToId.end() ? -1 : node->data();
}

const kToken& aStatsTokenManager::getToken(s32 id) const {
  tIdToToken::iterator node = m_idToToken.find(id);
  return node == m_idToToken.end() ? EMPTY_TOKEN : node->data()->key();
}
