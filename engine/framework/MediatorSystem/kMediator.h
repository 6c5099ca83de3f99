#pragma once
// The attack mediator: keeps the enemies engaging the one defender from all striking at
// once. Attackers ask for a ticket; while no ticket runs, one asking attacker chosen at
// random gets a ticket for TICKET_DURATION seconds.
#include <cstdint>

#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/MediatorSystem/kMediatedAttackTicket.h"
#include "engine/framework/MediatorSystem/kiMediatedAttacker.h"
#include "engine/framework/MediatorSystem/kiMediatedDefender.h"

class kMediator : public kObject {
 public:
  static constexpr s32 TICKET_BUDGET = 1;
  static constexpr float TICKET_DURATION = 5.0f;

  // One candidate of an allocation.
  struct tMediatedAttackerScoreCard {
    kiMediatedAttacker* attacker = nullptr;
    float score = 0.0f;
  };

  kMediator() : m_pDefender(nullptr) {}
  virtual ~kMediator() {}

  // Fails while another defender is registered; a null defender clears it.
  bool registerDefender(kiMediatedDefender* defender);
  // Clears the defender when it is the given one.
  bool deregisterDefender(kiMediatedDefender* defender);
  // Fails without a registered defender, for another defender or a null pointer. An attacker
  // already present gets a fresh ticket without being told.
  bool registerAttacker(kiMediatedDefender* defender, kiMediatedAttacker* attacker);
  // Removes the attacker and its ticket without telling it; whether it was present.
  bool deregisterAttacker(kiMediatedAttacker* attacker);
  // Sets the attacker's request; false when it is not registered.
  bool requestAttackTicket(kiMediatedAttacker* attacker, bool request);
  // Ends the attacker's ticket at once, without telling it; its request is kept.
  void returnAttackTicket(kiMediatedAttacker* attacker);
  s32 getNoAttackers(const kiMediatedDefender* defender) const;

  // Counts the running ticket down, revoking it when it runs out, then hands a ticket to an
  // asking attacker while the budget allows.
  void tick(float timeStep);

  kiMediatedDefender* getDefender() const { return m_pDefender; }
  // The attacker's ticket, null when it is not registered.
  const kMediatedAttackTicket* getAttackTicket(const kiMediatedAttacker* attacker) const;

 private:
  struct tAttacker {
    kiMediatedAttacker* attacker;
    kMediatedAttackTicket ticket;
  };
  // Keyed by the attacker's address as an unsigned number.
  typedef ktArrayMap<uintptr_t, tAttacker> tAttackerMap;

  static uintptr_t keyOf(const kiMediatedAttacker* attacker) { return reinterpret_cast<uintptr_t>(attacker); }
  tAttacker* findAttacker(const kiMediatedAttacker* attacker);
  void allocateAttackTickets(kiMediatedDefender* defender, s32 budget);

  kiMediatedDefender* m_pDefender;
  tAttackerMap m_attackers;
  // The candidates of an allocation, kept from tick to tick so that handing a ticket over
  // takes nothing from the heap.
  ktArray<tMediatedAttackerScoreCard> m_scoreCards;
};
