#include "main/aSampleDoor.h"

#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/PropSystem/aDoor.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSampleDoor::s_typeinfo = {"aSampleDoor", &kGameObject::s_typeinfo};
const kToken aSampleDoor::DDFVALUE_OPEN("open");
const kToken aSampleDoor::EVENT_OPEN("doorOpen");

K_IMPLEMENT_REGISTER_FACTORY(aSampleDoorArchetype)

namespace {
kEventManager* aSampleDoorEvents(const aSampleDoor& door) {
  kiGameLevel* level = door.getGameLevel();
  return level != nullptr ? level->getEventManager() : nullptr;
}
}  // namespace

bool aSampleDoor::readItems(const kGameObjectRecord& record, kString& error) {
  m_open = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_OPEN, error);
  return error.isEmpty();
}

void aSampleDoor::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kEventManager* events = aSampleDoorEvents(*this);
  if (m_open && events != nullptr) events->startEvent(getID(), EVENT_OPEN, kMessageVariantArray());
}

void aSampleDoor::onActivate() {
  kGameObject::onActivate();
  registerMessage(kToken("open"), ktMessageFunc(*this, &aSampleDoor::open));
  registerMessage(kToken("close"), ktMessageFunc(*this, &aSampleDoor::close));
}

void aSampleDoor::open() {
  if (m_open) return;
  m_open = true;
  OSReport("door %s: opens\n", getName().str());
  if (kEventManager* events = aSampleDoorEvents(*this)) events->startEvent(getID(), EVENT_OPEN, kMessageVariantArray());
}

void aSampleDoor::close() {
  if (!m_open) return;
  m_open = false;
  OSReport("door %s: closes\n", getName().str());
  if (kEventManager* events = aSampleDoorEvents(*this)) events->endEvent(getID(), EVENT_OPEN);
}

kGameObject* aSampleDoorArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aSampleDoor* door = aSampleInstantiate<aSampleDoor>(*this, record, error);
  if (door != nullptr && !door->readItems(record, error)) {
    door->del();
    return nullptr;
  }
  return door;
}

namespace {
struct tSampleDoorWatch {
  s32 id;
  kToken state;
  s32 alphaState;
};
// By id, so that a door destroyed meanwhile is simply not found.
struct tSampleDoors {
  kGameLevel* level = nullptr;
  ktArray<tSampleDoorWatch> doors;
};
tSampleDoors g_sampleDoors;

kToken sampleDoorState(const aDoor& door) {
  const kStateEngine* machine = door.getStateEngine();
  const kStateEngineWorkingData* data = machine != nullptr ? machine->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  return state != nullptr ? state->getName() : kToken();
}

aDoor* sampleDoorById(kGameLevel& level, s32 id) {
  kGameObjectManager* objects = level.getGameObjectManager();
  kGameObject* object = objects != nullptr ? objects->getGameObject(id) : nullptr;
  return object != nullptr && object->typeinfo().isKindOf(aDoor::s_typeinfo) ? static_cast<aDoor*>(object) : nullptr;
}
}  // namespace

void sampleDoorsLevelStarted(kGameLevel& level) {
  tSampleDoors& s = g_sampleDoors;
  s.level = &level;
  s.doors.setCount(0);
  kGameObjectManager* objects = level.getGameObjectManager();
  const s32 registered = objects != nullptr ? objects->getRegisteredCount() : 0;
  // Placed objects carry their record's id; the walk ends once every registered one was seen.
  for (s32 id = 0, seen = 0; objects != nullptr && seen < registered && id < 100000; ++id) {
    kGameObject* object = objects->getGameObject(id);
    if (object == nullptr) continue;
    ++seen;
    if (!object->typeinfo().isKindOf(aDoor::s_typeinfo)) continue;
    aDoor& door = *static_cast<aDoor*>(object);
    OSReport("door %s: %s by default, toggled while %s runs\n", door.getName().str(),
             door.isRestADefault() ? "closed" : "open", door.getToggleEvent().str());
    s.doors.add(tSampleDoorWatch{id, kToken(), -1});
  }
  sampleDoorsLevelTicked(level);
}

void sampleDoorsLevelTicked(kGameLevel& level) {
  tSampleDoors& s = g_sampleDoors;
  if (s.level != &level) return;
  for (s32 i = 0; i < s.doors.getCount(); ++i) {
    tSampleDoorWatch& watch = s.doors[i];
    aDoor* door = sampleDoorById(level, watch.id);
    if (door == nullptr) continue;
    const kToken state = sampleDoorState(*door);
    if (!state.isEmpty() && state != watch.state) {
      if (watch.state.isEmpty())
        OSReport("door %s: state %s\n", door->getName().str(), state.str());
      else
        OSReport("door %s: state %s -> %s\n", door->getName().str(), watch.state.str(), state.str());
      watch.state = state;
    }
    const aAlphaPropComponent& alpha = door->getChildElements().getAlphaPropComponent();
    const s32 alphaState = static_cast<s32>(alpha.getState());
    if (alphaState != watch.alphaState) {
      static const char* const kFades[] = {"fading out", "faded out", "fading in", "opaque"};
      if (watch.alphaState >= 0 && alphaState >= 0 && alphaState < 4)
        OSReport("door %s: %s\n", door->getName().str(), kFades[alphaState]);
      watch.alphaState = alphaState;
    }
  }
}

void sampleDoorsLevelUnloading(kGameLevel& level) {
  tSampleDoors& s = g_sampleDoors;
  if (s.level != &level) return;
  s.level = nullptr;
  s.doors.setCount(0);
}
