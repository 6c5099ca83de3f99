#include "game/MiscZoneSystem/aFMVZone.h"

#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aFMVZone::s_typeinfo = {"aFMVZone", &aZoneBase::s_typeinfo};
const char* const aFMVZone::LEVELMESSAGE_PLAY_FMV = "message_playFMV";
const char* const aFMVZone::VIDEO_FOLDER = "VIDEO\\INGAME\\";

K_IMPLEMENT_REGISTER_FACTORY(aFMVZoneArchetype)

bool aFMVZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  const kDDFVariant* file = record.getVariant(kToken("fmvFilename"));
  if (file == nullptr || !file->isType<kToken>()) {
    error = "Could not get item: fmvFilename";
    return false;
  }
  m_videoPath = kToken((kString(VIDEO_FOLDER) + kString(file->get<kToken>().str())).str());
  const kDDFVariant* once = record.getVariant(kToken("playOnce"));
  if (once == nullptr || !once->isType<bool>()) {
    error = "Could not get item: playOnce";
    return false;
  }
  m_playOnce = once->get<bool>();
  return true;
}

void aFMVZone::onEnterTriggerZone(kGameObject&) {
  if (m_hasPlayed && m_playOnce) return;
  m_hasPlayed = true;
  kiGameLevel* level = getGameLevel();
  if (level == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(m_videoPath));
  level->broadcastLevelMessage(kToken(LEVELMESSAGE_PLAY_FMV), arguments);
}
