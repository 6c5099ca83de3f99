#pragma once
// Applies the level's active cheats to the characters the level creates: a game-object
// system of the level that hears of every character and calls, on each one that offers the
// cheat interface, one handler per active cheat, looked up by name. "WireframeMode" has no
// per-character effect: the play state draws the level in wireframe itself.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"

class aiCheatHandler;

class aCheatApplier : public kiGameObjectSystem {
 public:
  static const kToken AVATAR_MASK;  // "Avatar"
  static const kToken CHEAT_HANDLER_INTERFACE;  // "aiCheatHandler"
  static const kToken INVINCIBLE_CHEAT_NAME;
  static const kToken INVISIBLE_CHEAT_NAME;
  static const kToken INFINITE_FLUTTER_EYE_FUEL_CHEAT_NAME;
  static const kToken BIG_HEAD_CHEAT_NAME;
  static const kToken WIREFRAME_MODE_CHEAT_NAME;
  static const kToken SELECT_PELL_TUXEDO_CHEAT_NAME;
  static const kToken SELECT_PELL_RED_FLIGHT_SUIT_CHEAT_NAME;
  static const kToken SELECT_PELL_PIRATE_CHEAT_NAME;
  static const kToken SELECT_PELL_CIRCUS_CHEAT_NAME;
  static const kToken SELECT_PELL_MIME_CHEAT_NAME;
  static const kToken SELECT_SORREL_AIR_FORCE_CHEAT_NAME;
  static const kToken SELECT_SORREL_RED_FLIGHT_SUIT_CHEAT_NAME;
  static const kToken SELECT_SORREL_SCOUT_CHEAT_NAME;
  static const kToken SELECT_SORREL_NINJA_CHEAT_NAME;
  static const kToken SELECT_SORREL_BUMBLEBEE_CHEAT_NAME;

  typedef void (*tApply)(aiCheatHandler& handler);

  // Fills the cheat table.
  aCheatApplier();
  virtual ~aCheatApplier() = default;
  aCheatApplier(const aCheatApplier&) = delete;
  aCheatApplier& operator=(const aCheatApplier&) = delete;

  void setActiveCheats(const ktArray<kToken>& cheats);
  const ktArray<kToken>& getActiveCheats() const { return m_activeCheats; }
  // The table's function for a cheat name, or null.
  tApply findCheat(const kToken& name) const;

  kObjectMask getObjectsOfInterest() const override;
  // Each active cheat, in list order, once per listing; names not in the table are ignored.
  void onGameObjectCreate(kGameObject& object) override;
  void onGameObjectDestroy(kGameObject&) override {}
  void tick(float) override {}

  static void applyInvincibleCheat(aiCheatHandler& handler);
  static void applyInvisibleCheat(aiCheatHandler& handler);
  static void applyInfiniteDezizerEviFuel(aiCheatHandler& handler);
  static void applyBigHeadCheat(aiCheatHandler& handler);
  static void applyWireframeMode(aiCheatHandler& handler);
  static void applyPellTuxedo(aiCheatHandler& handler);
  static void applyPellRedFlightSuit(aiCheatHandler& handler);
  static void applyPellPirate(aiCheatHandler& handler);
  static void applyPellCircus(aiCheatHandler& handler);
  static void applyPellMime(aiCheatHandler& handler);
  static void applySorrelAirForce(aiCheatHandler& handler);
  static void applySorrelRedFlightSuit(aiCheatHandler& handler);
  static void applySorrelScout(aiCheatHandler& handler);
  static void applySorrelNinja(aiCheatHandler& handler);
  static void applySorrelBumblebee(aiCheatHandler& handler);

 private:
  ktHashMap<kToken, tApply> m_cheatTable;
  ktArray<kToken> m_activeCheats;
};
