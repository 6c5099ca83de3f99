#include "main/aSampleDoor.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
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
