#pragma once
// A character's body: its parts as read from its body data (the foundation, shared by the
// kind) and the component each character gets. A first version: parts have a name and a
// radius; their collision spheres, bones and hit routing come with the body data.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class aiBodyComponentOwner;
class kABCCollisionListener;
class kCollisionInstance;

class aBodyComponentFoundation : public kObject {
 public:
  struct tPart {
    kToken name;
    float radius;
  };
  aBodyComponentFoundation() = default;
  virtual ~aBodyComponentFoundation() = default;

  void addPart(const kToken& name, float radius) { m_parts.add(tPart{name, radius}); }
  const ktArray<tPart>& getParts() const { return m_parts; }

 private:
  ktArray<tPart> m_parts;
};

class aBodyComponent : public kObject {
 public:
  static constexpr s32 INVALID_BODY_PART_INDEX = -1;

  aBodyComponent() = default;
  virtual ~aBodyComponent() = default;

  bool initialise(const aBodyComponentFoundation& foundation, const kTransform& transform, aiBodyComponentOwner& owner,
                  kString& error);
  void tick(float seconds) { m_time += seconds; }
  void processResetMessage(bool) { m_collisionActivated = true; }
  void setListener(kABCCollisionListener* listener) { m_pListener = listener; }
  kABCCollisionListener* getListener() const { return m_pListener; }
  void setAllBodyPartsCollisionActivated(bool activated) { m_collisionActivated = activated; }
  bool areBodyPartsCollisionActivated() const { return m_collisionActivated; }
  // False (name untouched) when no part of this body owns the instance.
  bool getBodyPartName(const kCollisionInstance* instance, kToken& name) const;

  s32 getBodyPartCount() const;
  // The part's radius; 0 for an index outside the body, so a body without parts is a point.
  float getBodyPartRadius(s32 index) const;
  float getTime() const { return m_time; }

 private:
  const aBodyComponentFoundation* m_pFoundation = nullptr;
  aiBodyComponentOwner* m_pOwner = nullptr;
  kABCCollisionListener* m_pListener = nullptr;
  float m_time = 0.0f;
  bool m_collisionActivated = true;
};
