#pragma once
// The sample player's gear until the standard hero carries it: a ranged weapon with its trail
// and a flutter eye, made from the foundations its record gives, carried on its bones and
// ticked with it. Everything the gear does is reported: the weapon machine's states,
// animations and tags, the trail showing and hiding, a shot, and the flutter eye's fuel and
// lift speed every half second while its drive is engaged.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aRangedWeapon.h"

class kArchetypeRecord;
class kGameObject;
class kiGameLevel;

// A weapon that reports what its state machine plays and hears.
class aSampleWeapon : public aRangedWeapon {
 public:
  explicit aSampleWeapon(const kToken& ownerName) : m_ownerName(ownerName) {}
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  // Reports a change of the weapon machine's state and of the trail's visibility.
  void report();

 private:
  kToken m_ownerName;
  kToken m_stateName;
  bool m_trailShown = false;
};

class aSamplePlayerGear {
 public:
  static constexpr float REPORT_PERIOD = 0.5f;

  explicit aSamplePlayerGear(const kToken& ownerName) : m_ownerName(ownerName), m_weapon(ownerName) {}
  aSamplePlayerGear(const aSamplePlayerGear&) = delete;
  aSamplePlayerGear& operator=(const aSamplePlayerGear&) = delete;

  // Reads both foundations from the record and makes the weapon and the flutter eye; false
  // with the first error.
  bool initialise(const kArchetypeRecord& record, kGameObject& owner, kiGameLevel& level, kString& error);
  void onActivate();
  // Once per tick of the owner: the weapon's gate and the flutter eye's fuel and drive.
  void tick(float seconds);
  // Places the weapon and the flutter eye on the owner's bones (the owner's own place while
  // it has no model).
  void place(const kTransform& owner);
  // The hero's gear messages; false for a name it does not answer.
  bool handleStateMessage(const kToken& name, const kMessageVariantArray& arguments);
  bool isReady() const { return m_ready; }
  aRangedWeapon& getWeapon() { return m_weapon; }
  aDezizerEvi& getFlutterEye() { return m_flutterEye; }

 private:
  void reportFuel(const char* why);

  kToken m_ownerName;
  aRangedWeaponFoundation m_weaponFoundation;
  aDezizerEviFoundation m_flutterEyeFoundation;
  aSampleWeapon m_weapon;
  // The flutter eye's sound cues have no banks yet: it listens through a component of its own.
  aAudioComponent m_audio;
  aDezizerEvi m_flutterEye;
  float m_reportClock = 0.0f;
  bool m_ready = false;
};
