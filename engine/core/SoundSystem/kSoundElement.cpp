#include "engine/core/SoundSystem/kSoundElement.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundManager.h"

const kTypeInfo kSoundElement::s_typeinfo = {"kSoundElement", &kElement::s_typeinfo};
const kTypeInfo kSoundInstance::s_typeinfo = {"kSoundInstance", &kInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kSoundElement)
K_IMPLEMENT_REGISTER_FACTORY(kSoundInstance)

namespace {
// Owner handles are never reused, so a dead instance's sounds never answer to a new one.
kOwnerHandle s_nextOwner = 0;

constexpr s32 kSoundElementRevision = 2;
constexpr s32 kSoundElementOldestRevision = 1;
constexpr s32 kSoundInstanceRevision = 1;
}  // namespace

void kSoundElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kSoundElement", kSoundElementRevision, kSoundElementOldestRevision);
  if (revision < kSoundElementOldestRevision || revision > kSoundElementRevision) return;
  scribe.transcribe("Radius", m_radius);
  scribe.transcribe("StartupCues", m_startupCues);
  // The first revision had no startup streams.
  if (revision >= 2) scribe.transcribe("StartupStreams", m_startupStreams);
}

kSoundElement* kSoundComponent::loadSoundElement(float radius, const ktArray<kToken>& startupCues,
                                                 const ktArray<kStreamDesc>& startupStreams) {
  kSoundElement* element = new (kMemorySystem::whatHeap(this)) kSoundElement(*this);
  if (element != nullptr) element->loadElement(radius, startupCues, startupStreams);
  return element;
}

void kSoundElement::loadElement(float radius, const ktArray<kToken>& startupCues,
                                const ktArray<kStreamDesc>& startupStreams) {
  m_radius = radius;
  m_startupCues.clear();
  for (s32 i = 0; i < startupCues.getCount(); ++i) m_startupCues.add(startupCues[i]);
  m_startupStreams.clear();
  for (s32 i = 0; i < startupStreams.getCount(); ++i) m_startupStreams.add(startupStreams[i]);
  addLoadState(eElementLoaded);
}

kInstance* kSoundElement::createInstance(const kTransform& transform) {
  return createPooledInstance(transform, m_radius, INSTANCE_PROPERTIES);
}

kSoundInstance::kSoundInstance() : m_owner(s_nextOwner++) {}

void kSoundInstance::scribecall_transcribe(kScribe& scribe) {
  kInstance::scribecall_transcribe(scribe);
  scribe.transcribeRevision("kSoundInstance", kSoundInstanceRevision, kSoundInstanceRevision);
}

kSoundInstance::kSoundInstance(kElement& element, const kTransform& transform, float radius,
                               ktPrimitiveMask<u32> properties)
    : ktPooledInstance(element, transform, radius, properties), m_owner(s_nextOwner++) {}

kSoundInstance::~kSoundInstance() { kSoundInstance::onDeactivate(); }

void kSoundInstance::onActivate() {
  const kElement* given = getElement();
  if (given == nullptr || !given->typeinfo().isKindOf(kSoundElement::s_typeinfo)) return;
  const kSoundElement* element = static_cast<const kSoundElement*>(given);
  for (s32 i = 0; i < element->getStartupCues().getCount(); ++i) playSound(element->getStartupCues()[i]);
  for (s32 i = 0; i < element->getStartupStreams().getCount(); ++i) {
    const kStreamHandle stream = primeStream(element->getStartupStreams()[i]);
    if (stream != -1) startStream(stream);
  }
}

void kSoundInstance::onDeactivate() {
  stopAllSounds();
  stopAllStreams();
}

k3dParameters kSoundInstance::get3dParameters() const {
  k3dParameters parameters;
  if (!m_properties.testFlag(PROPERTY_DEFAULT_3D)) parameters.MaxRolloff = m_radius * m_transform.getScale();
  return parameters;
}

ktPrimitiveMask<u32> kSoundInstance::get3dOverridden() const {
  return ktPrimitiveMask<u32>(m_properties.testFlag(PROPERTY_DEFAULT_3D) ? 0u : 0x02u);
}

