#include "game/AvatarSystem/aSoundCueResponseComponent.h"

#include "engine/core/External/kSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

const kToken aSoundCueResponseComponentFoundation::NO_SOUND_CUE;

namespace {

using kRecordItems::readItem;

// A mapper from its list and default item; an empty default name gives the empty default.
bool readMapper(const kArchetypeRecord& record, const char* defaultName, const char* listName,
                aPrioritizedDamageMaskToStringMapper& mapper, kString& error) {
  kToken defaultItem;
  if (defaultName != nullptr && !readItem(record, defaultName, defaultItem, error)) return false;
  ktArray<kToken> list;
  if (!readItem(record, listName, list, error)) return false;
  return mapper.initialise(list, defaultItem, error);
}

bool readStream(const kArchetypeRecord& record, const char* name,
                aSoundCueResponseComponentFoundation::tStreamResponse& stream, kString& error) {
  const kString base(name);
  kToken path;
  if (!readItem(record, name, path, error)) return false;
  stream.path = kTokenPath(path);
  return readItem(record, (base + "Priority").str(), stream.priority, error) &&
         readItem(record, (base + "Chance").str(), stream.chance, error) &&
         readItem(record, (base + "NoItems").str(), stream.itemCount, error);
}

}  // namespace

bool aSoundCueResponseComponentFoundation::initialise(const kArchetypeRecord& record, kString& error) {
  return readMapper(record, "defaultDamageCausedSoundCue", "damageCausedSoundCues", damageCausedSoundCues, error) &&
         readMapper(record, "defaultDamageReceivedSoundCue", "damageReceivedSoundCues", damageReceivedSoundCues,
                    error) &&
         readMapper(record, nullptr, "noDamageReceivedSoundCues", noDamageReceivedSoundCues, error) &&
         readMapper(record, nullptr, "attackSoundCues", attackSoundCues, error) &&
         readItem(record, "soundCueDefaultFootFall", footFallSoundCue, error) &&
         readItem(record, "soundCueDefaultBodyFall", bodyFallSoundCue, error) &&
         readItem(record, "painSoundCue", painSoundCue, error) && readItem(record, "deathSoundCue", deathSoundCue, error) &&
         readItem(record, "effortSoundCue", effortSoundCue, error) &&
         readItem(record, "painSoundChance", painSoundChance, error) &&
         readItem(record, "deathSoundChance", deathSoundChance, error) &&
         readItem(record, "effortSoundChance", effortSoundChance, error) &&
         readItem(record, "painSoundPriority", painSoundPriority, error) &&
         readItem(record, "deathSoundPriority", deathSoundPriority, error) &&
         readItem(record, "effortSoundPriority", effortSoundPriority, error) &&
         readItem(record, "avatarPriority", avatarPriority, error) && readStream(record, "idleStream", idleStream, error) &&
         readStream(record, "combatIdleStream", combatIdleStream, error) &&
         readStream(record, "dazedStream", dazedStream, error) &&
         readStream(record, "sightedAlertStream", sightedAlertStream, error);
}

bool aSoundCueResponseComponentFoundation::voiceCuePlays(const kToken& cue, float chance) {
  if (cue == NO_SOUND_CUE) return false;
  const float draw = static_cast<float>(kSystem::rand()) / 32767.0f;
  return chance >= draw;
}
