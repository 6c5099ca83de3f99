#pragma once
// What the sample hero's gear does, as each tick of the hero leaves it: the weapon drawn or
// put away, its machine's states, animations and trail, a flutter eye handed over during play (given a full tank, as
// the hero's fuel pickups are not in the sample), the flutter eye's clips and its drive: engaged,
// lifting or gliding and released, with its fuel and lift speed every half second while it is
// engaged.
#include "engine/core/Foundation/kToken.h"

class aStandardHero;

class aSampleHeroGearReport {
 public:
  static constexpr float REPORT_PERIOD = 0.5f;

  void tick(aStandardHero& hero, float dt);

 private:
  void reportWeapon(aStandardHero& hero);
  void reportFlutterEye(aStandardHero& hero, float dt);

  bool m_started = false;
  bool m_hadFlutterEye = false;
  bool m_weaponOut = false;
  kToken m_weaponState;
  kToken m_weaponAnimation;
  bool m_trailShown = false;
  kToken m_flutterEyeAnimation;
  bool m_usingDrive = false;
  bool m_lifting = false;
  float m_reportClock = 0.0f;
};
