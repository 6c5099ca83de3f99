#include "game/EffectSystem/aEffect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aPropElementSource.h"

const kFrameworkTypeInfo aEffectArchetype::s_typeinfo = {"aEffectArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aEffect::s_typeinfo = {"aEffect", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aEffectArchetype)

namespace effectnames {

const kToken FUNCNAME_MESSAGE_SET_EMITTANCE("message_setEmittance");
const kToken FUNCNAME_MESSAGE_SHAKE_MY_CONTROLLER("message_shakeMyController");
const char* const LIGHT_TAG_PREFIX = "LIGHT_";
const char* const LIGHT_ON_TAG = "ON";
const char* const LIGHT_OFF_TAG = "OFF";
const char* const LIGHT_COLOUR_TAG = "COLOUR_";
const char* const LIGHT_RADIUS_TAG = "RADIUS_";
const char* const LIGHT_STRENGTH_TAG = "STR_";
const kToken LIGHT_NODE_NAME("LIGHT");

const kToken DDFVALUE_LOOP_TIMES("loopTimes");
const kToken DDFVALUE_LIGHT_RECEIVER("lightReceiver");
const kToken DDFVALUE_EFFECT_ANIMATION("effectAnimation");
const kToken DDFVALUE_PROP_ELEMENT("propElement");
const kToken DDFVALUE_EFFECT_MESH("effectMesh");
const kToken DDFVALUE_RANDOM_X_ROTATION_FACTOR("randomXRotationFactor");
const kToken DDFVALUE_RANDOM_Y_ROTATION_FACTOR("randomYRotationFactor");
const kToken DDFVALUE_RANDOM_Z_ROTATION_FACTOR("randomZRotationFactor");
const kToken DDFVALUE_CAMERA_SHAKE_DURATION("cameraShakeDuration");
const kToken DDFVALUE_CAMERA_SHAKE_INTENSITY("cameraShakeIntensity");
const kToken DDFVALUE_CAMERA_SHAKE_TERMINAL_THRESHOLD_DISTANCE("cameraShakeTerminalThresholdDistance");
const kToken DDFVALUE_CONTROLLER_SHAKE_DURATION("controllerShakeDuration");
const kToken DDFVALUE_CONTROLLER_SHAKE_INTENSITY("controllerShakeIntensity");
const kToken DDFVALUE_CONTROLLER_SHAKE_TERMINAL_THRESHOLD_DISTANCE("controllerShakeTerminalThresholdDistance");
const kToken DDFVALUE_VISUAL_SCALE("visualScale");
const kToken DDFVALUE_SOUND_CUE_NAME_SPAWN("soundCueNameSpawn");

// The prop-instance property bits the effect sets up.
constexpr u32 PROPERTY_TRANSLUCENT_SORT = 0x20000u;

bool isNonZero(float value) { return value > kMath::K_EPSILON; }

// Three shake values, each raised to 0 when negative; true when all three count.
bool readShake(const kArchetypeRecord& record, const kToken (&keys)[3], float* (&out)[3], kString& error) {
  bool enabled = true;
  for (s32 i = 0; i < 3; ++i) {
    float value = 0.0f;
    if (!kRecordItems::readItem(record, keys[i], value, error)) return false;
    *out[i] = value < 0.0f ? 0.0f : value;
    enabled = enabled && isNonZero(*out[i]);
  }
  return enabled;
}

// The value patterns of the light tags, matched at the cursor after white space: digits
// ("[0-9]+"), digits with a fraction ("[0-9]+(\.[0-9]+)") and the separator ("_").
const char* skipSpace(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  return p;
}
const char* matchDigits(const char* p) {
  const char* q = p;
  while (*q >= '0' && *q <= '9') ++q;
  return q != p ? q : nullptr;
}
const char* matchDecimal(const char* p) {
  const char* q = matchDigits(p);
  if (q == nullptr || *q != '.') return nullptr;
  return matchDigits(q + 1);
}

// An integer channel that overflows is no value.
bool parseChannel(const char* from, const char* to, s32& out) {
  long long value = 0;
  for (const char* p = from; p != to; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 0x7fffffffLL) return false;
  }
  out = static_cast<s32>(value);
  return true;
}

// The decimal at the start of the text; false when there is none or it is not finite.
bool parseDecimal(const char* text, float& out) {
  const char* from = skipSpace(text);
  const char* to = matchDecimal(from);
  if (to == nullptr) return false;
  char buffer[64];
  const size_t length = static_cast<size_t>(to - from);
  if (length >= sizeof(buffer)) return false;
  std::memcpy(buffer, from, length);
  buffer[length] = '\0';
  const float value = static_cast<float>(std::strtod(buffer, nullptr));
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

bool startsWith(const char* text, const char* prefix, const char*& rest) {
  const size_t length = std::strlen(prefix);
  if (std::strncmp(text, prefix, length) != 0) return false;
  rest = text + length;
  return true;
}

}  // namespace effectnames

// ---- archetype ------------------------------------------------------------------------------

bool aEffectArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                  kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_audioFoundation.initialise(level, error)) return false;
  if (!kRecordItems::readItem(record, effectnames::DDFVALUE_LOOP_TIMES, m_loopTimes, error) ||
      !kRecordItems::readItem(record, effectnames::DDFVALUE_LIGHT_RECEIVER, m_lightReceiver, error) ||
      !kRecordItems::readItem(record, effectnames::DDFVALUE_EFFECT_ANIMATION, m_effectAnimation, error))
    return false;
  m_pPropElement = aPropElementSource::load(record, effectnames::DDFVALUE_PROP_ELEMENT,
                                           effectnames::DDFVALUE_EFFECT_MESH, level, error);
  if (!error.isEmpty()) return false;
  if (m_pPropElement == nullptr) {
    error = "Failed to create the Prop Element.";
    return false;
  }
  if (!kRecordItems::readItem(record, effectnames::DDFVALUE_RANDOM_X_ROTATION_FACTOR, m_randomXRotationFactor, error) ||
      !kRecordItems::readItem(record, effectnames::DDFVALUE_RANDOM_Y_ROTATION_FACTOR, m_randomYRotationFactor, error) ||
      !kRecordItems::readItem(record, effectnames::DDFVALUE_RANDOM_Z_ROTATION_FACTOR, m_randomZRotationFactor, error))
    return false;
  const kToken cameraKeys[3] = {effectnames::DDFVALUE_CAMERA_SHAKE_DURATION, effectnames::DDFVALUE_CAMERA_SHAKE_INTENSITY,
                                effectnames::DDFVALUE_CAMERA_SHAKE_TERMINAL_THRESHOLD_DISTANCE};
  float* camera[3] = {&m_cameraShakeDuration, &m_cameraShakeIntensity, &m_cameraShakeTerminalThresholdDistance};
  m_cameraShakeEnabled = effectnames::readShake(record, cameraKeys, camera, error);
  if (!error.isEmpty()) return false;
  const kToken controllerKeys[3] = {effectnames::DDFVALUE_CONTROLLER_SHAKE_DURATION, effectnames::DDFVALUE_CONTROLLER_SHAKE_INTENSITY,
                                    effectnames::DDFVALUE_CONTROLLER_SHAKE_TERMINAL_THRESHOLD_DISTANCE};
  float* controller[3] = {&m_controllerShakeDuration, &m_controllerShakeIntensity,
                          &m_controllerShakeTerminalThresholdDistance};
  m_controllerShakeEnabled = effectnames::readShake(record, controllerKeys, controller, error);
  if (!error.isEmpty()) return false;
  if (!kRecordItems::readItem(record, effectnames::DDFVALUE_VISUAL_SCALE, m_visualScale, error) ||
      !kRecordItems::readItem(record, effectnames::DDFVALUE_SOUND_CUE_NAME_SPAWN, m_soundCueNameSpawn, error))
    return false;
  return error.isEmpty();
}

