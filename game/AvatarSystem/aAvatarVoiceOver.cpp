// A character's voice-over lines and the bone that moves while it speaks.
#include <cmath>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/TranslationSystem/aTranslationSystem.h"

namespace {
// The model's offset mask has room for this many bones.
constexpr u32 VO_OFFSET_BONES = 128u;

float voDraw() { return static_cast<float>(kSystem::rand()) / 32767.0f; }
}  // namespace

void aAvatar::playIdleStream() {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr) return;
  const aSoundCueResponseComponentFoundation::tStreamResponse& s = archetype->soundCueResponseFoundation.idleStream;
  playVOStream(s.path, s.chance, s.priority, s.itemCount);
}

void aAvatar::playCombatIdleStream() {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr) return;
  const aSoundCueResponseComponentFoundation::tStreamResponse& s =
      archetype->soundCueResponseFoundation.combatIdleStream;
  playVOStream(s.path, s.chance, s.priority, s.itemCount);
}

void aAvatar::playSightedAlertStream() {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr) return;
  const aSoundCueResponseComponentFoundation::tStreamResponse& s =
      archetype->soundCueResponseFoundation.sightedAlertStream;
  playVOStream(s.path, s.chance, s.priority, s.itemCount);
}

void aAvatar::playVOStream(const kTokenPath& base, float chance, float priority, s32 items) {
  if (base.isEmpty()) return;
  if (!(chance > voDraw())) return;
  // No file is numbered 00 or below: a stream without items has nothing to say.
  if (items < 1) return;
  const aTranslationSystem* translation = aTranslationSystem::get();
  const kString language = translation != nullptr ? translation->getVOLanguage() : kString();
  kTokenPath path(kString("VO"));
  if (language.length() > 0) path = path + kTokenPath(language);
  path = path + base;
  const s32 item = kMath::minimum(1 + static_cast<s32>(static_cast<float>(items) * voDraw()), items);
  path.setFilename(kString::format("%s_%02i", base.getFilename().str(), static_cast<int>(item)).str());
  if (audioComponent == nullptr) return;
  const aAvatarArchetype* archetype = getAvatarArchetype();
  audioComponent->playVOStream(path, priority,
                               archetype != nullptr ? archetype->soundCueResponseFoundation.avatarPriority : 0.0f);
}

void aAvatar::processBoneMovementFromVO(float seconds) {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr || archetype->voBoneToTranslate.isEmpty()) return;
  const kTransform offset = advanceVOBoneMotion(seconds, audioComponent != nullptr && audioComponent->isVOPlaying());
  kAnimatedInstance* instance = visualsComponent.getAnimatedInstance();
  applyVOBoneOffset(instance != nullptr ? instance->getAnimatedModel() : nullptr, archetype->voBoneToTranslate, offset);
}

kTransform aAvatar::advanceVOBoneMotion(float seconds, bool voPlaying) {
  kTransform offset;
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr) return offset;
  const aAvatarArchetype& a = *archetype;
  if (voPlaying) {
    if (!voBoneActive) {
      voBoneActive = true;
      voPhase = 0.0f;
    }
    voPhase += seconds * (voSpeedVariance + a.voBoneBaseSpeed);
    // Near the rest position the swing takes a new speed and size, speed first.
    if (std::fabs(std::sin(voPhase)) < a.voBoneTolerance) {
      voSpeedVariance = a.voBoneMinVarianceSpeed + voDraw() * (a.voBoneMaxVarianceSpeed - a.voBoneMinVarianceSpeed);
      voAmountVariance =
          a.voBoneMinVarianceAmount + voDraw() * (a.voBoneMaxVarianceAmount - a.voBoneMinVarianceAmount);
    }
    offset.setTranslate(a.voBoneTranslateAxis * (std::fabs(std::sin(voPhase)) * (voAmountVariance + a.voBoneBaseAmount)));
    return offset;
  }
  voBoneActive = false;
  if (voPhase > 0.0f) {
    // The line ended mid-swing: the bone finishes it before resting.
    voPhase += seconds * (voSpeedVariance + a.voBoneBaseSpeed);
    offset.setTranslate(a.voBoneTranslateAxis * (std::fabs(std::sin(voPhase)) * (voAmountVariance + a.voBoneBaseAmount)));
  }
  if (std::fabs(std::sin(voPhase)) < a.voBoneTolerance) voSpeedVariance = voAmountVariance = voPhase = 0.0f;
  return offset;
}

bool aAvatar::applyVOBoneOffset(kAnimatedModel* model, const kToken& bone, const kTransform& offset) {
  if (model == nullptr) return false;
  const u32 index = model->getBoneIndex(bone);
  if (index == kAnimatedModel::NO_BONE || index >= VO_OFFSET_BONES) return false;
  return model->setBoneOffset(index, offset);
}
