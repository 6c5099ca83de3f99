#include "main/aSampleLevelEvents.h"

#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/kiEventCallback.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/SwitchSystem/aActionableSwitch.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"
#include "platform/wpad/wpad.h"

const kToken aSampleLevelEventsArchetype::DDFVALUE_EVENTS("events");
const kToken aSampleLevelEventsArchetype::DDFVALUE_MESSAGES("messages");
const kToken aSampleLevelEventsArchetype::DDFVALUE_POSITIONS("positions");
const kToken aSampleLevelEventsArchetype::DDFVALUE_REACHES("reaches");
const kToken aSampleLevelEventsArchetype::DDFVALUE_BROADCASTS("broadcasts");
const kToken aSampleLevelEventsArchetype::DDFVALUE_BROADCASTERS("broadcasters");

K_IMPLEMENT_REGISTER_FACTORY(aSampleLevelEventsArchetype)

// ---- the printed forms -------------------------------------------------------------------------

kString aSampleLevelEventsText::object(s32 id, const kGameObjectManager* objects) {
  if (id < 0) return kString("the level");
  const kGameObject* found = objects != nullptr ? objects->getGameObject(id) : nullptr;
  if (found == nullptr || found->getName().isEmpty()) return kString::format("object %d", static_cast<int>(id));
  return kString::format("object %d (%s)", static_cast<int>(id), found->getName().str());
}

kString aSampleLevelEventsText::arguments(const kMessageVariantArray& args) {
  kString text;
  for (s32 i = 0; i < args.getCount(); ++i) {
    const kMessageVariant& value = args[i];
    if (i > 0) text += ", ";
    if (value.isType<s32>()) {
      text += kString::format("long %d", static_cast<int>(value.get<s32>()));
    } else if (value.isType<float>()) {
      // Adding 0 prints a negative zero as 0.
      text += kString::format("float %g", static_cast<double>(value.get<float>() + 0.0f));
    } else if (value.isType<bool>()) {
      text += value.get<bool>() ? "true" : "false";
    } else if (value.isType<kToken>()) {
      text += kString::format("'%s'", value.get<kToken>().str());
    } else if (value.isType<kVectorF3>()) {
      const kVectorF3& v = value.get<kVectorF3>();
      text += kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(v.x + 0.0f), static_cast<double>(v.y + 0.0f),
                              static_cast<double>(v.z + 0.0f));
    } else if (value.isType<kGameObject*>()) {
      const kGameObject* held = value.get<kGameObject*>();
      if (held == nullptr)
        text += "no object";
      else if (held->getName().isEmpty())
        text += kString::format("object %d", static_cast<int>(held->getID()));
      else
        text += kString::format("object %d (%s)", static_cast<int>(held->getID()), held->getName().str());
    } else {
      text += "?";
    }
  }
  return text;
}

bool aSampleLevelEventsText::matches(const ktArray<kToken>& names, const kToken& name) {
  if (name.isEmpty()) return false;
  const kString text(name.str());
  for (s32 i = 0; i < names.getCount(); ++i) {
    const kString entry(names[i].str());
    if (entry.isEmpty()) continue;
    if (entry[entry.length() - 1] == '*') {
      const s32 stem = entry.length() - 1;
      if (text.length() >= stem && text.substr(0, stem) == entry.substr(0, stem)) return true;
    } else if (names[i] == name) {
      return true;
    }
  }
  return false;
}

kString aSampleLevelEventsText::effect(const kGameObject& effect, bool made) {
  const kGameObjectArchetype* archetype = effect.getArchetype();
  const char* name = archetype != nullptr ? archetype->getArchetypeName().str() : "?";
  const kVectorF3 at = effect.getPosition();
  kString text = kString::format("%s %s at (%.2f, %.2f, %.2f)", name, made ? "made" : "gone",
                                 static_cast<double>(at.x + 0.0f), static_cast<double>(at.y + 0.0f),
                                 static_cast<double>(at.z + 0.0f));
  if (!made) return text;
  // Its forward axis shows which way it was turned.
  const kVectorF3 forward = effect.getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  text += kString::format(" facing (%.2f, %.2f, %.2f)", static_cast<double>(forward.x + 0.0f),
                          static_cast<double>(forward.y + 0.0f), static_cast<double>(forward.z + 0.0f));
  return text;
}

