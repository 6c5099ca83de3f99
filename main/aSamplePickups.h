#pragma once
// The sample's pickup watch ("aSamplePickupWatch"): a placed object with no body that prints,
// from the first tick of play, what becomes of the pickups its DDF names ("pickups"): each one
// made (also later, such as an enemy's drop), accepted and flying, collected with the health
// and fuel of the player it names ("player") just after, back after its respawn, resting
// after its bounces, and removed; each whole point of that player's health gained or lost; and
// the health and collectible statistics events with the objects they name (ids move as levels
// change, names do not). The game's pickups print nothing themselves.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aSamplePickupWatchArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSamplePickupWatchArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const ktArray<kToken>& getPickups() const { return m_pickups; }
  const kToken& getPlayer() const { return m_player; }

 private:
  ktArray<kToken> m_pickups;
  kToken m_player;
};

class aSamplePickupWatch : public kGameObject {
 public:
  aSamplePickupWatch() = default;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float timeStep) override;

 private:
  // What was last seen of one named pickup.
  struct tSeen {
    bool present = false;
    s32 state = -1;
    bool resting = false;
  };
  void watchPickup(const kToken& name, tSeen& seen);
  kString playerText() const;
  void watchPlayer();
  kString objectName(s32 id) const;
  void event_healthCollected(s32 instigatorId, s32 running, s32 playerId, s32 none);
  void event_puffwickCounted(s32 instigatorId, s32 running, s32 collectorId, s32 none, s32 amount);
  void event_redoVizuduCounted(s32 instigatorId, s32 running, s32 collectorId, s32 none);
  void event_collectibleCollected(s32 instigatorId, s32 running, const kToken& type, const kToken& name);

  bool m_started = false;
  ktArray<tSeen> m_seen;
  s32 m_healthSeen = -1;
};

K_DECLARE_REGISTER_FACTORY(aSamplePickupWatchArchetype);
