#pragma once
// The first selectable hero: a standard hero whose only code of its own is its five costume
// cheats, each storing its costume's texture name for the hero's activation.
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"

class aPell : public aStandardHero {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken COSTUME_TUXEDO;
  static const kToken COSTUME_RED_FLIGHT_SUIT;
  static const kToken COSTUME_PIRATE;
  static const kToken COSTUME_CIRCUS;
  static const kToken COSTUME_MIME;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // The flag is not read: the cheat applier only switches costumes on.
  void setCheatPellTuxedo(bool) override { setCheatTextureSwapName(COSTUME_TUXEDO); }
  void setCheatPellRedFlightSuit(bool) override { setCheatTextureSwapName(COSTUME_RED_FLIGHT_SUIT); }
  void setCheatPellPirate(bool) override { setCheatTextureSwapName(COSTUME_PIRATE); }
  void setCheatPellCircus(bool) override { setCheatTextureSwapName(COSTUME_CIRCUS); }
  void setCheatPellMime(bool) override { setCheatTextureSwapName(COSTUME_MIME); }
};

class aPellArchetype : public aStandardHeroArchetype {
  K_DECLARE_FACTORY(aPellArchetype, aStandardHeroArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aPellArchetype);