// ---- the level's messages ---------------------------------------------------------------------

namespace {
// A level keeps its message listeners for its life and cannot drop one, while the printers may
// go first: the level is given this relay, which outlives every level, and the relay hands
// each message to the printers alive. Whether a level has the relay already is asked by a
// message of its own, as a later level may sit at an earlier one's address.
class aSampleLevelEventsRelay : public kiMessageHandler {
 public:
  static const kToken PROBE;

  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    if (name == PROBE) {
      heard = true;
      return false;
    }
    // A printer told may not add or remove printers; the count is read each turn all the same.
    for (s32 i = 0; i < printers.getCount(); ++i) printers[i]->onLevelMessage(name, args);
    return false;
  }

  void join(kGameLevel& level, const aSampleLevelEvents& printer) {
    for (s32 i = 0; i < printers.getCount(); ++i)
      if (printers[i] == &printer) return;
    printers.add(&printer);
    heard = false;
    level.broadcastLevelMessage(PROBE, kMessageVariantArray());
    if (!heard) level.registerLevelEventListener(*this);
  }

  void leave(const aSampleLevelEvents& printer) {
    for (s32 i = printers.getCount() - 1; i >= 0; --i)
      if (printers[i] == &printer) printers.removeAt(i);
  }

 private:
  ktArray<const aSampleLevelEvents*> printers;
  bool heard = false;
};

const kToken aSampleLevelEventsRelay::PROBE("sampleLevelEvents_probe");

aSampleLevelEventsRelay& sampleLevelEventsRelay() {
  static aSampleLevelEventsRelay s_relay;
  return s_relay;
}

// The object managers' side: a manager keeps its systems for its life, so the printers reach
// it through this relay too, which tells each printer alive of the effects made and gone and
// of each tick of its own manager.
class aSampleObjectsRelay : public kiGameObjectSystem {
 public:
  void tick(float frameTime) override {
    for (s32 i = 0; i < printers.getCount(); ++i) printers[i]->onObjectsTicked(frameTime);
  }
  void onGameObjectCreate(kGameObject& object) override { tell(object, true); }
  void onGameObjectDestroy(kGameObject& object) override { tell(object, false); }
  kObjectMask getObjectsOfInterest() const override { return kObjectMask::getMaskFromToken(EFFECT_MASK); }

  void join(kGameObjectManager& manager, aSampleLevelEvents& printer) {
    for (s32 i = 0; i < printers.getCount(); ++i)
      if (printers[i] == &printer) return;
    printers.add(&printer);
    // A manager adds a system once.
    manager.registerGameObjectSystem(*this);
  }
  void leave(const aSampleLevelEvents& printer) {
    for (s32 i = printers.getCount() - 1; i >= 0; --i)
      if (printers[i] == &printer) printers.removeAt(i);
  }

 private:
  static const kToken EFFECT_MASK;

  void tell(const kGameObject& object, bool made) const {
    for (s32 i = 0; i < printers.getCount(); ++i)
      if (printers[i]->getGameObjectManager() == object.getGameObjectManager()) printers[i]->onEffect(object, made);
  }

  ktArray<aSampleLevelEvents*> printers;
};

const kToken aSampleObjectsRelay::EFFECT_MASK("Effect");

aSampleObjectsRelay& sampleObjectsRelay() {
  static aSampleObjectsRelay s_relay;
  return s_relay;
}
}  // namespace

// ---- the kind ------------------------------------------------------------------------------------

bool aSampleLevelEventsArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_events = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_EVENTS, error);
  if (!error.isEmpty()) return false;
  m_messages = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_MESSAGES, error);
  if (!error.isEmpty()) return false;
  m_positions = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_POSITIONS, error);
  if (!error.isEmpty()) return false;
  m_reaches = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_REACHES, error);
  if (!error.isEmpty()) return false;
  m_broadcasters = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_BROADCASTERS, error);
  if (!error.isEmpty()) return false;
  m_broadcasts = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_BROADCASTS, error);
  return error.isEmpty();
}

kGameObject* aSampleLevelEventsArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return aSampleInstantiate<aSampleLevelEvents>(*this, record, error);
}

// ---- the printer ---------------------------------------------------------------------------------

