#include "game/AvatarSystem/aVisualsComponentFoundation.h"

#include <cstdlib>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

const char* const aVisualsComponentFoundation::ALPHA_EXP = "[\\w|\\s]*";
const char* const aVisualsComponentFoundation::COMMA_EXP = ",";
const char* const aVisualsComponentFoundation::FLOAT_EXP = "-?[0-9]+(\\.[0-9]+)?f?";
const kToken aVisualsComponentFoundation::ATTACHMENT_NAME_NOT_MAPPED_TO_A_BONE;

namespace {
enum : s32 { VISUALS_LEX_NAME = 1, VISUALS_LEX_COMMA = 2, VISUALS_LEX_NUMBER = 3 };

const kToken VISUALS_ACTOR_FILE_NAME("actorFileName");
const kToken VISUALS_DEACTIVATED_ANIMATION("deactivatedAnimationName");
const kToken VISUALS_DEFAULT_TEXTURES("defaultTextureNames");
const kToken VISUALS_SHADOW_FILE_NAME("shadowActorFileName");
const kToken VISUALS_PROJECTED_SHADOW_CASTER("isProjectedShadowCasterWii");
const kToken VISUALS_HAS_BLOB_SHADOW("hasBlobShadowWii");
const kToken VISUALS_SHADOW_SHRINK("blobShadowMaxDistanceShrink");
const kToken VISUALS_SHADOW_SCALE("blobShadowScaleAmount");
const kToken VISUALS_ALPHA_AFFECTS_SHADOW("alphaAffectsShadow");
const kToken VISUALS_ATTACHMENTS("attachments");
const kToken VISUALS_HIT_EFFECTS("hitEffects");
const kToken VISUALS_DEFAULT_HIT_EFFECT("defaultHitEffect");
const kToken VISUALS_NO_DAMAGE_HIT_EFFECT("noDamageHitEffect");
const kToken VISUALS_KNOCKBACK_ANIMATIONS("knockbackAnimations");
const kToken VISUALS_NO_KNOCKBACK_ANIMATION("noKnockbackAnimToken");
const kToken VISUALS_DEFAULT_DEATH_ANIMATION("defaultDeathAnimationName");
const kToken VISUALS_DAMAGE_EFFECT_LOCATIONS("damageEffectsLocations");
const kToken VISUALS_DAMAGE_EFFECTS("damageEffects");
const kToken VISUALS_SHADOW_DEFAULT_ANIMATION("Default");

void visualsPrepareLexer(kLexer& lexer) {
  lexer.registerToken(VISUALS_LEX_NAME, kString(aVisualsComponentFoundation::ALPHA_EXP));
  lexer.registerToken(VISUALS_LEX_COMMA, kString(aVisualsComponentFoundation::COMMA_EXP));
  lexer.registerToken(VISUALS_LEX_NUMBER, kString(aVisualsComponentFoundation::FLOAT_EXP));
}

kWorldAnimatedComponent* visualsAnimatedComponent(kWorld& world) {
  return world.getWorldComponent<kWorldAnimatedSystem>();
}
}  // namespace

bool aVisualsComponentFoundation::initialise(const kArchetypeRecord& record, kWorld& world, kString& error) {
  bool stepsOk = loadVisualData(record, world, error);
  if (stepsOk) {
    stepsOk = loadAttachments(record, error);
    if (!stepsOk) {
      error = "Failed to load attachment name for bone name mappings from DDF";
    } else {
      stepsOk = loadHitEffects(record, error) && loadKnockbackAnimations(record, error);
    }
  }
  // Read whatever happened above; an earlier failure keeps its own message.
  kString deathError;
  defaultDeathAnimationName = kGameObjectArchetype::getValueFromRecord<kToken>(
      record, VISUALS_DEFAULT_DEATH_ANIMATION, error.isEmpty() ? error : deathError);
  if (!error.isEmpty() || !stepsOk) return false;
  return loadDamageEffects(record, error);
}

