#include "game/SpawnSystem/aAnimationTagCommands.h"

#include <cctype>
#include <cstring>

#include "engine/core/SoundSystem/kSoundElement.h"
#include "game/AudioSystem/aAudioSystem.h"

bool aAnimationTagCommands::matches(const kToken& tag, const char* command, kToken& argument) {
  const char* text = tag.str();
  argument = kToken();
  if (text == nullptr) return false;
  for (const char* c = command; *c != '\0'; ++c, ++text)
    if (*text == '\0' || std::toupper(static_cast<unsigned char>(*text)) != *c) return false;
  const char* space = std::strchr(text, ' ');
  if (space != nullptr) argument = kToken(space + 1);
  return true;
}

kSoundInstance* aAnimationTagCommands::makeSoundInstance(const aAudioComponentFoundation& foundation,
                                                        const kTransform& transform, kString& error) {
  kSoundElement* element = foundation.getSoundElement();
  kInstance* made = element != nullptr ? element->createInstance(transform) : nullptr;
  if (made == nullptr) {
    error = "Creation of a sound instance from its element failed";
    return nullptr;
  }
  kSoundInstance* sound = static_cast<kSoundInstance*>(made);
  sound->submitPropertyChangeTransaction(kSoundInstance::PROPERTY_DEFAULT_3D, true);
  return sound;
}
