#pragma once
// A level's object manager with the character services and a row of characters of one kind,
// shared by the character benchmarks: a DDF owner holding "Character" (of the given type
// name, over the tests' avatar DDF), the state-engine, body, attack and audio systems, one
// melee attack held in memory, a one-sphere body, a collision world with its sphere queries,
// and the characters made along the x axis. The systems are destroyed with the level.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace qvbench {

template <class Archetype, class Character>
struct AvatarBenchLevel {
  // typeName is the DDF's type name; the archetype registers as typeName + "Archetype".
  AvatarBenchLevel(const std::string& typeName, const std::string& machineXml, int count, float spacing) {
    Archetype::getFactory().reg(kToken((typeName + "Archetype").c_str()), &Archetype::instantiate);
    registerFactory_kGameObjectArchetype();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Avatar", avatartest::avatarDDF());
    owner.add("Character", "inherits Avatar;\noverride string typeName = \"" + typeName + "\";\n");
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    // The characters' attacks come from an attack file held in memory, as in the tests.
    attacktest::tMemoryAttackSystem* attacks = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem();
    attacks->add("BENCH.ADF", attacktest::file(attacktest::melee("<Attack name=\"swipe\"><Range value=\"2\"/>"
                                                                 "<Radius value=\"1\"/><Damage value=\"10\"/></Attack>")));
    aAttackSystem::set(attacks);
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    machine = statetest::loadDefinition(machineXml);
    kString error;
    bodytest::build(body, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.5"))), world, error);
    avatartest::TestAvatarArchetype::s_parts.machine = machine.definition.get();
    avatartest::TestAvatarArchetype::s_parts.body = &body;
    avatartest::TestAvatarArchetype::s_parts.melee =
        aAttackSystem::get()->loadMeleeAttackComponent(kTokenPath(kToken("BENCH.ADF")), error);
    avatartest::TestAvatarArchetype::s_parts.ranged =
        aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("BENCH.ADF")), error);
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    // Movement, contacts and attacks ask the level for its world and sphere queries.
    // The characters' audio lives in the world's sound component.
    if (kSoundSystem::get() == nullptr) ownSound = std::make_unique<soundtest::SoundRig>();
    soundtest::giveSoundComponent(world);
    queries.initialise(&world);
    level.world = &world;
    level.queries = &queries;
    level.manager = &manager;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    manager.loadArchetype(kToken("Character"));
    for (int i = 0; i < count; ++i) {
      kGameObject* object = manager.createGameObject(
          kToken("Character"), kTransform(kVectorF3(static_cast<float>(i) * spacing, 0.0f, 0.0f), kQuatF4(), 1.0f));
      if (object != nullptr) characters.push_back(static_cast<Character*>(object));
    }
  }
  ~AvatarBenchLevel() {
    manager.clear();
    aAudioSystem::destroy();
    aAttackSystem::destroy();
    aBodySystem::destroy();
    kStateEngineSystem::destroy();
  }
  AvatarBenchLevel(const AvatarBenchLevel&) = delete;
  AvatarBenchLevel& operator=(const AvatarBenchLevel&) = delete;

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  statetest::Loaded machine;
  std::unique_ptr<soundtest::SoundRig> ownSound;  // outlives the world's sound component
  colltest::tCollisionWorld world;
  kQuerySystem queries;
  aBodyComponentFoundation body;
  std::vector<Character*> characters;
};

}  // namespace qvbench
