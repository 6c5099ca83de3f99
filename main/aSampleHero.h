#pragma once
// The sample's hero, Pell, the player of the hero level: the player manager makes it at the
// level's start checkpoint and hands it its controller. It reports what its state machine does
// and what the hero's tick changes: the cameras it made, the gear it carries, the controller
// it is given, its drive while it runs, the slam-attack height flag, each new pit-return point
// and the fade.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/HeroSystem/aPell.h"
#include "main/aSampleHeroGear.h"
#include "main/aSampleHeroMoves.h"

class aiController;
class aSwingingVine;

class aSampleHero : public aPell {
 public:
  aSampleHero() = default;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;
  void assignController(aiController* controller) override;
  void tick(float dt) override;
  // Fight hooks (main/aSampleHeroFight.cpp): each hit with the health left, the death, and
  // the return through the back-track's reset.
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void doProcessResetMessage(bool hard) override;
  void event_fightPlayerDeath(s32 instigator, s32 running, s32 attackerId, s32 playerId);
  void handleFellIntoPit(s32 pitZoneId, s32 returnPointId, bool liquid) override;
  // A conversation's start and end, with the machine's "isInEncounter" as it reads after them.
  void onEncounterStart() override;
  void onEncounterEnd() override;
  // The conveyor zones' push, kept for the tick's report (main/aSampleHeroZones.cpp).
  void wasConveyed(const kVectorF3& push) override;

 protected:
  void registerHeroCallback(const kToken& name, const ktMessageFunc& handler) override;

 private:
  void reportChanges(float dt);
  // Rails, throwables and first person (aSampleHeroRide.cpp).
  void reportRide(float dt);
  void reportFirstPerson();
  // What the traversal reports (main/aSampleHeroTraversal.cpp).
  void reportTraversal();
  void reportFall(float dt);
  void listenForFightEvents();
  void listenForTraversalEvents();
  void event_pitZoneReset(s32 instigatorId, s32 running, s32 pitZoneId, s32 heroId);
  // The ride and the vine (main/aSampleHeroVine.cpp): what the hero is carried by.
  void reportRideAndVine(float dt);
  // Each swing's highest point on the vine held; attached starts the count afresh.
  void reportVineSwing(const aSwingingVine& vine, bool attached);
  // The zones' effects (main/aSampleHeroZones.cpp): foot-fall cue, conveyance, refill, boss pen.
  void reportZones(float dt);

  kToken m_stateName;
  kToken m_driveEntry;
  float m_driveClock = 0.0f;
  bool m_tooCloseReported = false;
  kVectorF3 m_pitReturnReported;
  s32 m_alphaReported = -1;
  struct tRideReport {
    const void* candidateRail = nullptr;
    const void* attachedRail = nullptr;
    bool grindCamera = false;
    float grindClock = 0.0f;
    s32 throwPhase = 0;
    bool sliding = false;  // towards a large object's pick-up point
    bool lifting = false;  // a large object gliding into the hands
    const char* largeFacing = nullptr;  // the compass point faced carrying a large object
    bool firstPerson = false;
    bool viewModel = false;
    bool fireAllowed = false;
    s32 reticleType = -1;
    s32 reticleColour = -1;
    bool reticleShown = false;  // from the first time in first person
    bool reticlePlaced = false;
    float reticleX = -1.0f;
    float reticleY = -1.0f;
    float coolDown = 0.0f;
    bool ammoSwitched = false;
    s32 deflections = 0;  // the deflection event's count and frame as last seen
  } m_ride;
  // The jumping flag and the jump clip's top tag (its count and frame) as last reported.
  bool m_jumpingReported = false;
  s32 m_jumpTopSeen = 0;
  // The traversal's state-machine variables and late events as last reported.
  s32 m_traversalValues[8] = {};
  s32 m_traversalEvents[6] = {};
  u32 m_traversalEventsLive = 0u;
  bool m_traversalCameras[2] = {};
  bool m_traversalValuesRead = false;
  // The hero's height through each spell off the ground, told when it lands: how far and over
  // how many frames it rose and fell, and the frame whose drop most outran the fall's speed.
  struct tFallReport {
    bool airborne = false;
    bool heightRead = false;
    float height = 0.0f;
    float lastDrop = 0.0f;
    float lastSpeed = 0.0f;
    float rose = 0.0f;
    float fell = 0.0f;
    s32 riseFrames = 0;
    s32 fallFrames = 0;
    float worstDrop = 0.0f;
    float worstAllowed = 0.0f;
  } m_fall;
  aSampleHeroGearReport m_gearReport;
  aSampleHeroMoveReport m_moveReport;
  // The object carrying the hero (by id, -1 for none), the vine's spring it holds, whether it
  // was last seen sliding down, and the seconds since the ride was last reported.
  s32 m_carrierId = -1;
  s32 m_vineBoneReported = -1;
  bool m_vineSlidingReported = false;
  float m_rideClock = 0.0f;
  // The hero's height on the vine it holds through each swing, its highest told as the swing
  // turns back.
  struct tVineSwingReport {
    bool rising = true;
    float low = 0.0f;
    float high = 0.0f;
    kVectorF3 highAt;
  } m_vineSwing;
  // The phase of the disappearing platform carrying the hero, told as it changes.
  s32 m_carrierPhase = 0;
  struct tZoneReport {
    kToken footFall;
    bool footFallRead = false;
    kVectorF3 push;
    kVectorF3 direction;
    bool conveyed = false;
    bool conveying = false;
    float health = -1.0f;
    bool healthRising = false;
    bool bossFight = false;
  } m_zones;
};

// The hero kind of the sample: Pell's items, making sample heroes.
class aSampleHeroArchetype : public aPellArchetype {
  K_DECLARE_FACTORY(aSampleHeroArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleHeroArchetype);
