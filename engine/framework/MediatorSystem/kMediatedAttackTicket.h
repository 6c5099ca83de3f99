#pragma once
// One attacker's right to strike: how long it still runs, whether it runs, and whether its
// holder is asking for it.
#include "platform/types.h"

class kMediatedAttackTicket {
 public:
  kMediatedAttackTicket() : m_timeLeft(0.0f), m_active(false), m_requestingActivation(false) {}

  // Counts an active ticket down; at or below zero it becomes inactive with no time left
  // and expired is set. An inactive ticket is left alone.
  void tick(float timeStep, bool& expired) {
    expired = false;
    if (!m_active) return;
    m_timeLeft -= timeStep;
    if (m_timeLeft <= 0.0f) {
      deactivate();
      expired = true;
    }
  }
  // Runs for the duration; a running ticket no longer asks for one.
  void activate(float duration) {
    m_timeLeft = duration;
    m_active = true;
    m_requestingActivation = false;
  }
  void deactivate() {
    m_timeLeft = 0.0f;
    m_active = false;
  }
  void requestActivation(bool request) { m_requestingActivation = request; }

  bool isActive() const { return m_active; }
  bool isRequestingActivation() const { return m_requestingActivation; }
  float getTimeLeft() const { return m_timeLeft; }

 private:
  float m_timeLeft;
  bool m_active;
  bool m_requestingActivation;
};
