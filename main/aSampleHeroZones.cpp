// What the level's zones do to the sample hero: the foot-fall cue a material zone picks, the
// push of a conveyor zone, the health a fountain gives and the boss pen's framing, each told as
// it changes.
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aLifeComponent.h"
#include "main/aSampleHero.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

void aSampleHero::wasConveyed(const kVectorF3& push) {
  aPell::wasConveyed(push);
  m_zones.push += push;
  m_zones.conveyed = true;
}

void aSampleHero::reportZones(float dt) {
  const char* name = getName().str();
  tZoneReport& seen = m_zones;

  if (const aAudioComponent* audio = getAudioComponent()) {
    static const kToken footFall("FOOTFALL");
    const kToken cue = audio->getCueSubstitution(footFall);
    if (seen.footFallRead && cue != seen.footFall)
      OSReport("hero %s: foot-fall cue %s at %s\n", name, cue.isEmpty() ? "none" : cue.str(),
               sampleVectorText(getPosition()).str());
    seen.footFall = cue;
    seen.footFallRead = true;
  }

  // A push since the last tick: told when it starts or turns, with its speed.
  if (seen.conveyed && dt > 0.0f) {
    kVectorF3 direction = seen.push;
    const float speed = direction.length() / dt;
    if (speed > 0.0f) direction.normalize();
    if (!seen.conveying || (direction - seen.direction).squaredLength() > 1e-4f)
      OSReport("hero %s: conveyed towards %s at %.2f units a second at %s\n", name, sampleVectorText(direction).str(),
               static_cast<double>(speed), sampleVectorText(getPosition()).str());
    seen.direction = direction;
    seen.conveying = true;
  } else if (!seen.conveyed && seen.conveying) {
    seen.conveying = false;
    OSReport("hero %s: conveyance stops at %s\n", name, sampleVectorText(getPosition()).str());
  }
  seen.conveyed = false;
  seen.push = kVectorF3(0.0f, 0.0f, 0.0f);

  // Health that keeps rising tick after tick (a fountain's refill), told as it starts and stops.
  const float health = getLifeComponent().getHealth();
  const bool rising = seen.health >= 0.0f && health > seen.health;
  if (rising && !seen.healthRising)
    OSReport("hero %s: health rising from %.2f\n", name, static_cast<double>(seen.health));
  else if (!rising && seen.healthRising)
    OSReport("hero %s: health stops rising at %.2f of %.2f\n", name, static_cast<double>(health),
             static_cast<double>(getLifeComponent().getMaxHealth()));
  seen.healthRising = rising;
  seen.health = health;

  if (flags.inBossFight != seen.bossFight) {
    seen.bossFight = flags.inBossFight;
    OSReport("hero %s: boss-fight framing %s at %s\n", name, seen.bossFight ? "on" : "off",
             sampleVectorText(getPosition()).str());
  }
}
