#include "game/HeroSystem/aSorrel.h"

const kFrameworkTypeInfo aSorrel::s_typeinfo = {"aSorrel", &aStandardHero::s_typeinfo};
const kFrameworkTypeInfo aSorrelArchetype::s_typeinfo = {"aSorrelArchetype", &aStandardHeroArchetype::s_typeinfo};
const kToken aSorrel::COSTUME_AIR_FORCE("AirForce");
const kToken aSorrel::COSTUME_RED_FLIGHT_SUIT("RedFlightSuit");
const kToken aSorrel::COSTUME_SCOUT("Scout");
const kToken aSorrel::COSTUME_NINJA("Ninja");
const kToken aSorrel::COSTUME_BUMBLEBEE("Bumblebee");

K_IMPLEMENT_REGISTER_FACTORY(aSorrelArchetype)

kGameObject* aSorrelArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aSorrel>(record, error);
}
