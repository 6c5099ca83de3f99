#pragma once
// A character's body parts: one collision sphere per part of its kind's foundation, moved
// onto its bone every frame, with an optional blinking target-indicator prop. A hit on the
// character becomes the struck part's own hit messages, sent back to the character with the
// part's index and whether the part is immune to the attack's damage types.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/BodySystem/aBodyComponentFoundation.h"

class aiBodyComponentOwner;
class kABCCollisionListener;
class kCollisionInstance;
class kPropInstance;

class aBodyPart {
 public:
  aBodyPart(const aBodyPartFoundation& foundation, kCollisionInstance* collision, kPropInstance* indicator,
            bool ignoresAttacks);
  virtual ~aBodyPart() = default;

  // Blinks the indicator: hidden for the wait, shown for the duration, the overshoot kept.
  void tick(float seconds);
  // False when the part ignores attacks or shares no damage type with the mask.
  bool isBodyPartVulnerable(const aDamageMask& mask) const;
  void hideTargetIndicator();

  const kToken& getName() const { return m_pFoundation->name; }
  const kToken& getBoneAttachmentName() const { return m_pFoundation->attachmentBone; }
  bool getSuppressScale() const { return m_pFoundation->suppressScale; }
  const ktArray<aBodyPartCommon::tGeometryColourFlash>& getGeometryColourFlashes() const {
    return m_pFoundation->geometryColourFlashes;
  }
  const ktArray<kToken>& getMessageNames() const { return m_pFoundation->hitMessageNames; }
  const aBodyPartFoundation& getFoundation() const { return *m_pFoundation; }
  kCollisionInstance* getCollisionInstance() const { return m_pCollision; }
  kPropInstance* getTargetInstance() const { return m_pIndicator; }
  bool isTargetIndicatorShown() const { return m_indicatorShown; }
  float getTargetIndicatorTimer() const { return m_indicatorTimer; }
  bool getIgnoresAttacks() const { return m_ignoresAttacks; }
  void setIgnoresAttacks(bool ignores) { m_ignoresAttacks = ignores; }

 private:
  const aBodyPartFoundation* m_pFoundation;
  kCollisionInstance* m_pCollision;
  kPropInstance* m_pIndicator;
  float m_indicatorTimer;
  bool m_indicatorShown;
  bool m_ignoresAttacks;
};

class aBodyComponent : public kObject {
 public:
  static constexpr s32 INVALID_BODY_PART_INDEX = -1;

  aBodyComponent() = default;
  virtual ~aBodyComponent();

  // Builds the parts at the transform; false (error written) when one cannot be made.
  bool initialise(const aBodyComponentFoundation& foundation, const kTransform& transform, aiBodyComponentOwner& owner,
                  kString& error);
  void tick(float seconds);
  // Every sphere enabled again; the ignore flags and indicators stay.
  void processResetMessage(bool partial);
  void setAllBodyPartsCollisionActivated(bool activated);
  void setListener(kABCCollisionListener* listener);
  void resetTargetIndicators();

  // False (index outside the body) or the sphere moved (at scale 1 when the part suppresses
  // scale) and the indicator moved with the transform as given.
  bool setBodyPartTransform(s32 index, const kTransform& transform);
  // The part's bone; the empty token for an index outside the body.
  const kToken& getBodyPartBoneAttachmentName(s32 index) const;
  // False (name untouched) when no part of this body owns the instance.
  bool getBodyPartName(const kCollisionInstance* instance, kToken& name) const;
  s32 getBodyPartIndex(const kToken& name) const;
  bool getBodyPartTransform(s32 index, kTransform& transform) const;
  // 0 for an index outside the body.
  float getBodyPartCollisionRadius(s32 index) const;
  float getBodyPartRadius(s32 index) const { return getBodyPartCollisionRadius(index); }
  const ktArray<aBodyPartCommon::tGeometryColourFlash>& getGeometryColourFlashes(s32 index) const;
  const kColour& getAllBodyPartColourFlashColour() const;
  float getAllBodyPartColourFlashDuration() const;
  bool setBodyPartIgnoresAttacks(s32 index, bool ignores);

  // Sends the hit to the owner as the named part's hit messages; an empty name, or one no
  // part has, sends "bc_defaultHit" once with index -1 and vulnerable.
  void hitWith(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, const kToken& bodyPartName);

  s32 getBodyPartCount() const { return m_parts.getCount(); }
  const aBodyPart* getBodyPart(s32 index) const { return isValidIndex(index) ? &m_parts[index] : nullptr; }
  kABCCollisionListener* getListener() const { return m_pListener; }
  bool areBodyPartsCollisionActivated() const { return m_collisionActivated; }
  float getTime() const { return m_time; }

 private:
  bool isValidIndex(s32 index) const { return index >= 0 && index < m_parts.getCount(); }

  aiBodyComponentOwner* m_pOwner = nullptr;
  const aBodyComponentFoundation* m_pFoundation = nullptr;
  ktArray<aBodyPart> m_parts;
  kABCCollisionListener* m_pListener = nullptr;
  float m_time = 0.0f;
  bool m_collisionActivated = true;
};