kGameObject* aEffectArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aEffect* effect = new (kMemorySystem::whatHeap(this)) aEffect();
  if (effect == nullptr) return nullptr;
  if (!effect->initialise(record, *this, error)) {
    effect->del();
    return nullptr;
  }
  return effect;
}

void aEffectArchetype::onLoad() const {
  m_audioFoundation.onLoad();
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
}

void aEffectArchetype::onDeload() const {
  m_audioFoundation.onDeload();
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
}

// ---- effect ---------------------------------------------------------------------------------

aEffect::~aEffect() {
  if (kPropInstance* prop = getPropInstance()) {
    prop->unregisterListener(*this);
    prop->submitDestroyTransaction();
  }
  if (m_pLightInstance != nullptr) m_pLightInstance->submitDestroyTransaction();
  m_pLightInstance = nullptr;
  // After its instance: the element leaves the world at the same flush.
  if (m_pLightElement != nullptr) m_pLightElement->destroy();
  m_pLightElement = nullptr;
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

kPropInstance* aEffect::getPropInstance() const { return static_cast<kPropInstance*>(m_propInstance.m_pInstance); }

s32 aEffect::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiSpawnedChild")) return aInterfaceThunk<aiSpawnedChild>(*this);
  return kGameObject::getThunk(name);
}

