#pragma once
// How computer characters perceive the world. A controller owns one sense component with
// named sensors; the controller places the sensors in its tick, and the object systems run
// every component's sense pass once a frame, in creation order, so a controller reads the
// records made from the placement of its previous tick.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class aiPlayer;
class kGameObject;
class kCollisionComponent;
class kiGameLevel;

struct aSenseParams {
  float range = 0.0f;  // world units
  float fovH = 0.0f;   // full angles, degrees
  float fovV = 0.0f;
  u32 objectTypesDetected = 0;
  u32 obstructionMask = 0;  // 0: nothing blocks this sensor's view
  u32 obstructionIgnoreMask = 0;

  u32 getObjectTypesDetected() const { return objectTypesDetected; }
  void setObjectTypesDetected(u32 mask) { objectTypesDetected = mask; }
  u32 getObstructionMask() const { return obstructionMask; }
  void setObstructionMask(u32 mask) { obstructionMask = mask; }
  u32 getObstructionIgnoreMask() const { return obstructionIgnoreMask; }
  void setObstructionIgnoreMask(u32 mask) { obstructionIgnoreMask = mask; }
  bool operator==(const aSenseParams&) const = default;
};

class aSenseRecord {
 public:
  aSenseRecord() = default;
  aSenseRecord(const kVectorF3& point, const kVectorF3& objectPosition, s32 objectId, kObjectMask objectTypes,
               float distance, bool obstructed, aiPlayer* player)
      : point(point),
        objectPosition(objectPosition),
        objectTypes(objectTypes),
        objectId(objectId),
        distance(distance),
        player(player),
        obstructed(obstructed) {}

  kVectorF3 point;           // the sensed point of the object
  kVectorF3 objectPosition;  // the object's position when sensed
  kToken sensorName;
  kObjectMask objectTypes;
  s32 objectId = -1;
  float distance = 0.0f;  // sensor to objectPosition, not to point
  aiPlayer* player = nullptr;
  bool obstructed = false;
};

typedef ktFunctor<bool, const aSenseRecord&> tSenseRecordFilter;

// The geometry of one sensor shape, rebuilt when the sensor's params or transform change.
class aSensorCollector : public kObject {
 public:
  static const kToken SENSE_SHAPE_NONE;
  static const kToken SENSE_SHAPE_SPHERE;
  static const kToken SENSE_SHAPE_SEGMENT;
  static const kToken SENSE_SHAPE_FRUSTUM;

  virtual ~aSensorCollector() = default;
  virtual void onParamsChanged(const aSenseParams& params) { objectTypesDetected = params.objectTypesDetected; }
  virtual void onTransformChanged(const kTransform& transform) = 0;
  // Appends one record per sense point of each active sense target inside the shape.
  virtual void collect(ktArray<aSenseRecord>& out, const kiGameLevel& level) const;
  virtual bool isInside(const kVectorF3& point) const = 0;
  // Where distances are measured from.
  virtual kVectorF3 getOrigin() const = 0;
  virtual void render() const {}
  u32 getObjectTypesDetected() const { return objectTypesDetected; }

 protected:
  u32 objectTypesDetected = 0;

 private:
  // Kept between passes so that sensing does not allocate once warmed up.
  mutable ktArray<kGameObject*> m_candidates;
  mutable ktArray<kVectorF3> m_points;
};

class aSensor : public kObject {
 public:
  enum : u32 { TRANSFORM_CHANGED = 1u, PARAMS_CHANGED = 2u, TRANSFORM_SET = 4u };

  // An unknown shape ("none" included) leaves the sensor without a collector: it is kept but
  // never senses.
  aSensor(const kToken& shape, const aSenseParams& params, const kToken& name);
  virtual ~aSensor();
  aSensor(const aSensor&) = delete;
  aSensor& operator=(const aSensor&) = delete;

