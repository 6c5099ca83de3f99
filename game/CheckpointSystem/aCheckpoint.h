#pragma once
// A placed marker of progress: a trigger zone the player runs through, an animated prop
// that shows whether it was reached, looping and one-shot sounds, and the positions and
// facing at which players are put back here. Checkpoints are numbered by the trailing
// "_N" of their names; a higher number lies further along the level. Reaching one starts
// the level event "levelEvent_checkpointReached" with its number.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"
#include "game/TriggerZoneSystem/aiTriggerZoneComponentOwner.h"

class aCheckpointArchetype;
class kPropElement;
class kPropInstance;

class aCheckpoint : public kGameObject, public aiTriggerZoneComponentOwner, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr s32 INVALID_CHECKPOINT_NUMBER = -1;
  static const char* const LEVELEVENT_CHECKPOINT_REACHED;
  static const char* const GAMEPLAYSTATISTICS_EVENT_CHECKPOINT_REACHED;
  static const char* const CHECKPOINT_NAME_DELIMITER;
  static const char* const ACTIVATING_ANIMATION_NAME;
  static const char* const DEFAULT_ANIMATION_NAME;
  static const char* const DDFVALUE_PLAYER_SPAWN_POSITIONS;
  static const char* const DDFVALUE_PLAYER_FACE_DIRECTION;

  aCheckpoint() = default;
  ~aCheckpoint() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onActivate() override;
  void onDeactivate() override;

  bool initialise(const kGameObjectRecord& record, const aCheckpointArchetype& archetype, kString& error);
  // Spawn position of the index; the checkpoint's own position for an index out of range.
  kVectorF3 getSpawnPosition(s32 index) const;
  // Reached without a player: no activation cue, no event.
  void activateCheckpoint();
  // The number from the name's text after its last "_" (atoi: "07" is 7, a letter or
  // nothing is 0); false, number unchanged, when the name has no "_".
  bool calculateCheckpointNumber();
  static bool parseCheckpointNumber(const char* name, s32& number);

  void onEnterTriggerZone(kGameObject& object) override;
  void onInsideTriggerZone(kGameObject&) override {}
  void onExitTriggerZone(kGameObject&) override {}
  void onAnimationEnd(const kToken& animation) override;

  // The record's local spawn positions in world space, and the face direction flattened,
  // rotated and made unit length (zero when too short).
  static void toWorldSpawnPositions(const ktArray<kVectorF3>& local, const kTransform& transform,
                                    ktArray<kVectorF3>& world);
  static kVectorF3 toWorldFaceDirection(const kVectorF3& local, const kTransform& transform);

  s32 getCheckpointNumber() const { return m_checkpointNumber; }
  const kVectorF3& getPlayerFaceDirection() const { return m_playerFaceDirection; }
  const ktArray<kVectorF3>& getSpawnPositions() const { return m_spawnPositions; }
  bool isReached() const { return m_reached; }
  bool isFading() const { return m_fading; }
  kPropInstance* getPropInstance() const;
  u8 getPropAlpha() const { return m_prop.m_alpha; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  aTriggerZoneComponent& getTriggerZone() { return m_triggerZone; }

 protected:
  // The shared part of contact and activateCheckpoint; false when already reached.
  bool markReached();

  aTriggerZoneComponent m_triggerZone;
  aAudioComponent* m_pAudioComponent = nullptr;
  kVectorF3 m_playerFaceDirection = kVectorF3(0.0f, 0.0f, 0.0f);
  s32 m_checkpointNumber = INVALID_CHECKPOINT_NUMBER;
  ktArray<kVectorF3> m_spawnPositions;
  kInstanceWithPropertiesBase m_prop;
  float m_fadeTimeLeft = 0.0f;
  bool m_fading = false;
  bool m_reached = false;
  const aCheckpointArchetype* m_pCheckpointArchetype = nullptr;
};

class aCheckpointArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aCheckpointArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  static const char* const DDFVALUE_PROP_MESH_NAME;
  static const char* const DDFVALUE_SOUND_CUE_NAME_ACTIVATE;
  static const char* const DDFVALUE_SOUND_CUE_NAME_ACTIVE_LOOPING;
  static const char* const DDFVALUE_SOUND_CUE_NAME_INACTIVE_LOOPING;
  static const char* const DDFVALUE_FADE_OUT_TIME;
  static const char* const DDFVALUE_PLAY_ANIMATION_ON_ACTIVATION;

  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }

  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  kPropElement* getPropElement() const { return m_pPropElement; }
  const kToken& getActivationCue() const { return m_activationCue; }
  const kToken& getActiveLoopCue() const { return m_activeLoopCue; }
  const kToken& getInactiveLoopCue() const { return m_inactiveLoopCue; }
  float getFadeOutTime() const { return m_fadeOutTime; }
  bool getPlayAnimationOnActivation() const { return m_playAnimationOnActivation; }

 protected:
  // The cue, fade and animation keys, read after the marker model is loaded.
  bool readSettings(const kArchetypeRecord& record, kString& error);

 private:
  aAudioComponentFoundation m_audioFoundation;
  kPropElement* m_pPropElement = nullptr;
  kToken m_activationCue;
  kToken m_activeLoopCue;
  kToken m_inactiveLoopCue;
  float m_fadeOutTime = 0.0f;
  bool m_playAnimationOnActivation = false;
};

K_DECLARE_REGISTER_FACTORY(aCheckpointArchetype);