bool aEffect::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  m_pEffectArchetype = static_cast<const aEffectArchetype*>(&archetype);
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(m_pEffectArchetype->getAudioFoundation(), getTransform(), error)) return false;
  kTransform placed = getTransform();
  placed.setScale(m_pEffectArchetype->getVisualScale());
  kInstance* made = m_pEffectArchetype->getPropElement()->createInstance(placed);
  if (made == nullptr || !made->isKindOf(kPropInstance::s_typeinfo)) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed to create the PropInstance.";
    return false;
  }
  kPropInstance* prop = static_cast<kPropInstance*>(made);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyUseOcclusionCulling, false);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyLightReceiver, m_pEffectArchetype->isLightReceiver());
  prop->submitPropertyChangeTransaction(effectnames::PROPERTY_TRANSLUCENT_SORT, true);
  prop->registerListener(*this);
  m_propInstance.m_pInstance = prop;
  playEffectAnimation();
  m_lightDesc.setType(eLightPoint);
  // The radius a point light of the default strength reaches.
  float radius = (m_lightDesc.strength / 0.2f - 0.0f) / 0.01f;
  if (radius < kMath::K_EPSILON) radius = kMath::K_EPSILON;
  m_lightDesc.setRadius(radius);
  m_lightPending = false;
  m_lightBone = NO_BONE;
  registerMessage(effectnames::FUNCNAME_MESSAGE_SET_EMITTANCE, ktMessageFunc(*this, &aEffect::message_setEmittance));
  return true;
}

void aEffect::playEffectAnimation() {
  kPropInstance* prop = getPropInstance();
  if (prop == nullptr) return;
  kAnimationParams params;
  params.m_loop = m_pEffectArchetype->getLoopTimes() != 1;
  prop->playAnimation(m_pEffectArchetype->getEffectAnimation(), params);
}

void aEffect::onActivate() {
  kGameObject::onActivate();
  const kToken& cue = m_pEffectArchetype->getSoundCueNameSpawn();
  if (!cue.isEmpty() && m_pAudioComponent != nullptr) m_pAudioComponent->playSoundCue(cue, 1.0f);
  playEffectAnimation();
  registerMessage(effectnames::FUNCNAME_MESSAGE_SET_EMITTANCE, ktMessageFunc(*this, &aEffect::message_setEmittance));
}

void aEffect::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
  if (m_pLightInstance != nullptr) {
    m_pLightInstance->tick(dt);
    placeLight();
  }
  if (m_lightPending) makeLight();
}

void aEffect::placeLight() {
  kPropInstance* prop = getPropInstance();
  if (m_lightBone == NO_BONE || prop == nullptr || !prop->isActive()) return;
  kTransform bone;
  kAnimatedModel* model = prop->getAnimatedModel();
  if (model != nullptr && model->updateForTransform(m_lightBone, true)) bone = model->getBoneTransform(m_lightBone);
  m_pLightInstance->submitTransformTransaction(bone * getTransform());
}

void aEffect::makeLight() {
  m_lightPending = false;
  kiGameLevel* level = getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  kLightComponent* lights = world != nullptr && kLightSystem::get() != nullptr
                                ? world->getWorldComponent<kLightSystem>()
                                : nullptr;
  if (m_pLightElement != nullptr) {
    m_pLightElement->loadElement(m_lightDesc, true, 0);
  } else if (lights != nullptr) {
    m_pLightElement = lights->loadElement(m_lightDesc, true, 0);
  }
  if (m_pLightElement != nullptr) m_pLightInstance = m_pLightElement->createInstance(getTransform());
}

void aEffect::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
  if (kPropInstance* prop = getPropInstance()) {
    kTransform placed = transform;
    placed.setScale(m_pEffectArchetype->getVisualScale());
    prop->submitTransformTransaction(placed);
  }
}

