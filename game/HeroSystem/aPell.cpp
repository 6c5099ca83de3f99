#include "game/HeroSystem/aPell.h"

const kFrameworkTypeInfo aPell::s_typeinfo = {"aPell", &aStandardHero::s_typeinfo};
const kFrameworkTypeInfo aPellArchetype::s_typeinfo = {"aPellArchetype", &aStandardHeroArchetype::s_typeinfo};
const kToken aPell::COSTUME_TUXEDO("Tuxedo");
const kToken aPell::COSTUME_RED_FLIGHT_SUIT("RedFlightSuit");
const kToken aPell::COSTUME_PIRATE("Pirate");
const kToken aPell::COSTUME_CIRCUS("Circus");
const kToken aPell::COSTUME_MIME("Mime");

K_IMPLEMENT_REGISTER_FACTORY(aPellArchetype)

kGameObject* aPellArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aPell>(record, error);
}
