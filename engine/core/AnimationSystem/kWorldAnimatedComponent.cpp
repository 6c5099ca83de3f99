#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "platform/os/os.h"

const kTypeInfo kWorldAnimatedComponent::s_typeinfo = {"kWorldAnimatedComponent", &kWorldComponent::s_typeinfo};

// Archives name the class by its scribe name.
void registerFactory_kWorldAnimatedComponent() {
  kWorldAnimatedComponent::getFactory().reg(kToken("kAnimationComponent"), &kWorldAnimatedComponent::instantiate);
}

const kToken kWorldAnimatedSystem::SYSTEM_NAME("kWorldAnimatedSystem");

kABCWorldableSystem* kWorldAnimatedComponent::getParentSystem() const { return kWorldAnimatedSystem::get(); }

kWorldComponent* kWorldAnimatedSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kWorldAnimatedComponent(world);
}

bool kWorldAnimatedComponent::tick(float timeStep) {
  m_clock += timeStep;
  kWorldComponent::tick(timeStep);
  // Only models drawn or asked for a bone since the last pass are posed here.
  for (kInstance* instance = getTickedInstances().getHead(); instance != nullptr;
       instance = instance->m_tActiveInstanceList.m_pNext) {
    if (!instance->isKindOf(kAnimatedInstance::s_typeinfo)) continue;
    if (kAnimatedModel* model = static_cast<kAnimatedInstance*>(instance)->getAnimatedModel()) model->animate();
  }
  return false;
}

kActorElement* kWorldAnimatedComponent::loadActorElement(const kTokenPath& path, float radius, s32 maxRing) {
  if (path.isEmpty()) return nullptr;
  tActorMap::iterator found = m_actors.find(path);
  if (found != m_actors.end()) {
    if (found->data() != nullptr) return found->data();
    // An archive entry whose element did not resolve: made afresh below.
    m_actors.remove(found);
  }
  kActorElement* element = new (kMemorySystem::whatHeap(this)) kActorElement(*this);
  if (element == nullptr) return nullptr;
  element->loadElement(kAnimationTemplate(path), radius, maxRing);
  if (m_actors.insert(path, element) == m_actors.end())
    OSReport("kWorldAnimatedComponent: no memory to share actor \"%s\"\n", path.asString('\\').str());
  return element;
}

kPropElement* kWorldAnimatedComponent::loadPropElement(const kTokenPath& path, float radius, s32 maxRing,
                                                       const kToken& defaultAnimation) {
  if (path.isEmpty()) return nullptr;
  return loadPropElement(kAnimationTemplate(path), radius, maxRing, defaultAnimation);
}

kPropElement* kWorldAnimatedComponent::loadPropElement(const kAnimationTemplate& animationTemplate, float radius,
                                                       s32 maxRing, const kToken& defaultAnimation) {
  const kPropDefinition key{animationTemplate.getPath(), defaultAnimation};
  const bool shared = !key.path.isEmpty();
  if (shared) {
    tPropMap::iterator found = m_props.find(key);
    if (found != m_props.end()) {
      if (found->data() != nullptr) return found->data();
      m_props.remove(found);
    }
  }
  kPropElement* element = new (kMemorySystem::whatHeap(this)) kPropElement(*this);
  if (element == nullptr) return nullptr;
  element->loadElement(animationTemplate, radius, maxRing, defaultAnimation);
  if (shared && m_props.insert(key, element) == m_props.end())
    OSReport("kWorldAnimatedComponent: no memory to share a prop\n");
  return element;
}

namespace {
// Drops the first entry, in item order, that indexes the element.
template <class M>
void removeEntryOf(M& map, const kElement& element) {
  for (typename M::iterator it = map.begin(); it != map.end(); ++it) {
    if (static_cast<const kElement*>(it->data()) != &element) continue;
    map.remove(it);
    return;
  }
}

// A prop map key: the template path as a token, then the default animation.
struct tPropKey {
  kWorldAnimatedComponent::kPropDefinition& key;
  void scribecall_transcribe(kScribe& scribe) {
    kToken filename;
    if (scribe.saving()) filename = kToken(key.path.asString('\\'));
    scribe.transcribe("Filename", filename);
    scribe.transcribe("DefaultAnimation", key.animation);
    if (scribe.loading() && !scribe.failed()) key.path.set(filename.str());
  }
};

// "Count", then "Key" and "Data" (a reference to the element) per entry in item order;
// loading inserts in the order read, so that the reference is patched in the map's slot.
template <class K, class M, class F>
void transcribeElementMap(kScribe& scribe, M& map, F&& transcribeKey) {
  s32 count = map.getCount();
  if (!scribe.transcribeCount("Count", count)) return;
  if (scribe.saving()) {
    for (typename M::iterator it = map.begin(); it != map.end() && !scribe.failed(); ++it) {
      auto key = it->key();
      transcribeKey(key);
      scribe.transcribeReference("Data", it->data());
    }
    return;
  }
  for (s32 i = 0; i < count && !scribe.failed(); ++i) {
    K key{};
    transcribeKey(key);
    if (scribe.failed()) return;
    typename M::iterator it = map.insert(key, nullptr);
    if (it == map.end()) {
      scribe.flagFailure(kString("Out of memory reading the animated element maps."));
      return;
    }
    scribe.transcribeReference("Data", it->data());
  }
}
}  // namespace

void kWorldAnimatedComponent::onElementRemove(kElement& element) {
  if (element.typeinfo().isKindOf(kPropElement::s_typeinfo))
    removeEntryOf(m_props, element);
  else if (element.typeinfo().isKindOf(kActorElement::s_typeinfo))
    removeEntryOf(m_actors, element);
}

void kWorldAnimatedComponent::scribecall_onPostLoad(kScribe& scribe) { kWorldComponent::onPostLoad(scribe); }

void kWorldAnimatedComponent::scribecall_transcribe(kScribe& scribe) {
  kWorldComponent::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kAnimationComponent", 3, 3);
  if (revision != 3) return;
  scribe.section("ActorMap", &m_actors, [&] {
    transcribeElementMap<kTokenPath>(scribe, m_actors, [&](kTokenPath& path) { scribe.transcribe("Key", path); });
  });
  scribe.section("PropMap", &m_props, [&] {
    transcribeElementMap<kPropDefinition>(scribe, m_props, [&](kPropDefinition& key) {
      tPropKey form{key};
      scribe.transcribe("Key", form);
    });
  });
}
