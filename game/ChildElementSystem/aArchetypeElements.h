#pragma once
// Reading what archetype-defined ("Neo") objects take from their archetype instead of the
// placed level: the one prop element that is their animated body, the collision shapes hung on
// one of its bones, plain element lists, and per-state sound cue sets.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/DDFSystem/kChildElement.h"

class kArchetypeRecord;
class kPropElement;
class aStateDrivenAudioComponentFoundation;

namespace aArchetypeElements {

// "visualAndAnimationElement" (exactly one entry, a prop element) and the token
// "animationElementBoneName".
bool loadVisualAndAnimationElement(const kArchetypeRecord& record, kPropElement*& visualElement, kToken& boneName,
                                   kString& error);
// "collisionElements", kept whole when any entry is a collision element, else left empty.
bool loadCollisionElements(const kArchetypeRecord& record, ktArray<kChildElement>& elements, kString& error);

// One sound state: its token and the keys of its start, loop and finish cues (null: no key).
struct tCueSetKeys {
  const char* state;
  const char* start;
  const char* loop;
  const char* finish;
};
// "SOUND_loopFadeInTime", "SOUND_loopFadeOutTime", then each state's keys in order, each set
// added to the foundation as soon as its keys are read.
bool loadStateCueSets(const kArchetypeRecord& record, const tCueSetKeys* states, s32 count,
                      aStateDrivenAudioComponentFoundation& foundation, kString& error);

}  // namespace aArchetypeElements
