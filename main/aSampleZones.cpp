#include "main/aSampleZones.h"

#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "game/MiscZoneSystem/aEventZone.h"
#include "game/MiscZoneSystem/aFMVZone.h"
#include "game/MiscZoneSystem/aLevelCompleteZone.h"
#include "platform/os/os.h"

namespace {

kString sampleZoneArgumentsText(const kMessageVariantArray& arguments) {
  kString text;
  for (s32 i = 0; i < arguments.getCount(); ++i) {
    const kMessageVariant& value = arguments[i];
    if (i > 0) text += ", ";
    if (value.isType<s32>())
      text += kString::format("long %d", static_cast<int>(value.get<s32>()));
    else if (value.isType<float>())
      text += kString::format("float %g", static_cast<double>(value.get<float>()));
    else if (value.isType<bool>())
      text += value.get<bool>() ? "true" : "false";
    else if (value.isType<kToken>())
      text += kString::format("'%s'", value.get<kToken>().str());
    else
      text += "?";
  }
  return text;
}

// Prints every start and end of the zones' events and every level message.
class SampleZoneReport : public kiEventListener, public kiMessageHandler {
 public:
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 running,
                           const kMessageVariantArray& args) override {
    const double clock = level != nullptr ? static_cast<double>(level->getQuerySystem().getClock()) : 0.0;
    OSReport("sample: event %s %s by object %d at %.2f s (%d running)%s%s\n", name.str(),
             change == eEventStatusStart ? "started" : "ended", static_cast<int>(instigatorId), clock,
             static_cast<int>(running), args.getCount() > 0 ? ", arguments " : "",
             sampleZoneArgumentsText(args).str());
  }
  // Only the zones' messages: the level broadcasts others the sample reports elsewhere.
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    const kString text(name.str());
    if (name != kToken(aFMVZone::LEVELMESSAGE_PLAY_FMV) && text.substr(0, 12) != kString("FlyingLevel_")) return false;
    OSReport("sample: level message %s(%s)\n", name.str(), sampleZoneArgumentsText(args).str());
    return false;
  }
  kGameLevel* level = nullptr;
};

struct tSampleZones {
  SampleZoneReport report;
  kGameLevel* listening = nullptr;
  // A level keeps its message listeners for its life and cannot drop one: it is given the
  // report once.
  kGameLevel* messagesHeardFrom = nullptr;
  ktArray<kToken> events;
};
tSampleZones g_sampleZones;

void sampleZonesListen(kEventManager& events, const kToken& name) {
  if (name.isEmpty()) return;
  tSampleZones& s = g_sampleZones;
  for (s32 i = 0; i < s.events.getCount(); ++i)
    if (s.events[i] == name) return;
  s.events.add(name);
  events.registerEventListener(s.report, name, kiEventListener::eEventStatusStart);
  events.registerEventListener(s.report, name, kiEventListener::eEventStatusEnd);
}

// Events started while the level loaded (an empty zone's while-empty event) were before any
// listener: they are told as running.
void sampleZonesTellRunning(const kEventManager& events, const char* what, const kToken& name) {
  if (name.isEmpty()) return;
  const kEventManager::tInstanceList* running = events.getEventInstances(name);
  const s32 count = running != nullptr ? running->getCount() : 0;
  OSReport("sample:   %s %s, %d running\n", what, name.str(), static_cast<int>(count));
}

}  // namespace

void sampleZonesLevelStarted(kGameLevel& level) {
  tSampleZones& s = g_sampleZones;
  kEventManager* events = level.getEventManager();
  kGameObjectManager* objects = level.getGameObjectManager();
  if (events == nullptr || objects == nullptr) return;
  s.events.setCount(0);
  const s32 registered = objects->getRegisteredCount();
  bool any = false;
  // Placed objects carry their record's id; the walk ends once every registered one was seen.
  for (s32 id = 0, seen = 0; seen < registered && id < 100000; ++id) {
    kGameObject* object = objects->getGameObject(id);
    if (object == nullptr) continue;
    ++seen;
    const kFrameworkTypeInfo& kind = object->typeinfo();
    if (kind.isKindOf(aEventZone::s_typeinfo)) {
      const aEventZone& zone = *static_cast<const aEventZone*>(object);
      OSReport("sample: zone %s (%s)\n", zone.getName().str(), kind.name);
      sampleZonesTellRunning(*events, "on enter", zone.getOnEnterEvent().getEventName());
      sampleZonesTellRunning(*events, "on exit", zone.getOnExitEvent().getEventName());
      sampleZonesTellRunning(*events, "while entered", zone.getWhileEnteredEvent().getEventName());
      sampleZonesTellRunning(*events, "while empty", zone.getWhileEmptyEvent().getEventName());
      sampleZonesListen(*events, zone.getOnEnterEvent().getEventName());
      sampleZonesListen(*events, zone.getOnExitEvent().getEventName());
      sampleZonesListen(*events, zone.getWhileEnteredEvent().getEventName());
      sampleZonesListen(*events, zone.getWhileEmptyEvent().getEventName());
      any = true;
    } else if (kind.isKindOf(aFMVZone::s_typeinfo)) {
      const aFMVZone& zone = *static_cast<const aFMVZone*>(object);
      OSReport("sample: zone %s (%s) plays %s %s\n", zone.getName().str(), kind.name, zone.getVideoPath().str(),
               zone.getPlayOnce() ? "once" : "at every entry");
      any = true;
    } else if (kind.isKindOf(aLevelCompleteZone::s_typeinfo)) {
      const aLevelCompleteZone& zone = *static_cast<const aLevelCompleteZone*>(object);
      OSReport("sample: zone %s (%s) completes the level %.2f s after %s\n", zone.getName().str(), kind.name,
               static_cast<double>(zone.getLevelEndDelay()),
               zone.getLevelEndEvent().isEmpty() ? "an entry" : zone.getLevelEndEvent().str());
      sampleZonesListen(*events, kToken(aLevelCompleteZone::LEVELEVENT_LEVEL_COMPLETE));
      any = true;
    }
  }
  if (!any) return;
  s.listening = &level;
  s.report.level = &level;
  if (s.messagesHeardFrom != &level) {
    level.registerLevelEventListener(s.report);
    s.messagesHeardFrom = &level;
  }
}

void sampleZonesLevelUnloading(kGameLevel& level) {
  tSampleZones& s = g_sampleZones;
  // The level goes with its listener list: a later level, even at the same address, is new.
  if (s.messagesHeardFrom == &level) s.messagesHeardFrom = nullptr;
  if (s.listening != &level) return;
  if (kEventManager* events = level.getEventManager()) {
    for (s32 i = 0; i < s.events.getCount(); ++i) {
      events->unregisterEventListener(s.report, s.events[i], kiEventListener::eEventStatusStart);
      events->unregisterEventListener(s.report, s.events[i], kiEventListener::eEventStatusEnd);
    }
  }
  s.events.setCount(0);
  s.listening = nullptr;
  s.report.level = nullptr;
}
