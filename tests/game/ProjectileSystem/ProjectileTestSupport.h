#pragma once
// Shared pieces of the projectile tests: a projectile kind whose model is a bare animated
// instance, target objects that record the messages they get, and a fixture that runs them
// in a level's object manager over a world with collision.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/NPCSystem/aiNPC.h"
#include "game/ProjectileSystem/aProjectileBase.h"
#include "game/ProjectileSystem/aiDeflectileOwner.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"

namespace projtest {

// The bit of an object category.
inline u32 bitOf(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }

// A message argument as text; vectors as (x,y,z).
inline std::string argText(const kMessageVariant& v) {
  if (v.isType<kVectorF3>()) {
    const kVectorF3& p = v.get<kVectorF3>();
    char text[96];
    // Adding zero turns a negative zero into zero.
    std::snprintf(text, sizeof text, "(%g,%g,%g)", static_cast<double>(p.x) + 0.0, static_cast<double>(p.y) + 0.0,
                  static_cast<double>(p.z) + 0.0);
    return text;
  }
  return statetest::argumentText(v);
}

// The animated instances of the test projectiles outlive them (the projectiles' components
// stop listening to them as they go).
struct tInstanceDeleter {
  void operator()(kAnimatedInstance* instance) const { delete instance; }
};
inline std::vector<std::unique_ptr<kAnimatedInstance, tInstanceDeleter>>& instances() {
  static std::vector<std::unique_ptr<kAnimatedInstance, tInstanceDeleter>> all;
  return all;
}
inline worldtest::tPlainElement& plainElement() {
  static worldtest::tPlainElement element;
  return element;
}

class TestProjectile : public aProjectileBase {
 public:
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) override {
    if (!aProjectileBase::initialise(record, archetype, error)) return false;
    instance = new (kMemorySystem::getDefaultHeap()) kAnimatedInstance(plainElement(), getTransform(), 1.0f, 0u);
    instances().emplace_back(instance);
    return projectileComponent.initialise(*this, record, getProjectileArchetype()->getProjectileFoundationComponent(),
                                          *instance, error);
  }
  void onProjectileImpact(const kCollisionInstance& hit, const kVectorF3& point, const kVectorF3&) override {
    impacts.push_back(point);
    (void)hit;
  }
  void onProjectileLand(const kVectorF3& point, const kVectorF3& normal) override {
    ++landings;
    aProjectileBase::onProjectileLand(point, normal);
  }
  kAnimatedInstance* instance = nullptr;
  std::vector<kVectorF3> impacts;
  int landings = 0;
};

class TestProjectileArchetype : public aProjectileBaseArchetype {
  K_DECLARE_FACTORY(TestProjectileArchetype, aProjectileBaseArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    lastError = "";
    kGameObject* made = makeProjectile<TestProjectile>(record, error);
    lastError = error.str();
    lastMade = static_cast<TestProjectile*>(made);
    return made;
  }
  static inline std::string lastError;
  static inline TestProjectile* lastMade = nullptr;
};

// A target: records the messages it receives; optionally an NPC that dies on a hit, or an
// owner that takes deflected projectiles back.
class Target : public objtest::TestThing, public aiNPC, public aiDeflectileOwner, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    const std::string n = name != nullptr ? name : "";
    if (n == "aiNPC" && npc) return aProjectileBase::interfaceOffsetOf<aiNPC>(this);
    if (n == "aiDeflectileOwner" && deflectileOwner) return aProjectileBase::interfaceOffsetOf<aiDeflectileOwner>(this);
    return objtest::TestThing::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < args.getCount(); ++i) text += (i > 0 ? "," : "") + argText(args[i]);
    messages.push_back(text + ")");
    if (name == kToken("message_hit") && npc) dead = dead || diesOnHit;
    return objtest::TestThing::processMessage(name, args);
  }
  bool isEnemyDead() const override { return dead; }
  bool isValidDeflectileHomingTarget() const override { return validTarget; }
  kVectorF3 getDeflectileHomingTarget() const override { return homingPoint; }

  std::vector<std::string> messages;
  bool npc = false;
  bool dead = false;
  bool diesOnHit = false;
  bool deflectileOwner = false;
  bool validTarget = true;
  kVectorF3 homingPoint;
};

class TargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = objtest::makeInitialised<Target>(*this, record, error);
    lastMade = static_cast<Target*>(made);
    return made;
  }
  static inline Target* lastMade = nullptr;
};

