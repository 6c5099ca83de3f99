#pragma once
// The second selectable hero: a standard hero whose only code of its own is its five costume
// cheats, each storing its costume's texture name for the hero's activation.
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"

class aSorrel : public aStandardHero {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken COSTUME_AIR_FORCE;
  static const kToken COSTUME_RED_FLIGHT_SUIT;
  static const kToken COSTUME_SCOUT;
  static const kToken COSTUME_NINJA;
  static const kToken COSTUME_BUMBLEBEE;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // The flag is not read: the cheat applier only switches costumes on.
  void setCheatSorrelAirForce(bool) override { setCheatTextureSwapName(COSTUME_AIR_FORCE); }
  void setCheatSorrelRedFlightSuit(bool) override { setCheatTextureSwapName(COSTUME_RED_FLIGHT_SUIT); }
  void setCheatSorrelScout(bool) override { setCheatTextureSwapName(COSTUME_SCOUT); }
  void setCheatSorrelNinja(bool) override { setCheatTextureSwapName(COSTUME_NINJA); }
  void setCheatSorrelBumblebee(bool) override { setCheatTextureSwapName(COSTUME_BUMBLEBEE); }
};

class aSorrelArchetype : public aStandardHeroArchetype {
  K_DECLARE_FACTORY(aSorrelArchetype, aStandardHeroArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSorrelArchetype);
