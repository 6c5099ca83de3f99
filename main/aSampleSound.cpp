#include "main/aSampleSound.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundBank.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/SoundSystem/kWaveBank.h"
#include "platform/os/os.h"

void reportSoundBanks() {
  const kBankManager* banks = kBankManager::get();
  if (banks == nullptr) return;
  // Paths registered at the last poll: a bank unloaded and loaded again is reported again.
  static std::set<std::string> shown;
  std::set<std::string> now;
  for (const auto& entry : banks->getWaveBanks()) {
    const std::string path = entry.key().asString('/').str();
    now.insert(path);
    if (shown.count(path) == 0)
      OSReport("sound: wave bank %s is %s, %d waves\n", path.c_str(), entry.data()->getName().str(),
               static_cast<int>(entry.data()->getWaveCount()));
  }
  for (const auto& entry : banks->getSoundBanks()) {
    const std::string path = entry.key().asString('/').str();
    now.insert(path);
    if (shown.count(path) == 0)
      OSReport("sound: sound bank %s is %s, %d cues\n", path.c_str(), entry.data()->getName().str(),
               static_cast<int>(entry.data()->getCueCount()));
  }
  shown = std::move(now);
}

void reportSoundRequest(const kSoundRequest& request, void*) {
  // Music streams have their volume set every tick: only a change of a stream's level is told.
  static std::map<s32, float> streamVolumes;
  if (request.what == kSoundRequest::ePrimeStream) streamVolumes.erase(request.handle);  // a new stream
  if (request.what == kSoundRequest::eStreamVolume) {
    const auto known = streamVolumes.find(request.handle);
    if (known != streamVolumes.end() && known->second == request.decibels) return;
    streamVolumes[request.handle] = request.decibels;
  }
  const kString line = kSoundSystem::describeRequest(request);
  if (request.what != kSoundRequest::eCueStarted && request.what != kSoundRequest::eStreamStarted) {
    OSReport("sound: %s\n", line.str());
    return;
  }
  // A looping stream starts again each time it has primed its beginning anew, well ahead of
  // what is heard: only its first start tells when it sounds. Handles are never reused.
  static std::set<s32> startedStreams;
  if (request.what == kSoundRequest::eStreamStarted && !startedStreams.insert(request.handle).second) return;
  OSReport("sound: frame %u %s\n", OSHostGetFrameCount(), line.str());
}
