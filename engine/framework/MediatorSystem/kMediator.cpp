#include "engine/framework/MediatorSystem/kMediator.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"

bool kMediator::registerDefender(kiMediatedDefender* defender) {
  if (m_pDefender != nullptr && defender != nullptr) return false;
  m_pDefender = defender;
  return true;
}

bool kMediator::deregisterDefender(kiMediatedDefender* defender) {
  if (defender != m_pDefender) return false;
  m_pDefender = nullptr;
  return true;
}

bool kMediator::registerAttacker(kiMediatedDefender* defender, kiMediatedAttacker* attacker) {
  if (m_pDefender == nullptr || defender == nullptr || attacker == nullptr || defender != m_pDefender) return false;
  tAttacker entry{attacker, kMediatedAttackTicket()};
  return m_attackers.replace(keyOf(attacker), entry) != nullptr;
}

bool kMediator::deregisterAttacker(kiMediatedAttacker* attacker) {
  tAttackerMap::tPair* pair = m_attackers.find(keyOf(attacker));
  if (pair == m_attackers.end()) return false;
  m_attackers.remove(pair);
  return true;
}

kMediator::tAttacker* kMediator::findAttacker(const kiMediatedAttacker* attacker) {
  tAttackerMap::tPair* pair = m_attackers.find(keyOf(attacker));
  return pair == m_attackers.end() ? nullptr : &pair->data();
}

const kMediatedAttackTicket* kMediator::getAttackTicket(const kiMediatedAttacker* attacker) const {
  const tAttacker* entry = const_cast<kMediator*>(this)->findAttacker(attacker);
  return entry != nullptr ? &entry->ticket : nullptr;
}

bool kMediator::requestAttackTicket(kiMediatedAttacker* attacker, bool request) {
  tAttacker* entry = findAttacker(attacker);
  if (entry == nullptr) return false;
  entry->ticket.requestActivation(request);
  return true;
}

void kMediator::returnAttackTicket(kiMediatedAttacker* attacker) {
  if (tAttacker* entry = findAttacker(attacker)) entry->ticket.deactivate();
}

s32 kMediator::getNoAttackers(const kiMediatedDefender*) const { return m_attackers.getCount(); }

void kMediator::tick(float timeStep) {
  if (m_attackers.isEmpty()) return;
  s32 budget = TICKET_BUDGET;
  // Attackers told that their ticket ran out may deregister from inside the call, so the
  // walk goes by key rather than by position.
  for (s32 i = 0; i < m_attackers.getCount(); ++i) {
    const uintptr_t key = m_attackers[i].key();
    tAttacker& entry = m_attackers[i].data();
    bool expired = false;
    entry.ticket.tick(timeStep, expired);
    if (expired) {
      entry.attacker->revokeAttackTicket();
      const s32 at = m_attackers.lowerBound(key);
      if (at >= m_attackers.getCount() || m_attackers[at].key() != key) {
        i = at - 1;
        continue;
      }
      i = at;
    }
    if (m_attackers[i].data().ticket.isActive()) --budget;
  }
  allocateAttackTickets(m_pDefender, budget);
}

void kMediator::allocateAttackTickets(kiMediatedDefender*, s32 budget) {
  const s32 n = budget < m_attackers.getCount() ? budget : m_attackers.getCount();
  if (n <= 0) return;
  ktArray<tMediatedAttackerScoreCard>& cards = m_scoreCards;
  if (!cards.setCount(n)) return;
  for (tMediatedAttackerScoreCard& card : cards) card = tMediatedAttackerScoreCard();
  s32 worst = 0;
  for (s32 i = 0; i < m_attackers.getCount(); ++i) {
    tAttacker& entry = m_attackers[i].data();
    if (!entry.ticket.isRequestingActivation()) continue;
    const float score = static_cast<float>(kSystem::rand() / 32767.0);
    if (cards[worst].attacker != nullptr && score <= cards[worst].score) continue;
    cards[worst].attacker = entry.attacker;
    cards[worst].score = score;
    s32 lowest = worst;
    for (s32 c = 0; c < n; ++c)
      if (cards[c].score < cards[lowest].score) lowest = c;
    worst = lowest;
  }
  // Each card is copied before its attacker is told: the list is the mediator's own.
  for (s32 c = 0; c < cards.getCount(); ++c) {
    const tMediatedAttackerScoreCard card = cards[c];
    if (card.attacker == nullptr) continue;
    tAttacker* entry = findAttacker(card.attacker);
    // An attacker told earlier in this loop may have deregistered another one.
    if (entry == nullptr) continue;
    entry->ticket.activate(TICKET_DURATION);
    card.attacker->giveAttackTicket();
  }
}
