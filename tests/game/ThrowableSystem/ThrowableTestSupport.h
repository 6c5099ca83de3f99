#pragma once
// The placed throwables, keys and locks under test: a level with a collision and animation
// world, sound and an event recorder over DDFs held in memory; a hero stand-in that carries
// throwables and keys and writes every call it gets, in order, into a log; the elements the
// kinds' records are given (fake props outside the world, real props and actors inside it).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PuzzleLockSystem/aPuzzleKey.h"
#include "game/PuzzleLockSystem/aPuzzleLock.h"
#include "game/PuzzleLockSystem/aiPuzzleKeyHolder.h"
#include "game/ThrowableSystem/aThrowableProp.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace throwtest {

typedef std::vector<std::string> tLog;

inline void expectAt(const kVectorF3& got, const kVectorF3& want, const char* what, float margin = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, margin) << what;
  EXPECT_NEAR(got.y, want.y, margin) << what;
  EXPECT_NEAR(got.z, want.z, margin) << what;
}
inline void expectQuat(const kQuatF4& got, const kQuatF4& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-5f) << what;
}

// The hero's stand-in: a throw handler with an attachment point the test moves and the
// object it holds, and a key holder; every call, and every message it is sent, is logged.
class CarryingHero : public kGameObject, public aiThrowableObjectHandler, public aiPuzzleKeyHolder {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name != nullptr ? name : "");
    if (handler && wanted == kToken("aiThrowableObjectHandler")) return aInterfaceThunk<aiThrowableObjectHandler>(*this);
    if (keyHolder && wanted == kToken("aiPuzzleKeyHolder")) return aInterfaceThunk<aiPuzzleKeyHolder>(*this);
    return kGameObject::getThunk(name);
  }
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    return kGameObject::initialise(record, archetype, error);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    log.push_back(name.str());
    return kGameObject::processMessage(name, args);
  }

  void beginThrowableObjectPickUp(aiThrowableObject& object) override {
    log.push_back("begin");
    held = &object;
  }
  void throwableHasForcedDrop(aiThrowableObject& object, bool flag) override {
    log.push_back(flag ? "forcedDrop(true)" : "forcedDrop(false)");
    if (held == &object) held = nullptr;
  }
  void setThrowableIgnoreListener(kABCCollisionListener* listener) override {
    log.push_back(listener != nullptr ? "ignore(listener)" : "ignore(null)");
    ignored = listener;
  }
  bool canPickUpThrowableObject(const aiThrowableObject&) const override { return canPickUp; }
  kVectorF3 getWorldSpaceAttachmentPoint() const override { return point; }
  aiThrowableObject* getCurrentHeldThrowableObject() const override { return held; }

  void pickUpPuzzleKey(aiPuzzleKey& key) override {
    log.push_back("pickUpKey");
    this->key = &key;
  }
  void onReleasePuzzleKey() override {
    log.push_back("releaseKey");
    key = nullptr;
  }
  bool getCurrentHeldPuzzleKeyType(kToken& type) const override {
    if (key == nullptr) return false;
    key->getKeyType(type);
    return true;
  }
  std::string heldKeyType() const {
    kToken type;
    return getCurrentHeldPuzzleKeyType(type) ? type.str() : "none";
  }
  tLog take() {
    tLog out;
    out.swap(log);
    return out;
  }

  bool handler = true;
  bool keyHolder = true;
  bool canPickUp = true;
  kVectorF3 point;
  aiThrowableObject* held = nullptr;
  aiPuzzleKey* key = nullptr;
  kABCCollisionListener* ignored = nullptr;
  tLog log;
};

