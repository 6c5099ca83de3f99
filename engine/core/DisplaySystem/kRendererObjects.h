#pragma once
// The back-end objects behind the renderer's handles. The facade only stores their
// addresses; each back end derives its own objects from these and deletes them in the
// matching destroy operation.
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kTriangleI3.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kABCTextureData;
class kPlane;

// Which texturing slot a texture fills (unknown values count as specular).
enum keTextureMap : s32 {
  eTextureMapBase = 0,
  eTextureMapBump = 1,
  eTextureMapDark = 2,
  eTextureMapDetail = 3,
  eTextureMapGlow = 4,
  eTextureMapLight0 = 5,
  eTextureMapLight1 = 6,
  eTextureMapLight2 = 7,
  eTextureMapNormal = 8,
  eTextureMapParallax = 9,
  eTextureMapSpecular = 10,
};

// Byte-sized material settings of a geometry.
enum keMaterialValue : s32 {
  eMaterialValueAlpha = 0,
  eMaterialValueAlphaBlending = 1,
  eMaterialValueAlphaBlendMode = 2,
  eMaterialValueAlphaTesting = 3,
  eMaterialValueAlphaTestMode = 4,
  eMaterialValueAlphaTestRef = 5,
  eMaterialValueShininess = 6,
  eMaterialValueSpecular = 7,
  eMaterialValueFade = 8,
};

enum keMaterialColour : s32 {
  eMaterialColourAmbient = 0,
  eMaterialColourDiffuse = 1,
  eMaterialColourSpecular = 2,
  eMaterialColourEmissive = 3,
  eMaterialColourBloom = 4,
};

// One component of a texture map's coordinate transform.
enum keTextureTransformType : s32 {
  eTextureTransformTranslateU = 0,
  eTextureTransformTranslateV = 1,
  eTextureTransformScaleU = 2,
  eTextureTransformScaleV = 3,
  eTextureTransformRotate = 4,
};

enum keTextureTransformMode : s32 { eTextureTransformModeDefault = 0 };

// A texture-coordinate transform: translation, scale, then rotation.
struct kTextureTransform {
  float translationX = 0.0f;
  float translationY = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float rotation = 0.0f;
};

// Shadow textures of 128, 64 and 32 texels square.
enum keShadowQuality : s32 { eShadowQualityHigh = 0, eShadowQualityMedium = 1, eShadowQualityLow = 2 };

// A cube face of a shadow map (the console has no shadow maps).
enum keShadowFace : s32 {};

// One coloured, textured rectangle in 0-to-1 screen coordinates of a 4:3 frame.
struct kScreenRect {
  kColour colour;
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  float uvLeft = 0.0f, uvTop = 0.0f, uvRight = 0.0f, uvBottom = 0.0f;
};

// The occlusion query set the following draws belong to.
class kOcclusionHandle {
 public:
  explicit kOcclusionHandle(u32 value = 0) : m_value(value) {}
  u32 getValue() const { return m_value; }

 private:
  u32 m_value;
};

class kABCModelData {
 public:
  virtual ~kABCModelData() = default;
  virtual void lock() = 0;
  // Builds what was set since lock; recalculates normals when asked.
  virtual void unlock(bool recalculateNormals) = 0;
  virtual void setVertices(const ktBuffer<kVectorF3, 16>& vertices) = 0;
  virtual void setTriangles(const ktBuffer<kTriangleI3, 16>& triangles) = 0;
  virtual void setColours(const ktBuffer<kColour, 16>& colours) = 0;
  virtual void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) = 0;
  virtual void setTextureMap(kABCTextureData& texture, keTextureMap map, u32 set) = 0;
};

class kABCTextureData {
 public:
  virtual ~kABCTextureData() = default;
};

class kABCLight;

