#include "platform/sc/sc.h"

#include <atomic>

namespace {
std::atomic<u8> g_language{SC_LANG_ENGLISH};
std::atomic<u8> g_aspect{SC_ASPECT_RATIO_4x3};
std::atomic<u8> g_progressive{0};
std::atomic<u8> g_soundMode{SC_SOUND_MODE_STEREO};
}  // namespace

u8 SCGetLanguage() { return g_language.load(); }
u8 SCGetAspectRatio() { return g_aspect.load(); }
u8 SCGetProgressiveMode() { return g_progressive.load(); }
u8 SCGetSoundMode() { return g_soundMode.load(); }

void SCHostSetLanguage(u8 language) { g_language.store(language); }
void SCHostSetAspectRatio(u8 aspect) { g_aspect.store(aspect); }
void SCHostSetProgressiveMode(u8 progressive) { g_progressive.store(progressive); }
void SCHostSetSoundMode(u8 mode) { g_soundMode.store(mode); }