aSampleLevelEvents::~aSampleLevelEvents() {
  sampleLevelEventsRelay().leave(*this);
  sampleObjectsRelay().leave(*this);
}

const aSampleLevelEventsArchetype* aSampleLevelEvents::kind() const {
  return static_cast<const aSampleLevelEventsArchetype*>(getArchetype());
}

double aSampleLevelEvents::clock() const {
  kGameLevel* level = dynamic_cast<kGameLevel*>(getGameLevel());
  return level != nullptr ? static_cast<double>(level->getQuerySystem().getClock()) : 0.0;
}

void aSampleLevelEvents::listen() {
  const aSampleLevelEventsArchetype* archetype = kind();
  if (archetype == nullptr) return;
  for (const kToken& name : archetype->getEvents()) {
    listenForEvent(name, eEventStatusStart, ktMessageFunc(*this, &aSampleLevelEvents::event_heard));
    listenForEvent(name, eEventStatusEnd, ktMessageFunc(*this, &aSampleLevelEvents::event_heard));
  }
}

void aSampleLevelEvents::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  if (!error.isEmpty()) return;
  // Listening from the start: the printer hears what happens far from it too.
  listen();
  const aSampleLevelEventsArchetype* archetype = kind();
  kGameLevel* level = dynamic_cast<kGameLevel*>(getGameLevel());
  if (level != nullptr && archetype != nullptr && !archetype->getMessages().isEmpty())
    sampleLevelEventsRelay().join(*level, *this);
  if (kGameObjectManager* objects = getGameObjectManager()) sampleObjectsRelay().join(*objects, *this);
}

void aSampleLevelEvents::onActivate() {
  kGameObject::onActivate();
  // A deactivation may have cleared the listening; listening again adds nothing twice.
  listen();
}

void aSampleLevelEvents::onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change,
                                             s32 runningCount, const kMessageVariantArray& args) {
  const kGameObjectManager* objects = getGameObjectManager();
  const kString arguments = aSampleLevelEventsText::arguments(args);
  OSReport("events: %s %s by %s at %.2f s, %d running%s%s\n", name.str(),
           change == eEventStatusStart ? "started" : "ended", aSampleLevelEventsText::object(instigatorId, objects).str(),
           clock(), static_cast<int>(runningCount), arguments.isEmpty() ? "" : ": ", arguments.str());
}

void aSampleLevelEvents::onLevelMessage(const kToken& name, const kMessageVariantArray& args) const {
  const aSampleLevelEventsArchetype* archetype = kind();
  if (archetype == nullptr || !aSampleLevelEventsText::matches(archetype->getMessages(), name)) return;
  OSReport("events: message %s(%s) at %.2f s\n", name.str(),
           aSampleLevelEventsText::arguments(args).str(), clock());
}

void aSampleLevelEvents::onEffect(const kGameObject& effect, bool made) const {
  OSReport("effects: %s, %.2f s\n", aSampleLevelEventsText::effect(effect, made).str(), clock());
}

void aSampleLevelEvents::onObjectsTicked(float frameTime) {
  for (s32 remote = 0; remote < 2; ++remote) {
    const bool on = WPADHostIsMotorOn(remote) != FALSE;
    if (on == m_motorOn[remote]) continue;
    m_motorOn[remote] = on;
    OSReport("rumble: remote %d motor %s, %.2f s\n", static_cast<int>(remote), on ? "on" : "off", clock());
  }
  reportReaches();
  listenToBroadcasters();
  const aSampleLevelEventsArchetype* archetype = kind();
  if (archetype == nullptr || archetype->getPositions().isEmpty()) return;
  m_sincePositions += frameTime;
  if (m_sincePositions < 1.0f) return;
  m_sincePositions -= 1.0f;
  const kGameObjectManager* objects = getGameObjectManager();
  for (const kToken& name : archetype->getPositions()) {
    const kGameObject* found = objects != nullptr ? objects->getGameObject(name) : nullptr;
    kToken* seen = m_positionsSeen.find(name);
    if (found == nullptr) {
      // A name this level never had is none of its business; one it had goes once.
      if (seen == m_positionsSeen.end()) continue;
      m_positionsSeen.remove(seen);
      OSReport("positions: %s gone, %.2f s\n", name.str(), clock());
      continue;
    }
    if (seen == m_positionsSeen.end()) m_positionsSeen.add(name);
    const kVectorF3 at = found->getPosition();
    OSReport("positions: %s at (%.2f, %.2f, %.2f), %.2f s\n", name.str(), static_cast<double>(at.x + 0.0f),
             static_cast<double>(at.y + 0.0f), static_cast<double>(at.z + 0.0f), clock());
  }
}