  // A move within float noise is no change, nor is a change of scale alone.
  void setTransform(const kTransform& transform);
  void setParams(const aSenseParams& params);
  virtual void sense(ktArray<aSenseRecord>& out, const kiGameLevel& level);
  // An empty functor leaves no filter, which drops every record.
  void setRecordFilterFunc(const tSenseRecordFilter& filter);
  bool nullFilterFunc(const aSenseRecord&) const { return true; }

  const kTransform& getTransform() const { return transform; }
  const aSenseParams& getParams() const { return params; }
  aSensorCollector* getCollector() const { return collector; }
  const kToken& getShape() const { return shape; }
  const kToken& getName() const { return name; }
  u32 getChangeFlags() const { return changeFlags; }
  bool isEnabled() const { return enabled; }
  void setEnabled(bool on) { enabled = on; }

 private:
  kTransform transform;
  aSenseParams params;
  u32 changeFlags = 0;
  aSensorCollector* collector = nullptr;
  tSenseRecordFilter* filter = nullptr;
  kToken shape;
  kToken name;
  bool enabled = true;
};

class aSenseComponent : public kObject {
 public:
  aSenseComponent() = default;
  virtual ~aSenseComponent();
  aSenseComponent(const aSenseComponent&) = delete;
  aSenseComponent& operator=(const aSenseComponent&) = delete;

  void onPostCreate(kiGameLevel& level, kCollisionComponent* collision);
  // Replaces a sensor of the same name. False when the shape is unknown (the sensor is kept
  // but never senses) or the sensor could not be made (the name then has none).
  bool createSensor(const kToken& name, const kToken& shape, const aSenseParams& params);
  // Each false, changing nothing, when no sensor has the name.
  bool setSenseRange(const kToken& name, float range);
  bool setSenseFOV(const kToken& name, float fovH, float fovV);
  bool setSenseMask(const kToken& name, const kObjectMask& mask);
  bool setObstructionMask(const kToken& name, const kObjectMask& mask);
  bool setObstructionIgnoreMask(const kToken& name, const kObjectMask& mask);
  bool setSenseOffset(const kToken& name, const kVectorF3& offset);
  bool setRecordFilterFunc(const kToken& name, const tSenseRecordFilter& filter);
  // A sensor switched on is placed at once at the latest tick's transform, so that it takes
  // over from the others in the next sense pass.
  bool setSenseEnabled(const kToken& name, bool enabled);

  // Places the enabled sensors at the transform (plus each one's offset, scaled).
  void tick(float seconds, const kTransform& transform);
  // Rebuilds the records from the enabled sensors.
  void sense();
  // The nearest unobstructed record of a living, visible player, from the named sensor or
  // (empty name) any; null when none.
  aSenseRecord* getClosestPlayer(const kToken& sensorName);
  void testForObstructions();
  void removeDuplicates();

  const ktArray<aSenseRecord>& getRecords() const { return records; }
  aSensor* getSensor(const kToken& name) const;
  s32 getSensorCount() const { return sensors.getCount(); }

 private:
  void placeSensor(aSensor& sensor, const kTransform& transform) const;

  ktArray<aSenseRecord> records;
  ktArrayMap<kToken, aSensor*> sensors;
  ktArrayMap<aSensor*, kVectorF3> sensorOffsets;
  kCollisionComponent* collision = nullptr;
  kiGameLevel* level = nullptr;
  kTransform placement;  // the latest tick's
  bool placed = false;
};

class aSenseSystem : public kObject, public ktSingleton<aSenseSystem> {
 public:
  aSenseSystem() = default;
  // Frees the list, not the components: their owners release them.
  virtual ~aSenseSystem() = default;

  // Null when memory ran out.
  aSenseComponent* createSenseComponent();
  void releaseSenseComponent(aSenseComponent& component);
  void tick(float seconds);
  s32 getComponentCount() const { return components.getCount(); }

 private:
  ktArray<aSenseComponent*> components;
};
