#include "engine/core/WorldSystem/kInstance.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

const kTypeInfo kInstance::s_typeinfo = {"kInstance", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kInstance)

kInstance::kInstance()
    : m_flags(eFlagRegisteredForSaving), m_properties(0u), m_radius(0.0f), m_pElement(nullptr), m_pRequest(nullptr) {}

kInstance::kInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
    : m_flags(eFlagRegisteredForSaving),
      m_properties(properties),
      m_radius(radius),
      m_transform(transform),
      m_pElement(&element),
      m_pRequest(nullptr) {
  submitInsertTransaction();
}

kInstance::~kInstance() {
  ktLiteList<kInstance, &kInstance::m_tSphereTreeList>::remove(this);
  kWorldComponent::unlistInstance(*this);
  kSceneDatabase::tInstanceList::remove(this);
}

kWorldComponent* kInstance::getComponent() const { return m_pElement != nullptr ? m_pElement->getComponent() : nullptr; }

kWorld* kInstance::getWorld() const {
  kWorldComponent* component = getComponent();
  return component != nullptr ? component->getWorld() : nullptr;
}

kSceneDatabase* kInstance::getSceneDatabase() const { return m_pElement != nullptr ? m_pElement->getSceneDatabase() : nullptr; }

void kInstance::submitInsertTransaction() {
  if (kSceneDatabase* database = getSceneDatabase()) database->submitInsertTransaction(*this);
}

void kInstance::submitTransformTransaction(const kTransform& transform) {
  if (isStatic()) return;
  if (kSceneDatabase* database = getSceneDatabase()) database->submitTransformTransaction(*this, transform);
}

void kInstance::submitRadiusTransaction(float radius) {
  if (isStatic()) return;
  if (kSceneDatabase* database = getSceneDatabase()) database->submitRadiusTransaction(*this, radius);
}

void kInstance::submitPropertyChangeTransaction(u32 bits, bool on) {
  if (kSceneDatabase* database = getSceneDatabase()) database->submitPropertyTransaction(*this, bits, on);
}

void kInstance::submitActivationTransaction() {
  if (kSceneDatabase* database = getSceneDatabase()) database->submitActiveTransaction(*this, true);
}

void kInstance::submitDeactivationTransaction() {
  if (kSceneDatabase* database = getSceneDatabase()) database->submitActiveTransaction(*this, false);
}

void kInstance::submitDestroyTransaction() {
  if (kSceneDatabase* database = getSceneDatabase()) database->submitRemovalTransaction(*this);
}

void kInstance::changeFlag(u32 flag, bool on) {
  if (m_flags.testFlag(flag) == on) return;
  m_flags.setFlag(flag, on);
  onFlagModified(flag);
  if (kWorldComponent* component = getComponent()) component->onInstanceFlagModified(*this, flag);
}

bool kInstance::getRegisteredForSaving() const {
  return m_flags.testFlag(eFlagRegisteredForSaving) && (m_pElement == nullptr || m_pElement->getRegisteredForSaving());
}

void kInstance::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

const kTypeInfo& kInstance::getElementType() const { return kElement::s_typeinfo; }

bool kInstance::fitsElement() const {
  return m_pElement == nullptr || m_pElement->typeinfo().isKindOf(getElementType());
}

// An instance whose element did not resolve, or is of another kind than it stands for, is
// left out of the world for the archive's owner to refuse (see kWorld).
void kInstance::onPostLoad(kScribe&) {
  if (fitsElement()) submitInsertTransaction();
}

void kInstance::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kInstance", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kInstance::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("Transform", m_transform);
  scribe.transcribe("Radius", m_radius);
  scribe.transcribe("PropertyMask", m_properties);
  scribe.transcribeReference("Element", m_pElement);
}
