#include "main/aSampleLamp.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kRenderGroup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "main/aSampleLampArchetype.h"
#include "main/aSampleLight.h"
#include "platform/os/os.h"

const kToken aSampleLamp::EVENT_TOGGLE("TOGGLE");
const kToken aSampleLamp::ZONE_EVENT("lampZone_entered");
const kToken aSampleLamp::EVENT_REPAIR("REPAIR");
const kToken aSampleLamp::STATE_BURNT_OUT("BurntOut");
const kToken aSampleLamp::STATE_ON("On");
const kToken aSampleLamp::STATE_OFF("Off");

namespace {
// One message argument as the lamp prints it: 5, 1.5, 'text', true.
kString sampleLampArgumentText(const kMessageVariant& value) {
  if (value.isType<s32>()) return kString::format("%d", static_cast<int>(value.get<s32>()));
  if (value.isType<float>()) return kString::format("%g", static_cast<double>(value.get<float>()));
  if (value.isType<bool>()) return kString(value.get<bool>() ? "true" : "false");
  if (value.isType<kToken>()) return kString::format("'%s'", value.get<kToken>().str());
  return kString("?");
}
}  // namespace

aSampleLamp::~aSampleLamp() {
  // The audio component stops listening to the prop before the prop goes.
  releaseAudio();
  releaseProp();
  if (m_pStateEngine != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->releaseStateEngine(*m_pStateEngine);
    m_pStateEngine = nullptr;
  }
}

namespace {
bool sameTransform(const kTransform& a, const kTransform& b) {
  const kQuatF4& p = a.getRotate();
  const kQuatF4& q = b.getRotate();
  return a.getTranslate() == b.getTranslate() && a.getScale() == b.getScale() && p.x == q.x && p.y == q.y &&
         p.z == q.z && p.w == q.w;
}
}  // namespace

void aSampleLamp::placeProp() {
  kiGameLevel* level = getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  if (animated == nullptr) {
    OSReport("lamp %s: no animated world to show it; it plays no clips\n", getName().str());
    return;
  }
  // Every lamp of a world shares one element, so the template loads once.
  kPropElement* element =
      animated->loadPropElement(kTokenPath(kString(aSampleLampArchetype::ACTOR_TEMPLATE)),
                                kWorldAnimatedComponent::cDefaultRadius, kWorldAnimatedComponent::cDefaultMaxRing,
                                kPropElement::DEFAULT_ANIMATION);
  kInstance* instance = element != nullptr ? element->createInstance(getTransform()) : nullptr;
  if (instance == nullptr) {
    OSReport("lamp %s: no memory for its prop; it plays no clips\n", getName().str());
    return;
  }
  m_pProp = static_cast<kPropInstance*>(instance);
  m_pProp->registerListener(*this);
  m_pGlowGroup = m_pProp->createGroup(0, kGeometryMask());
  showGlow();
}

void aSampleLamp::showGlow() {
  if (m_pGlowGroup == nullptr) return;
  // Only the bulb has a glow map, so only the bulb blooms.
  const kColour warm(1.0f, 0.8f, 0.45f, 1.0f);
  m_pGlowGroup->setMaterialColour(eMaterialColourBloom, m_stateName == STATE_ON ? warm : kColour(0.0f, 0.0f, 0.0f, 1.0f));
}

void aSampleLamp::releaseProp() {
  m_awaitedClip = kToken();
  m_endPending = false;
  if (m_pProp == nullptr) return;
  if (m_pGlowGroup != nullptr) m_pProp->destroyGroup(*m_pGlowGroup);
  m_pGlowGroup = nullptr;
  // The world's scene database deletes the prop when the removal commits.
  m_pProp->unregisterListener(*this);
  m_pProp->submitDestroyTransaction();
  m_pProp = nullptr;
}

s32 aSampleLamp::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
  return kGameObject::getThunk(name);
}

bool aSampleLamp::initialiseActionable(const kGameObjectRecord& record, kString& error) {
  const aSampleLampArchetype* kind = static_cast<const aSampleLampArchetype*>(getArchetype());
  kiGameLevel* level = getGameLevel();
  if (kind == nullptr || level == nullptr) {
    error = "a lamp needs its kind and a level to be actionable";
    return false;
  }
  return m_actionable.initialise(*this, record, getTransform(), *level, kind->getActionable(), error);
}