void kSoundInstance::onTransformModified() {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr) return;
  const kVectorF3& position = getPosition();
  ktArray<kSoundHandle> owned;
  sounds->getActiveSounds(owned, m_owner);
  for (s32 i = 0; i < owned.getCount(); ++i)
    if (kSound* sound = sounds->findSound(owned[i])) sound->set3dPosition(position);
  ktArray<kStreamHandle> streams;
  sounds->getActiveStreams(streams, m_owner);
  for (s32 i = 0; i < streams.getCount(); ++i)
    if (kVorbisStream* stream = sounds->findStream(streams[i])) stream->setPosition(position);
}

void kSoundInstance::update3dParameters() {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr) return;
  const k3dParameters parameters = get3dParameters();
  const ktPrimitiveMask<u32> mask = get3dOverridden();
  ktArray<kSoundHandle> owned;
  sounds->getActiveSounds(owned, m_owner);
  for (s32 i = 0; i < owned.getCount(); ++i)
    if (kSound* sound = sounds->findSound(owned[i])) sound->set3dParameters(parameters, mask);
  ktArray<kStreamHandle> streams;
  sounds->getActiveStreams(streams, m_owner);
  for (s32 i = 0; i < streams.getCount(); ++i)
    if (kVorbisStream* stream = sounds->findStream(streams[i])) stream->set3dParameters(parameters, mask);
}

void kSoundInstance::onRadiusModified() { update3dParameters(); }

void kSoundInstance::onPropertyModified(ktPrimitiveMask<u32> changed) {
  if (changed.testFlag(PROPERTY_DEFAULT_3D)) update3dParameters();
}

kSoundHandle kSoundInstance::playSound(const kToken& cue) {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr || !isActive()) return -1;
  const kSoundHandle handle = sounds->playSound(cue, m_owner);
  if (handle < 0) return handle;
  if (kSound* sound = sounds->findSound(handle)) {
    sound->set3dPosition(getPosition());
    sound->set3dParameters(get3dParameters(), get3dOverridden());
  }
  return handle;
}

void kSoundInstance::stopSound(kSoundHandle handle) {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds != nullptr) sounds->stopSound(handle);
}

void kSoundInstance::setSoundVolume(kSoundHandle handle, float db) {
  kSoundManager* sounds = kSoundManager::get();
  kSound* sound = sounds != nullptr ? sounds->findSound(handle) : nullptr;
  if (sound != nullptr) sound->setVolume(db);
}

void kSoundInstance::stopAllSounds() {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr) return;
  ktArray<kSoundHandle> owned;
  sounds->getActiveSounds(owned, m_owner);
  for (s32 i = 0; i < owned.getCount(); ++i) sounds->stopSound(owned[i]);
}

kStreamHandle kSoundInstance::primeStream(const kStreamDesc& desc) {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr || !isActive()) return -1;
  const kStreamHandle handle = sounds->primeStream(desc, m_owner);
  if (handle < 0) return handle;
  if (kVorbisStream* stream = sounds->findStream(handle)) {
    stream->setPosition(getPosition());
    stream->set3dParameters(get3dParameters(), get3dOverridden());
  }
  return handle;
}

void kSoundInstance::stopAllStreams() {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr) return;
  ktArray<kStreamHandle> owned;
  sounds->getActiveStreams(owned, m_owner);
  for (s32 i = 0; i < owned.getCount(); ++i) sounds->stopStream(owned[i]);
}

void kSoundInstance::startStream(kStreamHandle handle) {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds != nullptr) sounds->startStream(handle);
}

void kSoundInstance::stopStream(kStreamHandle handle) {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds != nullptr) sounds->stopStream(handle);
}

void kSoundInstance::setStreamVolume(kStreamHandle handle, float db) {
  kSoundManager* sounds = kSoundManager::get();
  kVorbisStream* stream = sounds != nullptr ? sounds->findStream(handle) : nullptr;
  if (stream != nullptr) stream->setVolume(db);
}

keSoundState kSoundInstance::getSoundState(kSoundHandle handle) const {
  const kSoundManager* sounds = kSoundManager::get();
  return sounds != nullptr ? sounds->getSoundState(handle) : eSoundStopped;
}

keStreamState kSoundInstance::getStreamState(kStreamHandle handle) const {
  const kSoundManager* sounds = kSoundManager::get();
  return sounds != nullptr ? sounds->getStreamState(handle) : eStreamStopped;
}