void aEffect::shake() {
  if (m_pEffectArchetype->isCameraShakeEnabled()) {
    kiGameLevel* level = getGameLevel();
    kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
    if (cameras != nullptr) cameras->createCameraShake(1.0f, 1.0f);
  }
  if (m_pEffectArchetype->isControllerShakeEnabled()) sendControllerShake();
}

void aEffect::sendControllerShake() {
  kiGameLevel* level = getGameLevel();
  if (level == nullptr) return;
  const float duration = m_pEffectArchetype->getControllerShakeDuration();
  const float intensity = m_pEffectArchetype->getControllerShakeIntensity();
  const float threshold = m_pEffectArchetype->getControllerShakeTerminalThresholdDistance();
  for (s32 number = 0; number < 2; ++number) {
    kGameObject* player = level->getLogicalPlayer(number);
    if (player == nullptr) continue;
    const float distance = (player->getPosition() - getPosition()).length();
    // Unclamped: beyond the threshold it goes negative, and the controller clamps it.
    const float scaled = intensity * (1.0f - distance / threshold);
    player->processMessage(effectnames::FUNCNAME_MESSAGE_SHAKE_MY_CONTROLLER, kMessageVariantArray(duration, scaled));
  }
}

void aEffect::destroySelf() {
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
}

void aEffect::onAnimationStart(const kToken&) {
  shake();
  kPropInstance* prop = getPropInstance();
  kAnimatedModel* model = prop != nullptr ? prop->getAnimatedModel() : nullptr;
  m_lightBone = model != nullptr ? model->getBoneIndex(effectnames::LIGHT_NODE_NAME) : NO_BONE;
}

void aEffect::onAnimationLoop(const kToken&) {
  ++m_loopCount;
  const s32 loopTimes = m_pEffectArchetype->getLoopTimes();
  if (loopTimes > 0 && m_loopCount >= loopTimes) {
    destroySelf();
    return;
  }
  shake();
}

void aEffect::onAnimationEnd(const kToken&) { destroySelf(); }

void aEffect::onAnimationTag(const kToken&, const kToken& tag, float) {
  const char* rest = nullptr;
  if (effectnames::startsWith(tag.str(), effectnames::LIGHT_TAG_PREFIX, rest)) readLightTag(rest);
}

void aEffect::readLightTag(const char* rest) {
  const char* value = nullptr;
  if (std::strcmp(rest, effectnames::LIGHT_ON_TAG) == 0 && m_pLightInstance == nullptr) m_lightPending = true;
  if (effectnames::startsWith(rest, effectnames::LIGHT_COLOUR_TAG, value)) {
    float channels[3] = {0.0f, 0.0f, 0.0f};
    const char* p = value;
    bool complete = true;
    for (s32 c = 0; c < 3 && complete; ++c) {
      const char* from = effectnames::skipSpace(p);
      const char* to = effectnames::matchDigits(from);
      s32 number = 0;
      complete = to != nullptr && effectnames::parseChannel(from, to, number);
      if (!complete) break;
      channels[c] = static_cast<float>(number) / 255.0f;
      p = effectnames::skipSpace(to);
      if (*p == '_') ++p;
    }
    if (complete) {
      const kColour colour(channels[0], channels[1], channels[2], 1.0f);
      for (s32 i = 0; i < eLightColourCount; ++i) m_lightDesc.setColour(static_cast<keLightColour>(i), colour);
    }
  }
  float number = 0.0f;
  if (effectnames::startsWith(rest, effectnames::LIGHT_RADIUS_TAG, value) && effectnames::parseDecimal(value, number)) m_lightDesc.setRadius(number);
  if (effectnames::startsWith(rest, effectnames::LIGHT_STRENGTH_TAG, value) && effectnames::parseDecimal(value, number)) m_lightDesc.setStrength(number);
  if (std::strcmp(rest, effectnames::LIGHT_OFF_TAG) == 0) {
    m_lightPending = false;
    if (m_pLightInstance != nullptr) m_pLightInstance->submitDestroyTransaction();
    m_pLightInstance = nullptr;
  }
}

void aEffect::message_setEmittance(const kVectorF3& colour) {
  m_propInstance.setEmissiveColour(kColour(colour.x, colour.y, colour.z, 1.0f));
}
