#pragma once
// What the placed mechanics share for animation tags that carry a command ("PLAYSOUND cue",
// "STARTEVENT name"): the first word is matched upper-cased by prefix, the argument after the
// first space is kept as written; and the sound instance they play cues on.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"

class aAudioComponentFoundation;
class kSoundInstance;

namespace aAnimationTagCommands {

// True when the tag's text, upper-cased, begins with the command (given in upper case);
// `argument` is then the text after the first space as written, empty when there is none.
bool matches(const kToken& tag, const char* command, kToken& argument);

// An instance of the foundation's sound element at the transform, using the default 3-D sound
// parameters; null with the error text when none is made.
kSoundInstance* makeSoundInstance(const aAudioComponentFoundation& foundation, const kTransform& transform,
                                  kString& error);

}  // namespace aAnimationTagCommands
