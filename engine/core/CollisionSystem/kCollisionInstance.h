#pragma once
// One placed collision shape. While it is active and collision-enabled it owns a placed geom
// that the world's collision view files in its hash space. Its owner sets the listener, which
// hears of its contacts and keeps its owner's queries off it.
#include "engine/core/CollisionSystem/kPlacedGeom.h"
#include "engine/core/StandardLibrary/ktLitePool.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kInstance.h"

class kABCCollisionListener;
class kCollisionElement;

class kCollisionInstance : public kInstance {
 public:
  static const kTypeInfo s_typeinfo;

  // Every collision instance lives in one program-wide pool; the heap is ignored.
  static void* alloc(kABCHeap& heap, const char* name);
  static void* instantiate(kABCHeap& heap);
  static kFactory& getFactory() {
    static kFactory s_factory(&kInstance::getFactory());
    return s_factory;
  }
  static void operator delete(void* p) noexcept;

  kCollisionInstance() = default;
  kCollisionInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties,
                     ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask)
      : kInstance(element, transform, radius, properties),
        m_colliderMask(colliderMask),
        m_collidesWithMask(collidesWithMask) {}
  ~kCollisionInstance() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kCollisionInstance"; }
  void scribecall_transcribe(kScribe& scribe) override;
  const kTypeInfo& getElementType() const override;
  // Active within the element's rings (every ring: collision elements have no limit).
  void ring(s32 oldRing, s32 newRing) override;
  // Moves the placed geom; a change of scale reloads the shape and files it again.
  void onTransformModified() override;

  kPlacedGeom* getGeom() const { return m_pGeom; }
  ktPrimitiveMask<u32> getColliderMask() const { return m_colliderMask; }
  ktPrimitiveMask<u32> getCollidesWithMask() const { return m_collidesWithMask; }
  kABCCollisionListener* getListener() const { return m_pListener; }
  void setListener(kABCCollisionListener* listener) { m_pListener = listener; }
  // Takes effect in searches at once; the pairwise pass's pairs are made again only when
  // the geom or a partner next changes cells.
  void initialiseCollisionMasks(ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask);
  void setEnabled(bool enabled);

  // The placed geom's life, driven by the collision view. An instance whose element is not a
  // collision element gets no geom.
  void createGeom();
  void loadGeom();
  void destroyGeom();

 private:
  kCollisionElement* collisionElement() const;

  kPlacedGeom* m_pGeom = nullptr;
  kABCCollisionListener* m_pListener = nullptr;
  ktPrimitiveMask<u32> m_colliderMask;
  ktPrimitiveMask<u32> m_collidesWithMask;
};

K_DECLARE_REGISTER_FACTORY(kCollisionInstance);
