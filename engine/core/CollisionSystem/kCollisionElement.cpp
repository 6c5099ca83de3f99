#include "engine/core/CollisionSystem/kCollisionElement.h"

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kHashSpace.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/StandardLibrary/ktLitePool.h"

const kTypeInfo kCollisionElement::s_typeinfo = {"kCollisionElement", &kElement::s_typeinfo};
const kTypeInfo kCollisionSphere::s_typeinfo = {"kCollisionSphere", &kCollisionElement::s_typeinfo};
const kTypeInfo kCollisionBox::s_typeinfo = {"kCollisionBox", &kCollisionElement::s_typeinfo};
const kTypeInfo kCollisionConvexHull::s_typeinfo = {"kCollisionConvexHull", &kCollisionElement::s_typeinfo};
const kTypeInfo kCollisionInstance::s_typeinfo = {"kCollisionInstance", &kInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kCollisionElement)
K_IMPLEMENT_REGISTER_FACTORY(kCollisionSphere)
K_IMPLEMENT_REGISTER_FACTORY(kCollisionBox)
K_IMPLEMENT_REGISTER_FACTORY(kCollisionConvexHull)
K_IMPLEMENT_REGISTER_FACTORY(kCollisionInstance)

namespace {

constexpr u32 kCollisionInstanceProperties = kInstance::ePropertyCollisionEnabled | kInstance::ePropertyTickedWhileFading;

ktLitePool<kCollisionInstance, 64, 16, 0>& instancePool() {
  static ktLitePool<kCollisionInstance, 64, 16, 0> s_pool;
  return s_pool;
}

ktLitePool<kPlacedGeom, 128, 16, 0>& geomPool() {
  static ktLitePool<kPlacedGeom, 128, 16, 0> s_pool;
  return s_pool;
}

// The common revision tags of the shapes; true when their own fields follow.
bool kCollisionShapeRevision(kScribe& scribe, const char* name) { return scribe.transcribeRevision(name, 1, 1) == 1; }

}  // namespace

// ---- elements -------------------------------------------------------------------------------

void kCollisionElement::scribecall_onPostLoad(kScribe& scribe) { kElement::onPostLoad(scribe); }

void kCollisionElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  if (kCollisionShapeRevision(scribe, "kCollisionElement")) transcribe(scribe, 1);
}

void kCollisionElement::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("ColliderMask", m_colliderMask);
  scribe.transcribe("CollidesWithMask", m_collidesWithMask);
}

kInstance* kCollisionElement::createInstance(const kTransform& transform) {
  void* memory = kCollisionInstance::alloc(kMemorySystem::getDefaultHeap(), "kCollisionInstance");
  if (memory == nullptr) return nullptr;
  return ::new (memory)
      kCollisionInstance(*this, transform, getRadius(), kCollisionInstanceProperties, m_colliderMask, m_collidesWithMask);
}

kCollisionComponent* kCollisionElement::getCollisionComponent() const {
  return static_cast<kCollisionComponent*>(getComponent());
}

void kCollisionSphere::scribecall_onPostLoad(kScribe& scribe) {
  kElement::onPostLoad(scribe);
  addLoadState(eElementLoaded);
}

void kCollisionSphere::scribecall_transcribe(kScribe& scribe) {
  kCollisionElement::scribecall_transcribe(scribe);
  if (kCollisionShapeRevision(scribe, "kCollisionSphere")) scribe.transcribe("SphereRadius", m_radius);
}

void kCollisionSphere::loadElement(float radius) {
  m_radius = radius;
  addLoadState(eElementLoaded);
}

void kCollisionBox::scribecall_onPostLoad(kScribe& scribe) {
  kElement::onPostLoad(scribe);
  m_radius = m_extents.length();
  addLoadState(eElementLoaded);
}

void kCollisionBox::scribecall_transcribe(kScribe& scribe) {
  kCollisionElement::scribecall_transcribe(scribe);
  if (!kCollisionShapeRevision(scribe, "kCollisionBox")) return;
  scribe.transcribe("Extents", m_extents);
  scribe.transcribe("Radius", m_radius);
}

