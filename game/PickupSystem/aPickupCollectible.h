#pragma once
// The pickup of a collectible that unlocks extras (the Puffwick creatures and the fruit): it
// offers its type and its object name to the collector's collectible operations, reports its
// spawn to the gameplay statistics, refuses to exist once the level's collectible pickup
// manager knows it as collected, and plain and enemy-dropped Puffwicks glow in a colour drawn
// at random that they hand on to their collection effect.
#include "engine/core/Math/kColour.h"
#include "game/PickupSystem/aPickup.h"

class aPickupCollectibleArchetype : public aPickupArchetype {
  K_DECLARE_FACTORY(aPickupCollectibleArchetype, aPickupArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;

  const kToken& getCollectibleType() const { return m_collectibleType; }

 private:
  kToken m_collectibleType;
};

class aPickupCollectible : public aPickup {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken TYPE_PUFFWICK;
  static const kToken TYPE_ENEMY_PUFFWICK;
  static const kToken TYPE_GIGA_PUFFWICK;
  static const kToken TYPE_REDO_VIZUDU;
  static const kToken EVENT_PUFFWICK_SPAWNED;
  static const kToken EVENT_PUFFWICK_COLLECTED;
  static const kToken EVENT_REDO_VIZUDU_SPAWNED;
  static const kToken EVENT_REDO_VIZUDU_COLLECTED;
  static const kToken MESSAGE_SET_EMITTANCE;

  ~aPickupCollectible() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override { aPickup::tick(dt); }
  void onLevelProgressionBackTrackInitialiseState() override;
  bool canCollectorCollectThisPickup(aiPickupCollector& collector) override;
  void collectorProcessCollectingThisPickup(aiPickupCollector& collector) override;
  void onEffectSpawned(kGameObject& effect) override;
  virtual void randomlyColourPickupsEmittance();

  const aPickupCollectibleArchetype& getArchetype() const {
    return static_cast<const aPickupCollectibleArchetype&>(getPickupArchetype());
  }
  const kColour& getEmittanceColour() const { return m_emittanceColour; }
  bool isColourChosen() const { return m_colourChosen; }

 private:
  // The statistics event of the type's spawn or collection (none for the other types).
  void startStatisticsEvent(bool collected, s32 owner);

  kColour m_emittanceColour;
  bool m_colourChosen = false;
};

K_DECLARE_REGISTER_FACTORY(aPickupCollectibleArchetype);
