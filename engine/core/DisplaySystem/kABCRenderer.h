#pragma once
// The renderer back end behind the kRenderer facade. createObject() starts the scene-graph
// kit under the engine's allocator and makes the platform's back end; destroyObject()
// reverses it. Both are called only by the facade. Features a back end lacks stay in the
// interface: their creating operations return null and the rest do nothing.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/DisplaySystem/kRendererParams.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTriangleI3NormalF3.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/Math/kVectorPF3.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "platform/types.h"

class kBloomParams;
class kFrustum;
class kGeometryDesc;
class kShadowMapDesc;
class kSphere;
class kTokenPath;
class kTransform;

// Bit j selects geometry j of a model in file order; all clear selects every geometry.
typedef ktMask<u32, 4> kGeometryMask;

class kABCRenderer {
 public:
  virtual ~kABCRenderer() = default;

  virtual kRendererParams getParams() = 0;
  // A NIF image in memory (read only during the call) or a procedural description.
  virtual kABCModelData* createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) = 0;
  virtual kABCModelData* createModelData(const kGeometryDesc& desc) = 0;
  virtual void destroyModelData(kABCModelData& data) = 0;
  virtual kABCTextureData* createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) = 0;
  virtual void destroyTextureData(kABCTextureData& data) = 0;
  virtual kABCModel* createModel(kABCModelData& data) = 0;
  virtual void destroyModel(kABCModel& model) = 0;
  virtual kABCGeometryGroup* createGeometryGroup(kABCModel& model, const kGeometryMask& mask) = 0;
  virtual void destroyGeometryGroup(kABCGeometryGroup& group) = 0;
  virtual kABCLight* createLight(const kLightDesc& desc) = 0;
  virtual void destroyLight(kABCLight& light) = 0;
  virtual kABCShadowMap* createShadowMap(const kShadowMapDesc& desc) = 0;
  virtual void destroyShadowMap(kABCShadowMap& map) = 0;
  virtual kABCProjectedShadow* createProjectedShadow(keShadowQuality quality) = 0;
  virtual void destroyProjectedShadow(kABCProjectedShadow& shadow) = 0;
  virtual kABCWater* createWater() = 0;
  virtual void destroyWater(kABCWater& water) = 0;
  virtual kABCScreenTexture* createScreenTexture(kABCTextureData& texture) = 0;
  virtual void destroyScreenTexture(kABCScreenTexture& texture) = 0;
  virtual kABCOccluder* createOccluder(const kSphere& sphere) = 0;
  virtual void destroyOccluder(kABCOccluder& occluder) = 0;

  virtual void startFrame() = 0;
  virtual void endFrame() = 0;
  // camera, clear flags, render flags
  virtual void startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) = 0;
  virtual void endRender() = 0;
  virtual void suspendUsage() = 0;
  virtual void resumeUsage() = 0;
  virtual void flushCache() = 0;
  virtual void releaseHardware() = 0;
  virtual void obtainHardware() = 0;
  virtual void invalidateAllMaterials() = 0;
  // Leaves the time unchanged where the platform cannot tell.
  virtual void timeToVBlank(float& seconds) = 0;
  // Legal only between startRender and endRender.
  virtual void renderModel(kABCModel& model, bool whollyInside) = 0;
  virtual void renderScreenTexture(kABCScreenTexture& texture) = 0;
  // colour, near, far, density, enabled
  virtual void renderFog(const kColour& colour, float nearDistance, float farDistance, float density, bool on) = 0;

  virtual void debugLine(const kVectorF3& from, const kVectorF3& to, const kColour& colour) = 0;
  // Screen-space line strips in back-buffer pixels: each strip is a header element
  // (x = its point count) followed by its points.
  virtual void debugLines(const ktBuffer<kVectorF2, 16>& strips, const kColour& colour) = 0;
  virtual void debugTriangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c, const kColour& colour) = 0;
  virtual void debugSphere(const kVectorF3& centre, float radius, const kColour& colour) = 0;
  virtual void debugEllipsoid(const kVectorF3& centre, const kVectorF3& radii, const kQuatF4& orientation,
                              const kColour& colour) = 0;
  virtual void debugTriangleList(const kVectorF3& origin, const ktBuffer<kVectorPF3, 16>& points,
                                 const ktBuffer<kTriangleI3, 16>& triangles, const kQuatF4& orientation,
                                 const kColour& colour, float scale) = 0;
  virtual void debugTriangleList(const kVectorF3& origin, const ktBuffer<kVectorPF3, 16>& points,
                                 const ktBuffer<kTriangleI3NormalF3, 16>& triangles, const kQuatF4& orientation,
                                 const kColour& colour, float scale) = 0;
  virtual void debugBox(const kVectorF3& centre, float size, const kQuatF4& orientation, const kColour& colour) = 0;
  virtual void debugRectangle(const kVectorF3& centre, const kVectorF3& extent, const kQuatF4& orientation,
                              const kColour& colour) = 0;
  virtual void debugDisc(const kVectorF3& centre, float inner, float outer, const kQuatF4& orientation,
                         const kColour& colour) = 0;
  virtual void debugFrustum(const kFrustum& frustum, const kColour& colour) = 0;
  virtual void debugTransform(const kTransform& transform, float size) = 0;
  // Draws and clears every debug line queued this frame.
  virtual void renderDebug(const kCameraParams& camera) = 0;
  // The text in the console's own font, in the frame the facade opened for it.
  virtual void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) = 0;

  virtual void setBloomParams(const kBloomParams& params) = 0;
  // Any number of times a frame; nothing pending draws nothing more.
  virtual void renderBloomed() = 0;
  virtual void startShadowMapRender(kABCLight& light, const kCameraParams& camera, keShadowFace face,
                                    u32 flags) = 0;
  virtual void endShadowMapRender() = 0;
  virtual void blurShadowMapFace(kABCLight& light, keShadowFace face) = 0;
  // shadow, caster camera, caster sphere, fade
  virtual void startProjectedShadowRender(kABCProjectedShadow& shadow, const kCameraParams& camera,
                                          const kSphere& sphere, float fade) = 0;
  virtual void endProjectedShadowRender() = 0;
  virtual void startProjectedShadowApply(kABCProjectedShadow& shadow, const kCameraParams& camera) = 0;
  virtual void endProjectedShadowApply() = 0;
  virtual void startWaterReflectionCapture(kABCWater& water, const kCameraParams& camera, u32 required,
                                           u32 excluded) = 0;
  virtual void endWaterReflectionCapture() = 0;
  virtual void startWaterRefractionCapture(kABCWater& water, const kCameraParams& camera, u32 required,
                                           u32 excluded) = 0;
  virtual void endWaterRefractionCapture() = 0;
  virtual void renderWater(kABCWater& water) = 0;
  virtual void setOcclusionHandle(const kOcclusionHandle& handle) = 0;
  virtual void startCubeFaceCapture(u32 face, const kCameraParams& camera, kCameraParams& faceCamera, u32 flags) = 0;
  virtual void endCubeFaceCapture(const kTokenPath& path) = 0;
  virtual void enableEffects(u32 mask) = 0;
  virtual void disableEffects(u32 mask) = 0;
  // distance, triangle budget, two colours
  virtual void setRenderLimits(float distance, u32 triangles, const kColour& near, const kColour& far) = 0;

  static kABCRenderer* createObject();
  static void destroyObject(kABCRenderer& renderer);
};
