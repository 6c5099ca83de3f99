#include "game/BeamSystem/aBeamComponent.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

namespace {
kToken beamItem(const kToken& prefix, const char* key) { return prefix + key; }

template <class M>
M beamMaskFromNames(const ktArray<kToken>& names) {
  M mask;
  for (const kToken& name : names) mask += name;
  return mask;
}
}  // namespace

bool aBeamComponentFoundation::initialise(const kArchetypeRecord& record, const kToken& prefix, kiGameLevel&,
                                          kString& error) {
  typedef kGameObjectArchetype A;
  baseTextureFilename = A::getValueFromRecord<kToken>(record, beamItem(prefix, "BaseTextureFilename"), error);
  if (!error.isEmpty()) return false;
  glowTextureFilename = A::getValueFromRecord<kToken>(record, beamItem(prefix, "GlowTextureFilename"), error);
  if (!error.isEmpty()) return false;
  radius = A::getValueFromRecord<float>(record, beamItem(prefix, "Radius"), error);
  if (!error.isEmpty()) return false;
  const kVectorF3 colour = A::getValueFromRecord<kVectorF3>(record, beamItem(prefix, "ColourFallback"), error);
  if (!error.isEmpty()) return false;
  colourFallback = kColour(colour.x, colour.y, colour.z, 1.0f);
  float* const floats[] = {&width, &maxLength, &fadeInTime, &fadeOutTime, &maximumAlpha, &expansionSpeed, &damageAmount};
  const char* const floatKeys[] = {"Width", "MaxLength", "FadeInTime", "FadeOutTime", "MaximumAlpha", "ExpansionSpeed",
                                   "DamageAmount"};
  for (s32 i = 0; i < 7; ++i) {
    *floats[i] = A::getValueFromRecord<float>(record, beamItem(prefix, floatKeys[i]), error);
    if (!error.isEmpty()) return false;
  }
  collidesWithMask =
      beamMaskFromNames<kObjectMask>(A::getValueFromRecord<ktArray<kToken>>(record, beamItem(prefix, "CollidesWithMask"), error));
  if (!error.isEmpty()) return false;
  notifyOwnerOnHitObjectMask = beamMaskFromNames<kObjectMask>(
      A::getValueFromRecord<ktArray<kToken>>(record, beamItem(prefix, "NotifyOwnerOnHitObjectMask"), error));
  if (!error.isEmpty()) return false;
  damageType =
      beamMaskFromNames<aDamageMask>(A::getValueFromRecord<ktArray<kToken>>(record, beamItem(prefix, "DamageType"), error));
  if (!error.isEmpty()) return false;
  impactEffectPropName = A::getValueFromRecord<kToken>(record, beamItem(prefix, "ImpactEffectPropName"), error);
  return error.isEmpty();
}

bool aBeamComponent::initialise(aiBeamComponentOwner& beamOwner, kABCCollisionListener*,
                                const aBeamComponentFoundation& beamFoundation, kGameObjectManager&, s32 ownerId,
                                const kTransform& transform, kString&) {
  owner = &beamOwner;
  foundation = &beamFoundation;
  ownerObjectId = ownerId;
  origin = transform;
  return true;
}
