#include "game/ChildElementSystem/aArchetypeElements.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/External/kSystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"

namespace aArchetypeElements {

bool loadVisualAndAnimationElement(const kArchetypeRecord& record, kPropElement*& visualElement, kToken& boneName,
                                   kString& error) {
  ktArray<kChildElement> entries;
  if (!kRecordItems::readItem(record, kToken("visualAndAnimationElement"), entries, error)) return false;
  if (entries.getCount() != 1) {
    char text[128];
    kSystem::snprintf(text, sizeof(text),
                      "animElement array must have only a single element specified, currently has %d",
                      static_cast<int>(entries.getCount()));
    error = text;
    return false;
  }
  kElement* element = entries[0].getElement();
  if (element == nullptr || !element->typeinfo().isKindOf(kPropElement::s_typeinfo)) {
    error =
        "animElement specified is not an animated prop instance; ensure its animated and has no meshes or collisions "
        "as part of its group.";
    return false;
  }
  visualElement = static_cast<kPropElement*>(element);
  if (!kRecordItems::readItem(record, kToken("animationElementBoneName"), boneName, error)) return false;
  return error.isEmpty();
}

bool loadCollisionElements(const kArchetypeRecord& record, ktArray<kChildElement>& elements, kString& error) {
  ktArray<kChildElement> entries;
  if (!kRecordItems::readItem(record, kToken("collisionElements"), entries, error)) return false;
  bool anyCollision = false;
  for (s32 i = 0; i < entries.getCount() && !anyCollision; ++i) {
    const kElement* element = entries[i].getElement();
    anyCollision = element != nullptr && element->typeinfo().isKindOf(kCollisionElement::s_typeinfo);
  }
  elements.clear();
  if (anyCollision) elements = entries;
  return true;
}

bool loadStateCueSets(const kArchetypeRecord& record, const tCueSetKeys* states, s32 count,
                      aStateDrivenAudioComponentFoundation& foundation, kString& error) {
  float fadeIn = 0.0f;
  float fadeOut = 0.0f;
  if (!kRecordItems::readItem(record, kToken("SOUND_loopFadeInTime"), fadeIn, error)) return false;
  if (!kRecordItems::readItem(record, kToken("SOUND_loopFadeOutTime"), fadeOut, error)) return false;
  for (s32 s = 0; s < count; ++s) {
    kToken cues[3];
    const char* const keys[3] = {states[s].start, states[s].loop, states[s].finish};
    for (int c = 0; c < 3; ++c)
      if (keys[c] != nullptr && !kRecordItems::readItem(record, kToken(keys[c]), cues[c], error)) return false;
    foundation.addSoundCueSet(kToken(states[s].state), aStateSoundCueSet(cues[0], cues[1], cues[2], fadeIn, fadeOut));
  }
  return true;
}

}  // namespace aArchetypeElements
