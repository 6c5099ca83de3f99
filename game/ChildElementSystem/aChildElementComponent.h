#pragma once
// Extra world elements (collision shapes, visual pieces) carried by an animated level
// object: each child is placed against the prop instance's carrier bone while its animation
// plays (or against the owner's transform with a fixed base), collision children take the
// owner's masks and listener, and every visual child fades with the prop instance through
// one alpha-prop component.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "game/AlphaPropSystem/aAlphaPropComponent.h"

class kABCCollisionListener;
class kGameObjectRecord;
class kInstance;
class kPropInstance;
class kiGameLevel;

class aChildElementComponent {
 public:
  static const kToken ANIM_NODE;
  static constexpr u32 NO_BONE = 255u;

  struct tChildInstance {
    kInstance* instance = nullptr;
    kInstanceWithPropertiesBase* properties = nullptr;  // renderable children only
  };

  aChildElementComponent() = default;
  // Destroys every child instance; the prop instance belongs to the owner.
  virtual ~aChildElementComponent();
  aChildElementComponent(const aChildElementComponent&) = delete;
  aChildElementComponent& operator=(const aChildElementComponent&) = delete;

  // radius comes back as the larger of its value and the visual children's bounding radii.
  // An alpha-prop key error stays in error for the owner; a child that cannot be made fails
  // with a message naming its index.
  bool initialise(const kGameObjectRecord& record, kiGameLevel& level, kPropInstance* propInstance,
                  const kToken& boneName, const ktArray<kChildElement>& children, const kTransform& baseTransform,
                  const ktPrimitiveMask<u32>& colliderMask, const ktPrimitiveMask<u32>& collidesWithMask,
                  kABCCollisionListener* listener, bool fixedBase, float& radius, kString& error);
  void tick(float dt, const kTransform& ownerTransform);
  void onDeactivate();
  u32 getBoneIDFromName(const kToken& name) const;
  // The prop instance itself keeps its alpha.
  void setAlphaOfRenderableInstances(float alpha);
  void setEnabledCollisionInstances(bool enabled);
  // The base transform with a fixed base, else the "AnimNode" bone placed against it.
  kTransform getCurrentChildElementBaseTransform() const;

  // The prop's bone in model space (the identity when it cannot be evaluated) placed against
  // the base, the bone's own scale counted only with keepBoneScale: where the bone carries
  // something placed at the base. Shared by every object that rides a prop's bone.
  static kTransform placeOnBone(kPropInstance* prop, u32 bone, const kTransform& base, bool keepBoneScale);
  // The same while the prop is active and animating and has the bone; false otherwise, when a
  // rider keeps where the last animated frame put it.
  static bool placeOnAnimatingBone(kPropInstance* prop, u32 bone, const kTransform& base, bool keepBoneScale,
                                   kTransform& placed);

  aAlphaPropComponent& getAlphaPropComponent() { return m_alphaProp; }
  const aAlphaPropComponent& getAlphaPropComponent() const { return m_alphaProp; }
  const ktArray<tChildInstance>& getChildInstances() const { return m_childInstances; }
  const ktArray<kChildElement>& getChildElements() const { return m_childElements; }
  kPropInstance* getPropInstance() const;
  const kTransform& getBaseTransform() const { return m_baseTransform; }

 private:
  void placeChildren(const kTransform& carrier);

  aAlphaPropComponent m_alphaProp;
  kTransform m_baseTransform;
  kInstanceWithPropertiesBase m_propProperties;
  kToken m_boneName;
  ktArray<kChildElement> m_childElements;
  ktArray<tChildInstance> m_childInstances;
  bool m_fixedBase = false;
};