void aVisualsComponentFoundation::onLoad() const {
  if (actorElement != nullptr) actorElement->preloadAssets();
  if (shadowElement != nullptr) shadowElement->preloadAssets();
}

void aVisualsComponentFoundation::onDeload() const {
  if (actorElement != nullptr) actorElement->unPreloadAssets();
  if (shadowElement != nullptr) shadowElement->unPreloadAssets();
}

void aVisualsComponentFoundation::addPrerequisite(const kToken& archetype) {
  for (s32 i = 0; i < prerequisiteArchetypes.getCount(); ++i)
    if (prerequisiteArchetypes[i] == archetype) return;
  prerequisiteArchetypes.add(archetype);
}

bool aVisualsComponentFoundation::loadVisualData(const kArchetypeRecord& record, kWorld& world, kString& error) {
  kWorldAnimatedComponent* animated = visualsAnimatedComponent(world);

  kToken actorFile;
  if (!kRecordItems::readItem(record, VISUALS_ACTOR_FILE_NAME, actorFile, error)) return false;
  const kTokenPath actorPath(actorFile);
  actorElement = animated != nullptr ? animated->loadActorElement(actorPath, kWorldAnimatedComponent::cDefaultRadius,
                                                                  kWorldAnimatedComponent::cDefaultMaxRing)
                                     : nullptr;
  if (actorElement == nullptr) {
    error = kString("Actor element creation failed while trying to create from file ") + actorPath.asString('\\') +
            kString(".");
    return false;
  }

  if (!kRecordItems::readItem(record, VISUALS_DEACTIVATED_ANIMATION, deactivatedAnimationName, error)) return false;

  ktArray<kToken> textures;
  if (!kRecordItems::readItem(record, VISUALS_DEFAULT_TEXTURES, textures, error)) return false;
  for (s32 i = 0; i < textures.getCount(); ++i) {
    bool held = false;
    for (s32 j = 0; j < defaultTextureNames.getCount() && !held; ++j) held = defaultTextureNames[j] == textures[i];
    if (!held) defaultTextureNames.add(textures[i]);
  }

  // Made whether or not the kind wants a blob shadow.
  kToken shadowFile;
  if (!kRecordItems::readItem(record, VISUALS_SHADOW_FILE_NAME, shadowFile, error)) return false;
  const kTokenPath shadowPath(shadowFile);
  shadowElement = animated != nullptr
                      ? animated->loadPropElement(shadowPath, kWorldAnimatedComponent::cDefaultRadius,
                                                  kWorldAnimatedComponent::cDefaultMaxRing, VISUALS_SHADOW_DEFAULT_ANIMATION)
                      : nullptr;
  if (shadowElement == nullptr) {
    error = kString("Shadow element creation failed while trying to create from file ") + shadowPath.asString('\\') +
            kString(".");
    return false;
  }

  return kRecordItems::readItem(record, VISUALS_PROJECTED_SHADOW_CASTER, isProjectedShadowCaster, error) &&
         kRecordItems::readItem(record, VISUALS_HAS_BLOB_SHADOW, hasBlobShadow, error) &&
         kRecordItems::readItem(record, VISUALS_SHADOW_SHRINK, blobShadowMaxDistanceShrink, error) &&
         kRecordItems::readItem(record, VISUALS_SHADOW_SCALE, blobShadowScaleAmount, error) &&
         kRecordItems::readItem(record, VISUALS_ALPHA_AFFECTS_SHADOW, alphaAffectsShadow, error);
}

bool aVisualsComponentFoundation::loadAttachments(const kArchetypeRecord& record, kString&) {
  if (record.isItemUnspecified(VISUALS_ATTACHMENTS)) return true;
  const kDDFVariant* value = record.getVariant(VISUALS_ATTACHMENTS);
  if (value == nullptr || !value->isType<ktArray<kToken>>()) return true;
  const ktArray<kToken>& elements = value->get<ktArray<kToken>>();
  kLexer lexer;
  visualsPrepareLexer(lexer);
  for (s32 i = 0; i < elements.getCount(); ++i) {
    lexer.loadString(kString(elements[i].str()));
    if (!lexer.checkToken(VISUALS_LEX_NAME)) return false;
    const kToken archetype(lexer.getLastMatch().str());
    if (!lexer.checkToken(VISUALS_LEX_COMMA) || !lexer.checkToken(VISUALS_LEX_NAME)) return false;
    const kToken bone(lexer.getLastMatch().str());
    addPrerequisite(archetype);
    // A repeated name keeps its place and takes the later bone.
    attachmentBoneNames.replace(archetype, bone);
  }
  return true;
}