void aSampleLamp::createAudio() {
  aAudioSystem* audio = aAudioSystem::get();
  const aSampleLampArchetype* kind = static_cast<const aSampleLampArchetype*>(getArchetype());
  if (audio == nullptr || kind == nullptr || m_pAudio != nullptr) return;
  m_pAudio = audio->createAudioComponent();
  kString error;
  if (m_pAudio == nullptr || !m_pAudio->initialise(kind->getAudioFoundation(), getTransform(), error)) {
    OSReport("lamp %s: no audio: %s\n", getName().str(), error.isEmpty() ? "no memory" : error.str());
    releaseAudio();
    return;
  }
  if (m_pProp != nullptr) m_pAudio->listenForAnimationTagSoundCues(*m_pProp);
  OSReport("lamp %s: its audio listens for its clips' sound tags\n", getName().str());
}

void aSampleLamp::releaseAudio() {
  if (m_pAudio == nullptr) return;
  // Cues already started finish; the service deletes the component once it is silent.
  if (aAudioSystem* audio = aAudioSystem::get())
    audio->releaseAudioComponent(*m_pAudio, true, aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME);
  m_pAudio = nullptr;
}

void aSampleLamp::onActivate() {
  kGameObject::onActivate();
  if (getBody() == nullptr && getGameLevel() != nullptr && createBody() == nullptr)
    OSReport("lamp %s: no memory for its body; it stays where it was placed\n", getName().str());
  if (m_pStateEngine != nullptr) return;
  const aSampleLampArchetype* kind = static_cast<const aSampleLampArchetype*>(getArchetype());
  kStateEngineSystem* states = kStateEngineSystem::get();
  if (kind == nullptr || kind->getStateMachine() == nullptr || states == nullptr) {
    OSReport("lamp %s: no state machine; staying dark\n", getName().str());
    return;
  }
  if (m_pProp == nullptr) placeProp();
  createAudio();
  m_pStateEngine = states->createStateEngine(*kind->getStateMachine(), *this);
  if (m_pStateEngine == nullptr) {
    OSReport("lamp %s: no memory for its state machine\n", getName().str());
    return;
  }
  const kTokenPath& path = kind->getStateMachine()->getPath();
  OSReport("lamp %s: active, running %s.%s\n", getName().str(), path.getFilename().str(), path.getExtension().str());
  listenForEvent(ZONE_EVENT, eEventStatusStart, ktMessageFunc(*this, &aSampleLamp::onZoneEntered));
}

void aSampleLamp::onZoneEntered(s32 instigator, s32 count) {
  if (count <= 0 || m_pStateEngine == nullptr) return;
  OSReport("lamp %s: hears %s from object %d; event %s\n", getName().str(), ZONE_EVENT.str(),
           static_cast<int>(instigator), EVENT_TOGGLE.str());
  m_pStateEngine->setEvent(EVENT_TOGGLE);
}

void aSampleLamp::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_actionable.onFinalizeTransform(transform);
  if (m_pAudio != nullptr) m_pAudio->setTransform(transform);
  if (m_pProp != nullptr && !sameTransform(m_pProp->getTransform(), transform))
    m_pProp->submitTransformTransaction(transform);
}

void aSampleLamp::tick(float frameTime) {
  kGameObject::tick(frameTime);
  if (!m_restReported && getBody() != nullptr && getBody()->hasGroundContact()) {
    m_restReported = true;
    const kVectorF3 at = getPosition();
    OSReport("lamp %s: came to rest at (%g, %g, %g)\n", getName().str(), static_cast<double>(at.x),
             static_cast<double>(at.y), static_cast<double>(at.z));
  }
  m_actionable.tick(frameTime);
  if (m_pAudio != nullptr) m_pAudio->tick(frameTime);
  if (m_pStateEngine == nullptr) return;
  ++m_activeFrames;
  if (m_activeFrames % TOGGLE_PERIOD_FRAMES == 0) {
    // A burnt-out lamp no longer answers the switch: it is repaired instead.
    const kToken& event = m_stateName == STATE_BURNT_OUT ? EVENT_REPAIR : EVENT_TOGGLE;
    OSReport("lamp %s: event %s\n", getName().str(), event.str());
    m_pStateEngine->setEvent(event);
  }
  if (!m_awaitedClip.isEmpty() && clipIsMissing(m_awaitedClip)) {
    OSReport("lamp %s: %s has no clip\n", getName().str(), m_awaitedClip.str());
    m_awaitedClip = kToken();
    m_endPending = true;
  }
  if (m_endPending) {
    m_endPending = false;
    m_pStateEngine->visualRepresentationFinished();
  }
  m_pStateEngine->tick(frameTime);
  reportStateChange();
  followWithLight();
}

