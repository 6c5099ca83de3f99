#pragma once
// What every character of one kind shares of its looks: the actor and blob-shadow elements
// its instances are made from, the animation and texture names it starts from, the shadow's
// settings, the attachment-to-bone table, the hit-effect and knockback tables and the damage
// effects that appear as health runs low. Read once from the kind's DDF record.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/AvatarSystem/aDamageEffects.h"

class kArchetypeRecord;
class kElement;
class kWorld;

class aVisualsComponentFoundation {
 public:
  static const char* const ALPHA_EXP;  // a name: letters, digits, '_', '|' and white space
  static const char* const COMMA_EXP;
  static const char* const FLOAT_EXP;
  // Stands for the bone of an attachment name the table does not hold.
  static const kToken ATTACHMENT_NAME_NOT_MAPPED_TO_A_BONE;

  aVisualsComponentFoundation() = default;
  virtual ~aVisualsComponentFoundation() = default;
  aVisualsComponentFoundation(const aVisualsComponentFoundation&) = delete;
  aVisualsComponentFoundation& operator=(const aVisualsComponentFoundation&) = delete;

  // Reads every item and makes the elements; false with the error text at the first failure,
  // what was read before it kept.
  bool initialise(const kArchetypeRecord& record, kWorld& world, kString& error);
  void onLoad() const;
  void onDeload() const;
  // Archetypes the attachments and damage effects spawn, each once, in order of first use.
  const ktArray<kToken>& getPrerequisiteArchetypes() const { return prerequisiteArchetypes; }

  // Both belong to the world's animated component.
  kElement* actorElement = nullptr;
  kElement* shadowElement = nullptr;
  ktArrayMap<kToken, kToken> attachmentBoneNames;
  ktArray<kToken> prerequisiteArchetypes;
  kToken deactivatedAnimationName;
  kToken defaultDeathAnimationName;
  ktArray<kToken> defaultTextureNames;  // each once, applied on every reset
  float blobShadowMaxDistanceShrink = 0.0f;
  float blobShadowScaleAmount = 0.0f;
  bool isProjectedShadowCaster = false;
  bool alphaAffectsShadow = false;
  bool hasBlobShadow = false;
  // Hit effects, knockback animations and damage effects of the kind.
  aDamageEffectsFoundation damageEffectTables;

 private:
  bool loadVisualData(const kArchetypeRecord& record, kWorld& world, kString& error);
  bool loadAttachments(const kArchetypeRecord& record, kString& error);
  bool loadHitEffects(const kArchetypeRecord& record, kString& error);
  bool loadKnockbackAnimations(const kArchetypeRecord& record, kString& error);
  bool loadDamageEffects(const kArchetypeRecord& record, kString& error);
  void addPrerequisite(const kToken& archetype);
};