// The ways a throwable that nobody carries reaches a pit, and where each brings it back, for one
// placed at (3, 4, 5): thrown from the hands (by `throwIt`), pushed off where it lay, or fallen
// after a checkpoint found it elsewhere.
struct tPitCase {
  const char* what;
  std::function<void()> before;
  kVectorF3 back;
};
inline std::vector<tPitCase> pitCases(kGameObject& object, const std::function<void()>& throwIt) {
  kGameObject* o = &object;
  return {{"thrown", [o, throwIt] {
             throwIt();
             o->setPosition(kVectorF3(0, 80, -30));
           },
           kVectorF3(3, 4, 5)},
          {"pushed off where it lay", [o] { o->setPosition(kVectorF3(-70, 0, -2)); }, kVectorF3(3, 4, 5)},
          {"past a checkpoint", [o] {
             o->setPosition(kVectorF3(1, 1, 0));
             o->levelProgressionHasAdvanced();
             o->setPosition(kVectorF3(90, 0, -10));
           },
           kVectorF3(1, 1, 0)}};
}

class CarryingHeroArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CarryingHeroArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<CarryingHero>(*this, record, error);
  }
};

// The throwable object's own items after the actionable and projectile ones.
inline std::string objectItems() {
  return "element propElement = null;\nstring propXMLFile = \"\";\n" + enemytest::throwableItems() +
         "bool isHeavy = false;\nfloat impactNotificationDelay = 0.0;\n";
}
inline std::string kindHead(const char* typeName) {
  return std::string("inherits Thing;\noverride string typeName = \"") + typeName +
         "\";\noverride float activationRadius = 1000.0;\noverride string[] objectMask = {\"Prop\"};\n";
}
// A kind's text with the lines of some items replaced, each by its new text (empty drops it).
inline std::string changed(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
  for (const auto& c : changes) {
    const size_t at = text.find(" " + c.first + " =");
    if (at == std::string::npos) continue;
    const size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t end = text.find('\n', at);
    text.replace(start, end - start + 1, c.second.empty() ? "" : c.second + "\n");
  }
  return text;
}
inline std::string smallPropKind() {
  return kindHead("aThrowablePropSmall") + objectItems() + proptest::propItemsWith({}) +
         "string animIdleThrown = \"idleThrown\";\nstring animHeld = \"held\";\nstring animThrow = \"throw\";\n";
}
inline std::string largePropKind() {
  return kindHead("aThrowablePropLarge") + objectItems() +
         proptest::propItemsWith({{"extents", "vector extents = (1, 2, 3);"}});
}
inline std::string keyKind(const char* typeName, const char* keyType, bool texture) {
  return kindHead(typeName) + "element propElement = null;\nstring propXMLFile = \"\";\n" +
         enemytest::throwableItems() + "string keyType = \"" + keyType + "\";\n" +
         (texture ? "string textureName = \"BrassSkin\";\n" : "");
}
inline const char* const kLockActionItems =
    "string actionHintText = \"\";\nvector actionBounds = (1, 1, 1);\nvector actionBoundsOffset = (0, 0, 0);\n"
    "string[] actionTriggersMask = {\"Player\"};\n";
inline std::string lockKind() {
  return kindHead("aPuzzleLock") + kLockActionItems + proptest::kAlphaItems +
         "string onUnlockSoundCueName = \"UNLOCK\";\nchild element[] lockedElements = {};\n"
         "child element[] unlockedElements = {};\nstring keyTypeNeeded = \"Brass\";\n"
         "string onUnlockEvent = \"AlcoveUnlocked\";\n";
}
inline std::string lockNeoKind() {
  return kindHead("aPuzzleLockNeo") + kLockActionItems + proptest::kAlphaItems +
         "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.25;\n"
         "string SOUND_lockedLoop = \"LOCKED_LOOP\";\nstring SOUND_unlockedStart = \"OPENED\";\n"
         "string SOUND_unlockedLoop = \"OPEN_LOOP\";\nchild element[] lockedElements = {};\n"
         "child element[] unlockedElements = {};\nstring keyTypeNeeded = \"Brass\";\n"
         "string onUnlockEvent = \"AlcoveUnlocked\";\n";
}

class ThrowableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aThrowablePropLargeArchetype();
    registerFactory_aThrowablePropSmallArchetype();
    registerFactory_aPuzzleKeyArchetype();
    registerFactory_aPuzzleKeyNeoArchetype();
    registerFactory_aPuzzleLockArchetype();
    registerFactory_aPuzzleLockNeoArchetype();
    CarryingHeroArchetype::getFactory().reg(kToken("CarryingHeroArchetype"), &CarryingHeroArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"CarryingHero\";\n"
                      "override string[] objectMask = {\"Player\"};\noverride float activationRadius = 1000.0;\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    kWorldComponent& animated = *world.getWorldComponent<kWorldAnimatedSystem>();
    // The world owns its elements and deletes them with itself.
    realProp = new (kMemorySystem::whatHeap(&animated)) kPropElement(animated);
    realActor = new (kMemorySystem::whatHeap(&animated)) kActorElement(animated);
    box = world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u);
    events.listen(level.events, {"AlcoveUnlocked"});
    kString error;
    manager.initialise1(records, level, error);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
  }

  // Sets an item of the kind's archetype record before its first object is made.
  void give(const char* kind, const char* item, const kDDFVariant& value) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(kind), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    auto& items = const_cast<kDDFRecord::tItemsMap&>(record->getDDFRecord()->getItems());
    auto* found = items.find(kToken(item));
    ASSERT_NE(found, items.end()) << item;
    found->data().Variant = value;
  }
  void kind(const char* name, const std::string& text, kElement* element) {
    owner.add(name, text.c_str());
    if (element != nullptr) give(name, "propElement", kDDFVariant(element));
  }
  // One collision box: the pieces of a lock.
  ktArray<kChildElement> pieces() {
    ktArray<kChildElement> out;
    out.add(kChildElement(box, objtest::at(0.0f)));
    return out;
  }

  typedef std::map<std::string, kDDFVariant> tValues;
  // Places an object of the kind with instance values; null with lastError on failure.
  template <class T>
  T* make(const char* archetype, const char* name, const kTransform& where = objtest::at(0.0f),
          const tValues& values = {}) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    lastError = errors.str();
    if (record == nullptr) return nullptr;
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, where, kToken(name), ++m_ids);
    for (const auto& v : values) placed->getInstanceValues().insert(kToken(v.first.c_str()), v.second);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    lastError = errors.str();
    for (const std::string& prefix : {std::string("Game object ") + name + " of archetype " + archetype + ": ",
                                      std::string("Archetype ") + archetype + ": "})
      if (lastError.rfind(prefix, 0) == 0) lastError = lastError.substr(prefix.size());
    if (!lastError.empty() && lastError.back() == '\n') lastError.pop_back();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    T* made = dynamic_cast<T*>(manager.getGameObject(kToken(name)));
    if (made != nullptr) events.objectNames[made->getID()] = name;
    return made;
  }
  CarryingHero* hero(const char* name = "hero", const kTransform& where = objtest::at(0.0f, 5.0f)) {
    return make<CarryingHero>("Hero", name, where);
  }
  // Destroyed objects go: every object ticks once, for no time.
  void flush() {
    ktArray<kVectorF3> viewers;
    viewers.add(kVectorF3());
    manager.update(0.0f, viewers, nullptr);
  }
  bool alive(const char* name) {
    kGameObject* object = manager.getGameObject(kToken(name));
    return object != nullptr && !object->isDestroyed();
  }
  u32 properties(kInstance& instance) {
    world.flushSceneDatabase();
    return static_cast<u32>(instance.getPropertyMask());
  }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  levelzonetest::SpyLevel level;
  levelzonetest::EventRecorder events;
  proptest::FakePropElement fakeProps;  // outlives the objects, which the manager destroys
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  proptest::PropWorld world;
  kPropElement* realProp = nullptr;
  kActorElement* realActor = nullptr;
  kCollisionBox* box = nullptr;
  std::string lastError;
  int m_ids = 0;
};

}  // namespace throwtest