void kCollisionBox::loadElement(const kVectorF3& extents) {
  m_extents = extents;
  m_radius = extents.length();
  addLoadState(eElementLoaded);
}

kCollisionConvexHull::~kCollisionConvexHull() {
  onAssetUnload();
  m_assetPath.clear();
}

void kCollisionConvexHull::scribecall_onPostLoad(kScribe& scribe) {
  kElement::onPostLoad(scribe);
  addLoadState(eElementLoaded);
}

void kCollisionConvexHull::scribecall_transcribe(kScribe& scribe) {
  kCollisionElement::scribecall_transcribe(scribe);
  if (!kCollisionShapeRevision(scribe, "kCollisionConvexHull")) return;
  scribe.transcribe("AssetPath", m_assetPath);
  scribe.transcribe("Radius", m_radius);
}

void kCollisionConvexHull::releaseBuffers() {
  m_vertices.expandCount(0);
  m_triangles.expandCount(0);
}

u8 kCollisionConvexHull::onAssetLoad() {
  if (m_assetPath.isEmpty()) return eAssetsLoaded;
  kAssetSystem* assets = kAssetSystem::get();
  m_pAsset = assets != nullptr ? assets->loadBlobAsynchronous(m_assetPath) : nullptr;
  return m_pAsset != nullptr ? eAssetsLoading : eLoadError;
}

u8 kCollisionConvexHull::onAssetUpdateLoad() {
  if (m_pAsset == nullptr || m_pAsset->getError() != kAssetBase::eAssetNoError) {
    if (m_pAsset != nullptr) {
      if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pAsset, false);
      m_pAsset = nullptr;
    }
    return eLoadError;
  }
  if (m_pAsset->getLoadState() != kAssetBase::eAssetLoaded) return eAssetsLoading;
  bool read = false;
  {
    kScribe scribe(static_cast<s32>(m_pAsset->getLength()), m_pAsset->getData(),
                   m_binary ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead);
    read = kCollisionConvexHullUtility::doScribe(scribe, m_vertices, m_triangles);
  }
  if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pAsset, false);
  m_pAsset = nullptr;
  // A hull read only in part, or naming vertices it does not have, is not used at all.
  if (!read || !kCollisionConvexHullUtility::checkIndices(m_vertices, m_triangles)) {
    releaseBuffers();
    return eLoadError;
  }
  return eAssetsLoaded;
}

void kCollisionConvexHull::onAssetUnload() {
  if (m_pAsset != nullptr) {
    if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pAsset, false);
    m_pAsset = nullptr;
  }
  releaseBuffers();
}

bool kCollisionConvexHullUtility::doScribe(kScribe& scribe, kGeom::tVertices& vertices, kGeom::tTriangles& triangles) {
  scribe.transcribe("Vertices", vertices);
  scribe.transcribe("Triangles", triangles);
  return !scribe.failed();
}

bool kCollisionConvexHullUtility::checkIndices(const kGeom::tVertices& vertices, const kGeom::tTriangles& triangles) {
  const u32 count = vertices.getCount();
  for (u32 i = 0; i < triangles.getCount(); ++i) {
    const kTriangleI3NormalF3& t = triangles[i];
    if (t.i1 >= count || t.i2 >= count || t.i3 >= count) return false;
  }
  return true;
}

// ---- instances ------------------------------------------------------------------------------

void* kCollisionInstance::alloc(kABCHeap&, const char*) { return instancePool().tallocRaw(); }

void* kCollisionInstance::instantiate(kABCHeap& heap) {
  void* memory = alloc(heap, "kCollisionInstance");
  return memory != nullptr ? ::new (memory) kCollisionInstance() : nullptr;
}

void kCollisionInstance::operator delete(void* p) noexcept { instancePool().treleaseRaw(p); }

kCollisionInstance::~kCollisionInstance() {
  if (m_pGeom != nullptr && m_pGeom->getSpace() != nullptr) m_pGeom->getSpace()->remove(*m_pGeom);
  destroyGeom();
}

void kCollisionInstance::scribecall_onPostLoad(kScribe& scribe) { kInstance::onPostLoad(scribe); }

