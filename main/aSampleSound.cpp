#include "main/aSampleSound.h"

#include <set>
#include <string>

#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundBank.h"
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
  shown.swap(now);
}
