#pragma once
// The collision shape definitions of a world: spheres and boxes (usable at once) and convex
// hulls (usable once their hull data file has been read). Each carries the collider mask
// (what the object is) and the collides-with mask (what it reacts to) that its instances
// start with.
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kElement.h"

class kAssetBlob;
class kCollisionComponent;

class kCollisionElement : public kElement {
 public:
  // Abstract: its factory holds the shapes, its own creator makes nothing.
  static void* instantiate(kABCHeap&) { return nullptr; }
  static kFactory& getFactory() {
    static kFactory s_factory(&kElement::getFactory());
    return s_factory;
  }
  static const kTypeInfo s_typeinfo;

  kCollisionElement() = default;
  kCollisionElement(ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask,
                    kWorldComponent& component)
      : kElement(component), m_colliderMask(colliderMask), m_collidesWithMask(collidesWithMask) {}

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kCollisionElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // An enabled instance (properties 0x220) with this element's masks; null when the pool
  // has no storage.
  kInstance* createInstance(const kTransform& transform) override;
  s32 getMaxRing() const override { return m_maxRing; }
  virtual float getRadius() const = 0;
  virtual s32 getType() const = 0;

  kCollisionComponent* getCollisionComponent() const;
  ktPrimitiveMask<u32> getColliderMask() const { return m_colliderMask; }
  ktPrimitiveMask<u32> getCollidesWithMask() const { return m_collidesWithMask; }

  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe&) {}

 private:
  s16 m_maxRing = -1;
  ktPrimitiveMask<u32> m_colliderMask;
  ktPrimitiveMask<u32> m_collidesWithMask;
};

K_DECLARE_REGISTER_FACTORY(kCollisionElement);

class kCollisionSphere : public kCollisionElement {
  K_DECLARE_FACTORY(kCollisionSphere, kCollisionElement)
 public:
  static const kTypeInfo s_typeinfo;

  kCollisionSphere() = default;
  kCollisionSphere(ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask,
                   kWorldComponent& component)
      : kCollisionElement(colliderMask, collidesWithMask, component) {}

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kCollisionSphere"; }
  void scribecall_transcribe(kScribe& scribe) override;
  float getRadius() const override { return m_radius; }
  s32 getType() const override { return kGeom::eSphere; }

  void loadElement(float radius);

 private:
  float m_radius = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(kCollisionSphere);

class kCollisionBox : public kCollisionElement {
  K_DECLARE_FACTORY(kCollisionBox, kCollisionElement)
 public:
  static const kTypeInfo s_typeinfo;

  kCollisionBox() = default;
  kCollisionBox(ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask, kWorldComponent& component)
      : kCollisionElement(colliderMask, collidesWithMask, component) {}

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kCollisionBox"; }
  void scribecall_transcribe(kScribe& scribe) override;
  float getRadius() const override { return m_radius; }
  s32 getType() const override { return kGeom::eBox; }
  const kVectorF3& getExtents() const { return m_extents; }

  // Half-sizes along the box's axes; the radius becomes their length.
  void loadElement(const kVectorF3& extents);

 private:
  kVectorF3 m_extents;
  float m_radius = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(kCollisionBox);

class kCollisionConvexHull : public kCollisionElement {
  K_DECLARE_FACTORY(kCollisionConvexHull, kCollisionElement)
 public:
  static const kTypeInfo s_typeinfo;

  kCollisionConvexHull() = default;
  ~kCollisionConvexHull() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kCollisionConvexHull"; }
  void scribecall_transcribe(kScribe& scribe) override;
  float getRadius() const override { return m_radius; }
  s32 getType() const override { return kGeom::eConvexHull; }
  // An empty path is loaded at once with no data; otherwise the hull data file is fetched.
  u8 onAssetLoad() override;
  // Loaded when the file was read and every triangle names vertices that exist; failed
  // (and emptied) otherwise.
  u8 onAssetUpdateLoad() override;
  void onAssetUnload() override;

  const kTokenPath& getAssetPath() const { return m_assetPath; }
  const kGeom::tVertices& getVertices() const { return m_vertices; }
  const kGeom::tTriangles& getTriangles() const { return m_triangles; }

 private:
  void releaseBuffers();

  kTokenPath m_assetPath;
  float m_radius = 0.0f;
  kAssetBlob* m_pAsset = nullptr;
  kGeom::tVertices m_vertices;
  kGeom::tTriangles m_triangles;
  bool m_binary = true;
};

K_DECLARE_REGISTER_FACTORY(kCollisionConvexHull);

class kCollisionConvexHullUtility {
 public:
  // "Vertices" then "Triangles"; true when the archive has not failed.
  static bool doScribe(kScribe& scribe, kGeom::tVertices& vertices, kGeom::tTriangles& triangles);
  // True when every triangle's three indices lie below the vertex count.
  static bool checkIndices(const kGeom::tVertices& vertices, const kGeom::tTriangles& triangles);
};