void aSampleLamp::followWithLight() const {
  kiGameLevel* level = getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  const kVectorF3 at = getPosition();
  kLightInstance* light = world != nullptr ? sampleNearestPointLight(*world, at.x, at.y, at.z) : nullptr;
  if (light == nullptr) return;
  const bool on = m_stateName == STATE_ON;
  if (light->isActive() == on) return;
  if (on)
    light->submitActivationTransaction();
  else
    light->submitDeactivationTransaction();
}

bool aSampleLamp::clipIsMissing(const kToken& name) const {
  const kElement* element = m_pProp != nullptr ? m_pProp->getElement() : nullptr;
  if (element == nullptr || (element->getLoadState() & kElement::eLoadError) != 0) return true;
  if ((element->getLoadState() & kElement::eAssetsLoaded) == 0) return false;  // still loading
  return static_cast<const kPropElement*>(element)->getAnimatedData().getAnimation(name) == nullptr;
}

const kAnimationState* aSampleLamp::getPropState() const {
  const kAnimatedModel* model = m_pProp != nullptr ? m_pProp->getAnimatedModel() : nullptr;
  return model != nullptr ? &model->getState() : nullptr;
}

void aSampleLamp::playAnimation(const kToken& name, kAnimationParams params, float, bool) {
  m_awaitedClip = kToken();
  m_endPending = false;
  const char* looping = params.m_loop ? " (looping)" : "";
  if (m_pProp == nullptr || (!params.m_loop && clipIsMissing(name))) {
    OSReport("lamp %s: play %s%s (no clip)\n", getName().str(), name.str(), looping);
    // Nothing to wait for: a one-shot without a clip is over at the next tick.
    m_endPending = !params.m_loop;
    return;
  }
  OSReport("lamp %s: play %s%s\n", getName().str(), name.str(), looping);
  // The prop takes the request at its next tick, or when it next becomes active.
  m_pProp->playAnimation(name, params);
  if (!params.m_loop) m_awaitedClip = name;
}

void aSampleLamp::onAnimationStart(const kToken& animation) {
  const kAnimationState* state = getPropState();
  const double length = state != nullptr ? static_cast<double>(state->m_duration) : 0.0;
  OSReport("lamp %s: %s starts, %g s\n", getName().str(), animation.str(), length);
}

void aSampleLamp::onAnimationTag(const kToken& animation, const kToken& tag, float time) {
  OSReport("lamp %s: %s tag %s at %.2f s\n", getName().str(), animation.str(), tag.str(), static_cast<double>(time));
  // The audio component hears the same tag; what it can do with a sound tag's cue.
  const kString text(tag.str());
  const kString prefix("SOUND_");
  if (m_pAudio == nullptr || text.length() <= prefix.length() || text.substr(0, prefix.length()) != prefix) return;
  const kToken cue(text.substr(prefix.length()).str());
  const kSoundSystem* sound = kSoundSystem::get();
  OSReport("lamp %s: sound cue %s %s\n", getName().str(), cue.str(),
           sound != nullptr && sound->cueExists(cue) ? "plays" : "is in no loaded sound bank");
  reportCue(cue);
}

