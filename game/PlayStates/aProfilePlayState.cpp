#include "game/PlayStates/aProfilePlayState.h"

#include <cmath>
#include <cstring>

const kFrameworkTypeInfo aProfilePlayState::s_typeinfo = {"aProfilePlayState", &aPlayState::s_typeinfo};

kTokenPath aProfilePlayState::makeOutputPath(const kTokenPath& worldPath) {
  kTokenPath out;
  const char* name = worldPath.getFilename().str();
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return out;
  if (std::strpbrk(name, "/\\:;") != nullptr) return out;
  out.set((kString(name) + ".KPF").str());
  // Whatever the parse made of the name, a result that is more than one bare file is refused.
  if (out.getCount() != 2 || (out.getFlags() & (kTokenPath::FLAG_DRIVE | kTokenPath::FLAG_ROOTED)) != 0) out.clear();
  return out;
}

kString aProfilePlayState::formatDuration(float seconds) {
  const s32 hours = static_cast<s32>(seconds / 3600.0f);
  const float rest = std::fmod(seconds, 3600.0f);
  const s32 minutes = static_cast<s32>(rest / 60.0f);
  const float secs = std::fmod(rest, 60.0f);
  if (hours > 0) return kString::format("%d hour, %d min, %.2f sec", hours, minutes, static_cast<double>(secs));
  if (minutes > 0) return kString::format("%d min, %.0f sec", minutes, static_cast<double>(secs));
  return kString::format("%.2f sec", static_cast<double>(secs));
}