class kABCModel {
 public:
  virtual ~kABCModel() = default;
  // Places a model that has no bones of its own (static meshes); back ends without such
  // models ignore it.
  virtual void setWorldTransform(const kTransform&) {}
  // The model's node transforms.
  virtual void setLocalTransforms(const ktBuffer<kTransform, 16>& transforms) = 0;
  // Places the model at a world transform with model-space bones and the model data's two
  // byte buffers.
  virtual void updateBones(const kTransform& world, const ktBuffer<kTransform, 16>& bones,
                           const ktBuffer<u8, 16>& nodeData, const ktBuffer<u8, 16>& nodeBytes) = 0;
  virtual void addLight(kABCLight& light) = 0;
  virtual void removeLight(kABCLight& light) = 0;
  // Light map `index` of the model: its texture, its coordinate transforms (0 alone, or one
  // per basis direction for radiosity normal mapping) and whether it is normal-mapped.
  virtual void setLightMap(kABCTextureData& texture, u32 index, const ktFixedArray<kTextureTransform, 3>& transforms,
                           bool radiosityNormalMapped) = 0;
  virtual void removeLightMaps() = 0;
  // The fade factor of all its geometry (material value 8 = 255 x fade); 1 when made.
  virtual void setFade(float fade) = 0;
  // Has no effect on this console; kept so that instances can hand the property on.
  virtual void setUseOcclusionCulling(bool on) = 0;
  // The alpha layer of every geometry of the model.
  virtual void setAlphaLayer(u32 layer) = 0;
};

// Every operation applies to each geometry of the group.
class kABCGeometryGroup {
 public:
  virtual ~kABCGeometryGroup() = default;
  virtual void setGeometryFlags(u32 flags, bool on) = 0;
  // Value 0 is the alpha (byte / 255).
  virtual void setMaterialValue(keMaterialValue which, u8 value) = 0;
  // Red, green and blue are used.
  virtual void setMaterialColour(keMaterialColour which, const kColour& colour) = 0;
  // The geometry's own colour returns.
  virtual void restoreMaterialColour(keMaterialColour which) = 0;
  virtual void setTextureTransformMode(keTextureMap map, keTextureTransformMode mode) = 0;
  virtual void setTextureTransform(keTextureMap map, keTextureTransformType type, float value) = 0;
  // Replaces the textures of the masked texture-map slots; restoring puts the model's own back.
  virtual void swapTexture(kABCTextureData& texture, const ktPrimitiveMask<u32>& maps) = 0;
  virtual void restoreTexture(const ktPrimitiveMask<u32>& maps) = 0;
};

class kABCShadowMap {
 public:
  virtual ~kABCShadowMap() = default;
};

class kABCLight {
 public:
  virtual ~kABCLight() = default;
  virtual void setPosition(const kVectorF3& position) = 0;
  virtual void setDirection(const kVectorF3& direction) = 0;
  virtual void setStrength(float strength) = 0;
  virtual void setColour(keLightColour which, const kColour& colour) = 0;
  virtual void setShadowMap(kABCShadowMap& map) = 0;
  virtual void removeShadowMap() = 0;
  // Whether the light was baked into light maps (then it lights only what was not).
  virtual void setLightMapped(bool mapped) = 0;
};

class kABCProjectedShadow {
 public:
  virtual ~kABCProjectedShadow() = default;
  // The light the shadow is cast from; the renderer only keeps it.
  virtual void setLight(kABCLight&) {}
  virtual void removeLight() {}
};

// The texture layers of a water surface.
enum keWaterTexture : s32 {
  eWaterTextureReflection = 0,
  eWaterTextureRefraction = 1,
  eWaterTextureReflectionNormalMap = 2,
  eWaterTextureRefractionNormalMap = 3,
  eWaterTextureWater = 4,
};

class kABCWater {
 public:
  virtual ~kABCWater() = default;
  // The surface model the water draws with.
  virtual void setModel(kABCModel& model) = 0;
  virtual void removeModel() = 0;
  // Scrolling of a texture layer, in u and v.
  virtual void setTextureCoordSpeed(keWaterTexture layer, float u, float v) = 0;
  virtual void setNormalTextureScale(keWaterTexture layer, float scale) = 0;
  virtual void setReflectionPlane(const kPlane& plane) = 0;
  virtual void setReflectivity(float reflectivity) = 0;
  virtual void setRefractivity(float refractivity) = 0;
};

class kABCScreenTexture {
 public:
  virtual ~kABCScreenTexture() = default;
  // The rectangles drawn from now on.
  virtual void setRectangles(const ktBuffer<kScreenRect, 16>& rectangles) = 0;
};

class kABCOccluder {
 public:
  virtual ~kABCOccluder() = default;
};
