#include "game/CameraZoneSystem/aScriptedCameraAnimatedPath.h"

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedElement.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aScriptedCameraAnimatedPath::s_typeinfo = {"aScriptedCameraAnimatedPath",
                                                                    &kGameObject::s_typeinfo};
const kToken aScriptedCameraAnimatedPath::DDFVALUE_PROP_INSTANCE("propInstance");
const kToken aScriptedCameraAnimatedPath::ANIMATION_ACTIVE("Active");
const kToken aScriptedCameraAnimatedPath::ANIMATION_INACTIVE("Inactive");

K_IMPLEMENT_REGISTER_FACTORY(aScriptedCameraAnimatedPathArchetype)

kGameObject* aScriptedCameraAnimatedPathArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                         kString& error) const {
  aScriptedCameraAnimatedPath* path = new (kMemorySystem::whatHeap(this)) aScriptedCameraAnimatedPath();
  if (path == nullptr) {
    error = "Out of memory for an animated path.";
    return nullptr;
  }
  if (!path->initialise(record, *this, error)) {
    path->del();
    return nullptr;
  }
  return path;
}

aScriptedCameraAnimatedPath::~aScriptedCameraAnimatedPath() {
  if (m_pPropInstance == nullptr) return;
  m_pPropInstance->unregisterListener(*this);
  if (aPlacedPropBinding::release(*m_pPropInstance)) m_pPropInstance->submitDestroyTransaction();
  m_pPropInstance = nullptr;
}

s32 aScriptedCameraAnimatedPath::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kiAnimationStateListener"))
    return aInterfaceThunk<kiAnimationStateListener>(*this);
  return kGameObject::getThunk(name);
}

bool aScriptedCameraAnimatedPath::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                             kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  const kDDFVariant* item = record.getVariant(DDFVALUE_PROP_INSTANCE);
  if (item == nullptr || !item->isType<kInstance*>()) {
    error = kString::format("Could not get item: %s", DDFVALUE_PROP_INSTANCE.str());
    return false;
  }
  kInstance* instance = item->get<kInstance*>();
  if (instance != nullptr && instance->isKindOf(kPropInstance::s_typeinfo)) {
    m_pPropInstance = static_cast<kPropInstance*>(instance);
    aPlacedPropBinding::bind(*m_pPropInstance);
    m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
    m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
    m_pPropInstance->registerListener(*this);
    setAttachmentPointInstance(m_pPropInstance, aChildElementComponent::ANIM_NODE);
  }
  m_initialTransform = getTransform();
  return true;
}

void aScriptedCameraAnimatedPath::tick(float frameTime) {
  kGameObject::tick(frameTime);
  // The prop's model may come after the start: only then can the clip be looked for. One
  // that can never come ends the fly-through here.
  if (m_following && !canPlayActive()) idle();
  // Against the placement, never the prop's current transform: the bone's motion is traced
  // as the prop would make it standing where the path was placed.
  kTransform placed;
  if (aChildElementComponent::placeOnAnimatingBone(m_pPropInstance,
                                                   getBoneIDFromName(aChildElementComponent::ANIM_NODE),
                                                   m_initialTransform, true, placed))
    setTransform(placed);
}

void aScriptedCameraAnimatedPath::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
}

void aScriptedCameraAnimatedPath::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  idle();
}

void aScriptedCameraAnimatedPath::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  idle();
}

void aScriptedCameraAnimatedPath::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  idle();
}

void aScriptedCameraAnimatedPath::onAnimationEnd(const kToken& animation) {
  if (animation == ANIMATION_ACTIVE) idle();
}

namespace {

// Whether the prop's element can never give it a model: it is no animated element, or its
// assets failed to load. One not known yet (an instance still being read) may still.
bool modelCannotBeMade(const kPropInstance& prop) {
  const kElement* element = prop.getElement();
  if (element == nullptr) return false;
  if (!element->typeinfo().isKindOf(kAnimatedElement::s_typeinfo)) return true;
  if ((element->getLoadState() & kElement::eLoadError) != 0u) return true;
  return static_cast<const kAnimatedElement*>(element)->getAnimatedData().hasErrors();
}

}  // namespace

bool aScriptedCameraAnimatedPath::canPlayActive() const {
  if (m_pPropInstance == nullptr) {
    OSReport("aScriptedCameraAnimatedPath %s: no prop to follow; the fly-through ends\n", getName().str());
    return false;
  }
  const kAnimatedModel* model = m_pPropInstance->getAnimatedModel();
  if (model == nullptr) {
    if (!modelCannotBeMade(*m_pPropInstance)) return true;
    OSReport("aScriptedCameraAnimatedPath %s: its prop's model cannot be made; the fly-through ends\n",
             getName().str());
    return false;
  }
  if (model->getAnimatedData().getAnimation(ANIMATION_ACTIVE) != nullptr) return true;
  OSReport("aScriptedCameraAnimatedPath %s: its prop has no \"%s\" animation; the fly-through ends\n",
           getName().str(), ANIMATION_ACTIVE.str());
  return false;
}

void aScriptedCameraAnimatedPath::startFollowinPath() {
  // Nothing would ever end a fly-through on a path that cannot play "Active": it stays finished.
  if (m_following || !canPlayActive()) return;
  kAnimationParams params;
  params.m_playSpeed = 1.0f;
  params.m_blendTime = 0.1f;
  params.m_loop = false;
  m_pPropInstance->playAnimation(ANIMATION_ACTIVE, params);
  m_following = true;
}

u32 aScriptedCameraAnimatedPath::getBoneIDFromName(const kToken& name) const {
  return m_pPropInstance != nullptr ? m_pPropInstance->getBoneId(name) : aChildElementComponent::NO_BONE;
}

void aScriptedCameraAnimatedPath::idle() {
  if (m_pPropInstance != nullptr) {
    kAnimationParams params;
    params.m_playSpeed = INACTIVE_SPEED;
    params.m_blendTime = 0.1f;
    params.m_loop = true;
    m_pPropInstance->playAnimation(ANIMATION_INACTIVE, params);
  }
  m_following = false;
}