void kCollisionInstance::scribecall_transcribe(kScribe& scribe) {
  kInstance::scribecall_transcribe(scribe);
  if (scribe.transcribeRevision("kCollisionInstance", 2, 2) != 2) return;
  scribe.transcribe("ColliderMask", m_colliderMask);
  scribe.transcribe("CollidesWithMask", m_collidesWithMask);
}

const kTypeInfo& kCollisionInstance::getElementType() const { return kCollisionElement::s_typeinfo; }

kCollisionElement* kCollisionInstance::collisionElement() const {
  kElement* element = getElement();
  return element != nullptr && element->typeinfo().isKindOf(kCollisionElement::s_typeinfo)
             ? static_cast<kCollisionElement*>(element)
             : nullptr;
}

void kCollisionInstance::ring(s32, s32 newRing) {
  const kElement* element = getElement();
  const s32 maxRing = element != nullptr ? element->getMaxRing() : -1;
  if (newRing == -1 || (maxRing != -1 && newRing > maxRing))
    submitDeactivationTransaction();
  else
    submitActivationTransaction();
}

void kCollisionInstance::onTransformModified() {
  if (m_pGeom == nullptr) return;
  if (m_pGeom->m_scale != m_transform.getScale()) {
    kHashSpace* space = m_pGeom->getSpace();
    if (space != nullptr) space->remove(*m_pGeom);
    loadGeom();
    if (space != nullptr) space->insert(*m_pGeom);
    return;
  }
  m_pGeom->m_centre = m_transform.getTranslate();
  m_pGeom->m_centre.w = 0.0f;
  if (m_pGeom->m_type != kGeom::eSphere) m_pGeom->m_orientation.set(m_transform.getRotate());
}

void kCollisionInstance::initialiseCollisionMasks(ktPrimitiveMask<u32> colliderMask,
                                                  ktPrimitiveMask<u32> collidesWithMask) {
  m_colliderMask = colliderMask;
  m_collidesWithMask = collidesWithMask;
  if (m_pGeom != nullptr) m_pGeom->initialiseCollisionMasks(colliderMask, collidesWithMask);
}

void kCollisionInstance::setEnabled(bool enabled) { submitPropertyChangeTransaction(ePropertyCollisionEnabled, enabled); }

void kCollisionInstance::createGeom() {
  if (collisionElement() == nullptr) return;
  if (m_pGeom == nullptr) m_pGeom = geomPool().talloc(kPlacedGeom(*this, m_colliderMask, m_collidesWithMask));
  if (m_pGeom != nullptr) loadGeom();
}

void kCollisionInstance::loadGeom() {
  kCollisionElement* element = collisionElement();
  if (m_pGeom == nullptr || element == nullptr) return;
  kPlacedGeom& geom = *m_pGeom;
  const float s = m_transform.getScale();
  kVectorF3 c = m_transform.getTranslate();
  c.w = 0.0f;
  const float r = m_radius;
  switch (element->getType()) {
    case kGeom::eSphere:
      geom.m_centre = c;
      geom.m_radius = r * s;
      geom.m_scale = s;
      geom.m_type = kGeom::eSphere;
      break;
    case kGeom::eBox: {
      const kVectorF3& e = static_cast<kCollisionBox*>(element)->getExtents();
      geom.m_extents = kVectorF3(kMath::fabsf(e.x) * s, kMath::fabsf(e.y) * s, kMath::fabsf(e.z) * s);
      geom.m_radius = geom.m_extents.length();
      geom.m_centre = c;
      geom.m_scale = s;
      geom.m_type = kGeom::eBox;
      geom.m_orientation.set(m_transform.getRotate());
      break;
    }
    case kGeom::eConvexHull: {
      kCollisionConvexHull* hull = static_cast<kCollisionConvexHull*>(element);
      if ((hull->getLoadState() & kElement::eAssetsLoaded) != 0u) {
        geom.loadConvexHull(c, m_transform.getRotate(), hull->getVertices(), hull->getTriangles(), r, s);
      } else {
        geom.m_scale = 0.0f;
        geom.m_radius = r * s;
      }
      break;
    }
    default:
      break;
  }
}

void kCollisionInstance::destroyGeom() {
  if (m_pGeom == nullptr) return;
  geomPool().trelease(m_pGeom);
  m_pGeom = nullptr;
}