// Every item a projectile archetype and object read; the flight is straight and endless.
inline std::string projectileDDF() {
  return "inherits Thing;\n"
         "override string typeName = \"TestProjectile\";\n"
         "override string[] objectMask = {\"Projectile\"};\n"
         "override float activationRadius = 1000.0;\n"
         "string[] collidesWithWorldMask = {\"Wall\", \"Floor\"};\n"
         "string[] defaultCollidesWithAvatarMask = {\"Avatar\"};\n"
         "string[] noLandingMask = {};\n"
         "string[] damageType = {\"Fire\"};\n"
         "float radius = 0.5;\n"
         "string collisionEffect = \"\";\n"
         "string flashEffect = \"\";\n"
         "string trailEffect = \"\";\n"
         "string trailNode = \"\";\n"
         "float trailFrequency = 0.0;\n"
         "float damage = 3.0;\n"
         "float proceduralKnockBackDurationFactor = 0.0;\n"
         "float proceduralKnockBackSpeedScale = 0.0;\n"
         "float life = 0.0;\n"
         "float gravity = 0.0;\n"
         "float bounce = 0.0;\n"
         "float wallContactOffset = 0.25;\n"
         "string[] passThroughMask = {};\n"
         "bool activatesOnTimeout = false;\n"
         "bool playsCollisionEffectOnSolids = false;\n"
         "bool dieAtEndOfAnimation = false;\n"
         "bool checkForContactTags = false;\n"
         "bool destroyOnNonSolidCollision = false;\n"
         "bool onlySpawnContactEffectOnDestroy = false;\n"
         "string soundCueNameBounce = \"\";\n"
         "string soundCueNameFire = \"\";\n"
         "vector direction = (0, -2, 0);\n"
         "float speed = 10.0;\n"
         "bool isAttached = false;\n"
         "float onLandRadius = 0.0;\n"
         "bool canCollideWithOwnerWhenLanded = false;\n"
         "bool deflectable = false;\n"
         "float deflectedLife = 4.0;\n"
         "float deflectedDamage = 7.0;\n"
         "string deflectedEffect = \"\";\n"
         "string[] deflectedAvatarCollisionMask = {\"Enemy\"};\n"
         "string[] deflectedImmuneCollisionMask = {\"Hero\"};\n"
         "string[] deflectedDamageMask = {\"Reflected\"};\n"
         "string[] deflectorTargetMask = {\"Hero\"};\n"
         "string[] animationNames = {\"fly\", \"\", \"spin\", \"fly\"};\n"
         "bool useWarningAnimation = false;\n";
}

inline std::string targetDDF(const char* mask) {
  return std::string("inherits Thing;\noverride string typeName = \"Target\";\noverride string[] objectMask = {\"") +
         mask + "\"};\noverride float activationRadius = 1000.0;\n";
}

class ProjectileFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    kSystem::srand(1);
    objtest::ObjectFixture::SetUp();
    // A projectile that names a sound makes its audio in the world's sound component.
    if (kSoundSystem::get() == nullptr) ownSound = std::make_unique<soundtest::SoundRig>();
    soundtest::giveSoundComponent(world);
    level.world = &world;
    TestProjectileArchetype::getFactory().reg(kToken("TestProjectileArchetype"), &TestProjectileArchetype::instantiate);
    TargetArchetype::getFactory().reg(kToken("TargetArchetype"), &TargetArchetype::instantiate);
    owner.add("Bolt", projectileDDF());
    owner.add("Hero", targetDDF("Hero"));
    owner.add("Enemy", targetDDF("Avatar"));
    owner.add("Flash", targetDDF("Effect"));
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    instances().clear();
    aAudioSystem::destroy();
  }

  // Places the named targets and starts the level.
  void begin(const std::vector<std::pair<const char*, kTransform>>& placed = {},
             const std::vector<const char*>& kinds = {}) {
    std::vector<kGameObjectRecord*> records;
    for (size_t i = 0; i < placed.size(); ++i)
      records.push_back(place(i < kinds.size() ? kinds[i] : "Enemy", placed[i].first, nextId++, placed[i].second));
    load(records);
    // Spawned kinds are loaded as the spawners' prerequisites would be.
    manager.loadArchetype(kToken("Flash"));
    activate();
  }
  void activate() { update({kVectorF3(0.0f, 0.0f, 0.0f)}); }
  Target* target(const char* name) { return static_cast<Target*>(manager.getGameObject(kToken(name))); }

  // A projectile of the kind, created as spawners do (not yet fired).
  TestProjectile* spawn(const char* kind = "Bolt", const kTransform& transform = objtest::at(0.0f)) {
    manager.loadArchetype(kToken(kind));
    return static_cast<TestProjectile*>(manager.createGameObject(kToken(kind), transform));
  }
  // One manager pass of dt seconds (the projectiles tick once).
  void step(float dt = 0.1f) { update({kVectorF3(0.0f, 0.0f, 0.0f)}, dt); }

  // The arguments of the running instances of a level event, latest first.
  std::vector<std::string> events(const char* name) const {
    std::vector<std::string> out;
    const kEventManager::tInstanceList* list = level.events.getEventInstances(kToken(name));
    for (s32 i = 0; list != nullptr && i < list->getCount(); ++i) {
      std::string text = std::to_string((*list)[i].instigatorId) + ":";
      for (s32 j = 0; j < (*list)[i].args.getCount(); ++j)
        text += (j > 0 ? "," : "") + argText((*list)[i].args[j]);
      out.push_back(text);
    }
    return out;
  }

  std::unique_ptr<soundtest::SoundRig> ownSound;  // outlives the world's sound component
  colltest::tCollisionWorld world;
  s32 nextId = 1;
};

}  // namespace projtest