namespace {
// The action reach of an actionable switch of either kind, or null.
const aActionableComponent* sampleSwitchReach(kGameObject* object) {
  if (auto* plain = dynamic_cast<aActionableSwitch*>(object)) return &plain->getActionable();
  if (auto* neo = dynamic_cast<aActionableSwitchNeo*>(object)) return &neo->getActionable();
  return nullptr;
}
}  // namespace

void aSampleLevelEvents::reportReaches() {
  const aSampleLevelEventsArchetype* archetype = kind();
  kGameObjectManager* objects = getGameObjectManager();
  if (archetype == nullptr || objects == nullptr || archetype->getReaches().isEmpty()) return;
  if (m_reaches.getCount() != archetype->getReaches().getCount()) {
    m_reaches.clear();
    for (const kToken& name : archetype->getReaches()) m_reaches.add(tReach{name, ktArray<s32>()});
  }
  static const kObjectMask playerMask = kObjectMask::registerObjectType(kToken("Player"));
  ktArray<kGameObject*> players;
  objects->getActiveGameObjects(players, playerMask, kObjectMask());
  for (tReach& watch : m_reaches) {
    kGameObject* object = objects->getGameObject(watch.name);
    const aActionableComponent* reach = sampleSwitchReach(object);
    if (reach == nullptr) {
      watch.players.clear();  // gone, or not such a switch: nothing to tell
      continue;
    }
    for (kGameObject* player : players) {
      const bool inside = reach->isInReach(*player);
      s32* listed = watch.players.find(player->getID());
      if (inside == (listed != watch.players.end())) continue;
      if (inside)
        watch.players.add(player->getID());
      else
        watch.players.remove(listed);
      OSReport("events: %s %s the reach of %s at %.2f s\n", player->getName().str(), inside ? "comes within" : "leaves",
               aSampleLevelEventsText::object(object->getID(), objects).str(), clock());
    }
  }
}

// ---- the broadcasts --------------------------------------------------------------------------

namespace {
// What a watched object's broadcast hands its printer: the object's and the broadcast's names.
class aSampleBroadcastHeard : public kiEventCallback {
 public:
  aSampleBroadcastHeard(const kToken& object, const kToken& name) : m_object(object), m_name(name) {}
  bool call(kGameObject& listener, const kMessageVariantArray& args) override {
    if (const auto* printer = dynamic_cast<const aSampleLevelEvents*>(&listener)) printer->onBroadcast(m_object, m_name, args);
    return true;
  }
  // The first copy is made from one on the stack, which no heap holds.
  kiEventCallback* clone() const override {
    return new (kMemorySystem::getDefaultHeap()) aSampleBroadcastHeard(m_object, m_name);
  }

 private:
  kToken m_object;
  kToken m_name;
};
}  // namespace

void aSampleLevelEvents::listenToBroadcasters() {
  const aSampleLevelEventsArchetype* archetype = kind();
  kGameObjectManager* objects = getGameObjectManager();
  if (archetype == nullptr || objects == nullptr) return;
  for (const kToken& name : archetype->getBroadcasters()) {
    kGameObject* object = objects->getGameObject(name);
    if (object == nullptr || object->isDestroyed() || m_heardBroadcasters.find(object->getID()) != m_heardBroadcasters.end())
      continue;
    m_heardBroadcasters.add(object->getID());
    for (const kToken& broadcast : archetype->getBroadcasts())
      object->registerEventCallback(aSampleBroadcastHeard(name, broadcast), *this, broadcast, kMessageVariantArray(), true);
  }
}

void aSampleLevelEvents::onBroadcast(const kToken& object, const kToken& name, const kMessageVariantArray& args) const {
  OSReport("events: %s broadcasts %s(%s) at %.2f s\n", object.str(), name.str(),
           aSampleLevelEventsText::arguments(args).str(), clock());
}
