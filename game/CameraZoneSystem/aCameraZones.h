#pragma once
// Camera zones: placed volumes that show their own level camera while something is inside
// them. Each zone makes its camera through the level's camera manager at creation, disabled,
// in "LEVEL_SPECIAL" under its priority (lower wins); an entry enables the camera and gives
// it the entrant to watch when it watches nothing, any exit disables it and a leaving watched
// object is let go. The fixed zone places a fixed camera, the follow zone a follow camera's
// offset and view, the rail zone a rail camera's rail, all from the zone's own axes.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/MiscZoneSystem/aZoneBase.h"

class aFixedCamera;
class aCameraZoneArchetype;
class aFollowCamera;
class aRailCamera;
class kGameCameraManager;
class kiGameCamera;
struct kTypeInfo;

// What the three zones share: the camera, its priority and the enter and exit rules.
class aCameraZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_CAMERA_INSTANCE_PRIORITY;
  static const kToken CAMERA_CATEGORY_LEVEL_SPECIAL;

  // Destroys the zone's camera through the manager (which deletes it later).
  ~aCameraZone() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

  // The camera as the manager made it, of whatever class.
  kiGameCamera* getGameCamera() const { return m_pGameCamera; }
  s32 getPriority() const { return m_priority; }

 protected:
  // Reads "cameraInstancePriority" and makes the camera of the type, disabled. A camera of
  // another class than the zone's stays filed and disabled and fails the zone with
  // "<zoneClass> (<zone>) failed to create its camera of type <type>".
  bool createCamera(const kGameObjectRecord& record, const kToken& cameraType, const kTypeInfo& cameraClass,
                    const char* zoneClass, kString& error);
  // A point of the zone's local space in world space: scaled, turned and moved with the zone.
  kVectorF3 toWorld(const kVectorF3& local) const;
  // A direction of the zone's axes in world axes: only turned.
  kVectorF3 toWorldAxes(const kVectorF3& local) const;
  // The accepted camera; null until made and when it was of another class.
  kiGameCamera* getCamera() const { return m_pCamera; }

 private:
  kGameCameraManager* cameraManager() const;

  kiGameCamera* m_pCamera = nullptr;
  kiGameCamera* m_pGameCamera = nullptr;
  s32 m_priority = 0;
};

class aFixedCameraZone : public aCameraZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_FIXED_POSITION;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aCameraZoneArchetype& archetype, kString& error);
  const kVectorF3& getCameraPosition() const { return m_cameraPosition; }
  aFixedCamera* getFixedCamera() const;

 private:
  kVectorF3 m_cameraPosition;
};

class aFollowCameraZone : public aCameraZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_FOLLOW_POSITION_OFFSET;
  static const kToken DDFVALUE_CAMERA_FACE_DIRECTION;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aCameraZoneArchetype& archetype,
                  kString& error);
  const kVectorF3& getPositionOffset() const { return m_positionOffset; }
  const kVectorF3& getFaceDirection() const { return m_faceDirection; }
  aFollowCamera* getFollowCamera() const;

 private:
  kVectorF3 m_positionOffset;
  kVectorF3 m_faceDirection;
};

class aRailCameraZone : public aCameraZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_RAIL_CAMERA_POINTS;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // Fails with "aRailCameraZone (<zone>) needs two different first points in railCameraPoints"
  // when the rail has no line.
  bool initialise(const kGameObjectRecord& record, const aCameraZoneArchetype& archetype, kString& error);
  const ktArray<kVectorF3>& getRailPoints() const { return m_railPoints; }
  aRailCamera* getRailCamera() const;

 private:
  ktArray<kVectorF3> m_railPoints;
};

// The archetypes: each reads the class name of its zones' camera from its own key.
class aCameraZoneArchetype : public kGameObjectArchetype {
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  const kToken& getCameraType() const { return m_cameraType; }

 protected:
  explicit aCameraZoneArchetype(const kToken& cameraTypeKey) : m_cameraTypeKey(cameraTypeKey) {}

 private:
  const kToken& m_cameraTypeKey;
  kToken m_cameraType;
};

template <class Zone>
class aCameraZoneArchetypeOf : public aCameraZoneArchetype {
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<Zone>(*this, record, error);
  }

 protected:
  using aCameraZoneArchetype::aCameraZoneArchetype;
};

class aFixedCameraZoneArchetype : public aCameraZoneArchetypeOf<aFixedCameraZone> {
  K_DECLARE_FACTORY(aFixedCameraZoneArchetype, kGameObjectArchetype)
 public:
  static const kToken DDFVALUE_FIXED_CAMERA_TYPE;
  aFixedCameraZoneArchetype() : aCameraZoneArchetypeOf(DDFVALUE_FIXED_CAMERA_TYPE) {}
};

class aFollowCameraZoneArchetype : public aCameraZoneArchetypeOf<aFollowCameraZone> {
  K_DECLARE_FACTORY(aFollowCameraZoneArchetype, kGameObjectArchetype)
 public:
  static const kToken DDFVALUE_FOLLOW_CAMERA_TYPE;
  aFollowCameraZoneArchetype() : aCameraZoneArchetypeOf(DDFVALUE_FOLLOW_CAMERA_TYPE) {}
};

class aRailCameraZoneArchetype : public aCameraZoneArchetypeOf<aRailCameraZone> {
  K_DECLARE_FACTORY(aRailCameraZoneArchetype, kGameObjectArchetype)
 public:
  static const kToken DDFVALUE_RAIL_CAMERA_TYPE;
  aRailCameraZoneArchetype() : aCameraZoneArchetypeOf(DDFVALUE_RAIL_CAMERA_TYPE) {}
};

K_DECLARE_REGISTER_FACTORY(aFixedCameraZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aFollowCameraZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aRailCameraZoneArchetype);