bool aVisualsComponentFoundation::loadHitEffects(const kArchetypeRecord& record, kString& error) {
  ktArray<kToken> elements;
  kToken defaultEffect;
  if (!kRecordItems::readItem(record, VISUALS_HIT_EFFECTS, elements, error) ||
      !kRecordItems::readItem(record, VISUALS_DEFAULT_HIT_EFFECT, defaultEffect, error) ||
      !kRecordItems::readItem(record, VISUALS_NO_DAMAGE_HIT_EFFECT, damageEffectTables.noDamageHitEffect, error))
    return false;
  return damageEffectTables.hitEffects.initialise(elements, defaultEffect, error);
}

bool aVisualsComponentFoundation::loadKnockbackAnimations(const kArchetypeRecord& record, kString& error) {
  ktArray<kToken> elements;
  if (!kRecordItems::readItem(record, VISUALS_KNOCKBACK_ANIMATIONS, elements, error) ||
      !kRecordItems::readItem(record, VISUALS_NO_KNOCKBACK_ANIMATION, damageEffectTables.noKnockbackAnimToken, error))
    return false;
  return damageEffectTables.knockbackAnimations.initialise(elements, damageEffectTables.noKnockbackAnimToken, error);
}

bool aVisualsComponentFoundation::loadDamageEffects(const kArchetypeRecord& record, kString& error) {
  ktArray<kToken> locations;
  ktArray<kToken> elements;
  if (!kRecordItems::readItem(record, VISUALS_DAMAGE_EFFECT_LOCATIONS, locations, error) ||
      !kRecordItems::readItem(record, VISUALS_DAMAGE_EFFECTS, elements, error))
    return false;
  kLexer lexer;
  visualsPrepareLexer(lexer);
  for (s32 i = 0; i < elements.getCount(); ++i) {
    lexer.loadString(kString(elements[i].str()));
    bool matched = lexer.checkToken(VISUALS_LEX_NAME);
    const kToken effect(matched ? lexer.getLastMatch().str() : "");
    kToken sound;
    if (matched && !(lexer.checkToken(VISUALS_LEX_COMMA) && lexer.checkToken(VISUALS_LEX_NUMBER))) {
      // Not "effect, ratio": try "effect, sound, ratio".
      matched = lexer.checkToken(VISUALS_LEX_NAME);
      if (matched) sound = kToken(lexer.getLastMatch().str());
      matched = matched && lexer.checkToken(VISUALS_LEX_COMMA) && lexer.checkToken(VISUALS_LEX_NUMBER);
    }
    if (!matched) {
      error = "Failed to parse - each item must take the form \"[EFFECT_NAME, <LOOPING_SOUND_NAME,> LIFE_RATIO]\"";
      return false;
    }
    const float ratio = static_cast<float>(std::atof(lexer.getLastMatch().str()));
    if (ratio < 0.0f || ratio > 1.0f) {
      error = "Failure to parse because a life ratio is outside the 0 to 1 scale";
      return false;
    }
    addPrerequisite(effect);
    aDamageEffectsFoundation::tDamageEffect item;
    item.lifeRatio = ratio;
    item.effectName = effect;
    item.loopingSoundName = sound;
    damageEffectTables.damageEffects.add(item);
    // The locations are listed again for each effect read.
    for (s32 l = 0; l < locations.getCount(); ++l)
      damageEffectTables.damageEffectLocations.replace(damageEffectTables.damageEffectLocations.getCount(),
                                                       locations[l]);
  }
  return true;
}
