#pragma once
// An enemy that takes turns at the defender through attack tickets.
#include "platform/types.h"

class kiMediatedAttacker {
 public:
  // The offset of the named interface within the object that implements this one, -1 when
  // it has none.
  virtual s32 getThunk(const char* name) const = 0;
  // The attacker now holds a ticket.
  virtual void giveAttackTicket() = 0;
  // Its ticket ran out.
  virtual void revokeAttackTicket() = 0;

 protected:
  ~kiMediatedAttacker() {}
};
