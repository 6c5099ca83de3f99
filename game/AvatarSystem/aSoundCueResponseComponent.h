#pragma once
// Which sounds a character kind makes in response to what happens to it: cues by the damage
// types of hits dealt, taken or shrugged off and of its attacks, default impact cues, voice
// cues with their chances and priorities, and its voice-over streams. Read once per kind and
// shared read-only by its characters; an empty name means no sound.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "game/DamageSystem/aPrioritizedDamageMaskToStringMapper.h"

class kArchetypeRecord;

class aSoundCueResponseComponentFoundation {
 public:
  struct tStreamResponse {
    kTokenPath path;
    float priority = 0.0f;
    float chance = 0.0f;
    s32 itemCount = 0;
  };

  static const kToken NO_SOUND_CUE;

  // Reads every item in order, stopping at the first missing or mistyped one (or a mapper's
  // rejected list), its message in error.
  bool initialise(const kArchetypeRecord& record, kString& error);

  // True when a voice cue of this chance plays against a draw from the random generator;
  // an empty cue plays nothing and draws nothing.
  static bool voiceCuePlays(const kToken& cue, float chance);

  aPrioritizedDamageMaskToStringMapper damageCausedSoundCues;
  aPrioritizedDamageMaskToStringMapper damageReceivedSoundCues;
  aPrioritizedDamageMaskToStringMapper noDamageReceivedSoundCues;
  aPrioritizedDamageMaskToStringMapper attackSoundCues;
  kToken footFallSoundCue;
  kToken bodyFallSoundCue;
  kToken painSoundCue;
  kToken deathSoundCue;
  kToken effortSoundCue;
  float painSoundChance = 0.0f;
  float deathSoundChance = 0.0f;
  float effortSoundChance = 0.0f;
  float painSoundPriority = 0.0f;
  float deathSoundPriority = 0.0f;
  float effortSoundPriority = 0.0f;
  float avatarPriority = 0.0f;
  tStreamResponse idleStream;
  tStreamResponse combatIdleStream;
  tStreamResponse dazedStream;
  tStreamResponse sightedAlertStream;
};
