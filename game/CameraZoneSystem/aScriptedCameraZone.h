#pragma once
// A placed volume that plays a camera fly-through when something enters it or its level event
// starts: it makes a scripted camera in "SCRIPTED_SEQUENCE", may take the players' control
// away, starts its animated path and shows the path's pose every tick until the path has
// ended; then the camera goes, control comes back and the zone is ready again or spent. While
// it runs, the zone and its path stay active wherever the players are. The state survives
// checkpoints, a fly-through running at a checkpoint counting as spent.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aCameraFocusSupport.h"
#include "game/MiscZoneSystem/aZoneBase.h"

class aScriptedCamera;
class aScriptedCameraAnimatedPath;
class aScriptedCameraZoneArchetype;
class kGameCameraManager;

class aScriptedCameraZone : public aZoneBase, public kiGameObjectReferent {
 public:
  enum eSequenceState : s32 { SEQUENCE_READY = 0, SEQUENCE_RUNNING = 1, SEQUENCE_SPENT = 2 };

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_CAN_BE_REUSED;
  static const kToken DDFVALUE_DISABLES_PLAYER_CONTROL;
  static const kToken DDFVALUE_TRIGGER_EVENT;
  static const kToken DDFVALUE_ANIMATED_PATH_OBJECT_NAME;
  static const kToken CAMERA_CATEGORY_SCRIPTED_SEQUENCE;
  // While a fly-through runs, the zone and its path are active wherever the players are.
  static constexpr float RUNNING_ACTIVATION_RADIUS = 1.0e15f;

  // Ends a running fly-through (camera gone, control back) and lets go of the path.
  ~aScriptedCameraZone() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aScriptedCameraZoneArchetype& archetype, kString& error);
  // Listens for the trigger event and finds the path; a missing path is not reported, and
  // every trigger then does nothing.
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float frameTime) override;
  // A running fly-through ends first; then the state saved at the last checkpoint returns and
  // everything inside leaves.
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onEnterTriggerZone(kGameObject&) override { startSequence(); }
  void event_trigger(s32 instigator, s32 count);
  // The path went away: forgotten, and a fly-through on it ends.
  void detachReference(kGameObject& object) override;

  // Starts a fly-through when ready, with a path and a camera of the scripted class.
  void startSequence();

  s32 getSequenceState() const { return m_sequenceState; }
  s32 getSavedSequenceState() const { return m_savedSequenceState; }
  aScriptedCamera* getCamera() const { return m_pCamera; }
  aScriptedCameraAnimatedPath* getAnimatedPath() const { return m_pAnimatedPath; }
  bool canBeReused() const { return m_canBeReused; }
  bool disablesPlayerControl() const { return m_disablesPlayerControl; }
  const kToken& getTriggerEvent() const { return m_triggerEvent; }

 private:
  kGameCameraManager* cameraManager() const;
  // The camera at the path's pose, looking along the path's +Y, its far plane fitted to the
  // world's largest ring.
  void placeCamera();
  void endSequence();
  void setPlayerControl(bool enabled);
  // Widens the activation radii of the zone and its path for a run, or gives them back.
  void keepInRange(bool keep);

  bool m_canBeReused = false;
  bool m_disablesPlayerControl = true;
  kToken m_triggerEvent;
  aScriptedCamera* m_pCamera = nullptr;
  kToken m_animatedPathObjectName;
  aScriptedCameraAnimatedPath* m_pAnimatedPath = nullptr;
  aCameraFocusReference m_pathReference;
  s32 m_sequenceState = SEQUENCE_READY;
  s32 m_savedSequenceState = SEQUENCE_READY;
  float m_ownActivationRadius = 0.0f;
  float m_pathActivationRadius = 0.0f;
  bool m_keptInRange = false;
};

class aScriptedCameraZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aScriptedCameraZoneArchetype, kGameObjectArchetype)
 public:
  static const kToken DDFVALUE_SCRIPTED_CAMERA_TYPE;
  static const kToken DDFVALUE_BUILD_SEQUENCE_SCRIPT_FUNCTION_NAME;

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const kToken& getScriptedCameraType() const { return m_scriptedCameraType; }
  const kToken& getBuildSequenceFunctionName() const { return m_buildSequenceFunctionName; }

 private:
  kToken m_scriptedCameraType;
  kToken m_buildSequenceFunctionName;
};

K_DECLARE_REGISTER_FACTORY(aScriptedCameraZoneArchetype);
