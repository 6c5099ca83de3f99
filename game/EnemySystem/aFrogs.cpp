#include "game/EnemySystem/aFrogs.h"

#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"

const kFrameworkTypeInfo aFrogsArchetype::s_typeinfo = {"aFrogsArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aFrogs::s_typeinfo = {"aFrogs", &aEnemy::s_typeinfo};
const kToken aFrogs::SHOULD_WANDER_RANDOMLY("shouldWanderRandomly");

K_IMPLEMENT_REGISTER_FACTORY(aFrogsArchetype)

kGameObject* aFrogsArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aFrogs>(record, error);
}

bool aFrogs::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  const kToken& path = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("patrolPath"), error);
  if (!error.isEmpty()) return false;
  wanderRandomly = path.isEmpty();
  return true;
}

void aFrogs::doProcessResetMessage(bool partial) {
  // A full reset puts the machine's variables back to their defaults: the decision is kept
  // across it, or a revived or back-tracked wanderer would walk.
  bool wandering = false;
  const bool known = !partial && stateEngine != nullptr && stateEngine->getVariable(SHOULD_WANDER_RANDOMLY, wandering);
  aEnemy::doProcessResetMessage(partial);
  // Every activation of a living frog is a partial reset: the machine learns it there.
  if (partial) {
    setEngineVariable(SHOULD_WANDER_RANDOMLY, wanderRandomly);
  } else if (known) {
    setEngineVariable(SHOULD_WANDER_RANDOMLY, wandering);
  }
}