// What the cue resolves to through the banks, by its first entries (the cue's choosing is left
// alone): its sound, the sound's tracks, the first track's wave and that wave's length.
void aSampleLamp::reportCue(const kToken& name) const {
  const kBankManager* banks = kBankManager::get();
  kSoundCue* cue = banks != nullptr ? banks->getSoundCue(name) : nullptr;
  if (cue == nullptr || cue->getCount() == 0) return;
  const kSoundCue::tEntry& entry = cue->getEntry(0);
  kSoundEffect* sound = banks->getSoundEffect(entry.sound, entry.soundBank);
  if (sound == nullptr) {
    OSReport("lamp %s: cue %s names sound %u of %s, which is not loaded\n", getName().str(), name.str(), entry.sound,
             entry.soundBank.str());
    return;
  }
  const s32 tracks = sound->getTrackCount();
  const kSoundTrack* track = tracks > 0 ? &sound->getTrack(0) : nullptr;
  if (track == nullptr || track->getCount() == 0) {
    OSReport("lamp %s: cue %s is sound %u of %s, %d tracks, no wave\n", getName().str(), name.str(), entry.sound,
             entry.soundBank.str(), static_cast<int>(tracks));
    return;
  }
  const kSoundTrack::tWave& wave = track->getWaveEntry(0);
  const kSoundWave* found = banks->getSoundWave(wave.wave, wave.waveBank);
  OSReport("lamp %s: cue %s is sound %u of %s, %d track%s, wave %u of %s, %.2f s\n", getName().str(), name.str(),
           entry.sound, entry.soundBank.str(), static_cast<int>(tracks), tracks == 1 ? "" : "s", wave.wave,
           wave.waveBank.str(), found != nullptr ? static_cast<double>(found->getTotalTime()) : 0.0);
}

void aSampleLamp::onAction(kGameObject& actor) {
  OSReport("lamp %s: actioned by %s while %s\n", getName().str(), actor.getName().str(),
           m_stateName.isEmpty() ? "starting" : m_stateName.str());
  if (m_pStateEngine == nullptr || m_stateName != STATE_OFF) return;
  OSReport("lamp %s: switching on\n", getName().str());
  m_pStateEngine->setEvent(EVENT_TOGGLE);
}

bool aSampleLamp::shouldAllowAction(kGameObject& actor) const {
  const bool allowed = m_stateName == STATE_OFF;
  // Asked every tick: only a change of answer is told.
  if (allowed != m_actionAllowed)
    OSReport("lamp %s: %s %s switch it on\n", getName().str(), actor.getName().str(), allowed ? "may" : "may no longer");
  m_actionAllowed = allowed;
  return allowed;
}

void aSampleLamp::onEnteredActionableRadius(kGameObject& actor) {
  OSReport("lamp %s: %s comes within reach\n", getName().str(), actor.getName().str());
}

void aSampleLamp::onExitedActionableRadius(kGameObject& actor) {
  m_actionAllowed = false;
  OSReport("lamp %s: %s goes out of reach\n", getName().str(), actor.getName().str());
}

void aSampleLamp::showActionableIndicator(bool show) { m_actionable.showActionableIndicator(show); }

kVectorF3 aSampleLamp::getActionablePoint() { return m_actionable.getActionablePoint(); }

void aSampleLamp::onAnimationLoop(const kToken& animation) {
  OSReport("lamp %s: %s loops\n", getName().str(), animation.str());
}

void aSampleLamp::onAnimationEnd(const kToken& animation) {
  // The position the clip ended at: its own end.
  const kAnimationState* state = getPropState();
  const double at = state != nullptr ? static_cast<double>(state->m_position) : 0.0;
  OSReport("lamp %s: %s ends at %g s\n", getName().str(), animation.str(), at);
  if (animation == m_awaitedClip) m_awaitedClip = kToken();
  if (m_pStateEngine != nullptr) m_pStateEngine->visualRepresentationFinished();
}

bool aSampleLamp::processMessage(const kToken& name, const kMessageVariantArray& arguments) {
  kString text = kString::format("lamp %s: message %s(", getName().str(), name.str());
  for (s32 i = 0; i < arguments.getCount(); ++i) {
    if (i > 0) text += ", ";
    text += sampleLampArgumentText(arguments[i]);
  }
  OSReport("%s)\n", text.str());
  return kGameObject::processMessage(name, arguments);
}

void aSampleLamp::reportStateChange() {
  const kStateEngineWorkingData* data = m_pStateEngine->getWorkingData();
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_stateName) return;
  if (m_stateName.isEmpty()) {
    OSReport("lamp %s: state %s\n", getName().str(), state->getName().str());
  } else {
    OSReport("lamp %s: state %s -> %s\n", getName().str(), m_stateName.str(), state->getName().str());
  }
  m_stateName = state->getName();
  showGlow();
}
