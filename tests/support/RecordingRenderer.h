#pragma once
// A renderer back end for tests: it logs every call with its arguments ("name arg arg …",
// floats in %g, vectors and colours as comma lists, objects as kind#n in creation order)
// and, unless told not to, hands out recording objects for the creating operations, which
// log their own calls the same way. Install it with install(); the facade then deletes it.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kSphere.h"

namespace rendertest {

inline std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", v);
  return text;
}
inline std::string vec(const kVectorF3& v) { return num(v.x) + "," + num(v.y) + "," + num(v.z); }
inline std::string col(const kColour& c) {
  return num(c.getRedF()) + "," + num(c.getGreenF()) + "," + num(c.getBlueF()) + "," + num(c.getAlphaF());
}

class RecordingRenderer;

// The recording form of every back-end object: a kind, a number and the log it writes to.
struct tRecorded {
  tRecorded(RecordingRenderer& owner, const char* kind);
  virtual ~tRecorded();
  std::string name() const { return m_kind + "#" + std::to_string(m_number); }
  void log(const std::string& call) const;

  RecordingRenderer& m_owner;
  std::string m_kind;
  int m_number;
};

class RecordingRenderer : public kABCRenderer {
 public:
  explicit RecordingRenderer(const kRendererParams& params = kRendererParams(0x58, 640, 480, 4.0f / 3.0f))
      : m_params(params) {}
  ~RecordingRenderer() override { log("deleted"); }

  // Installs this back end in the facade and reads its parameters.
  void install() {
    kRenderer::s_renderer = this;
    kRenderer::create();
  }

  void log(const std::string& call) {
    m_calls.push_back(call);
    if (m_onCall) m_onCall(call);
  }
  const std::vector<std::string>& calls() const { return m_calls; }
  void clear() { m_calls.clear(); }
  // Calls whose entry starts with the prefix.
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& call : m_calls)
      if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }
  // Calls that start with the prefix, in order.
  std::vector<std::string> matching(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : m_calls)
      if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
  }

  kRendererParams m_params;
  // When false, every creating operation answers null, as for a feature the back end lacks.
  bool m_makesObjects = true;
  // When false, createWater answers null while the rest is made, as for a back end
  // without water support.
  bool m_makesWater = true;
  // Called after each logged call (tests act on the drawing from here).
  std::function<void(const std::string&)> m_onCall;
  int m_live = 0;
  int m_made = 0;
  // Every debug-line point list handed over, as drawn.
  std::vector<std::vector<kVectorF2>> m_lines;

  kRendererParams getParams() override {
    log("getParams");
    return m_params;
  }
  kABCModelData* createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override;
  kABCModelData* createModelData(const kGeometryDesc&) override;
  void destroyModelData(kABCModelData& data) override { destroy("destroyModelData", data); }
  kABCTextureData* createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override;
  void destroyTextureData(kABCTextureData& data) override { destroy("destroyTextureData", data); }
  kABCModel* createModel(kABCModelData& data) override;
  void destroyModel(kABCModel& model) override { destroy("destroyModel", model); }
  kABCGeometryGroup* createGeometryGroup(kABCModel& model, const kGeometryMask& mask) override;
  void destroyGeometryGroup(kABCGeometryGroup& group) override { destroy("destroyGeometryGroup", group); }
  kABCLight* createLight(const kLightDesc& desc) override;
  void destroyLight(kABCLight& light) override { destroy("destroyLight", light); }
  kABCShadowMap* createShadowMap(const kShadowMapDesc&) override;
  void destroyShadowMap(kABCShadowMap& map) override { destroy("destroyShadowMap", map); }
  kABCProjectedShadow* createProjectedShadow(keShadowQuality quality) override;
  void destroyProjectedShadow(kABCProjectedShadow& shadow) override { destroy("destroyProjectedShadow", shadow); }
  kABCWater* createWater() override;
  void destroyWater(kABCWater& water) override { destroy("destroyWater", water); }
  kABCScreenTexture* createScreenTexture(kABCTextureData& texture) override;
  void destroyScreenTexture(kABCScreenTexture& texture) override { destroy("destroyScreenTexture", texture); }
  kABCOccluder* createOccluder(const kSphere& sphere) override;
  void destroyOccluder(kABCOccluder& occluder) override { destroy("destroyOccluder", occluder); }

  void startFrame() override { log("startFrame"); }
  void endFrame() override { log("endFrame"); }
  void startRender(const kCameraParams&, u32 clearFlags, u32 renderFlags) override {
    log("startRender " + std::to_string(clearFlags) + " " + std::to_string(renderFlags));
  }
  void endRender() override { log("endRender"); }
  void suspendUsage() override { log("suspendUsage"); }
  void resumeUsage() override { log("resumeUsage"); }
  void flushCache() override { log("flushCache"); }
  void releaseHardware() override { log("releaseHardware"); }
  void obtainHardware() override { log("obtainHardware"); }
  void invalidateAllMaterials() override { log("invalidateAllMaterials"); }
  void timeToVBlank(float& seconds) override { log("timeToVBlank " + num(seconds)); }
  void renderModel(kABCModel& model, bool whollyInside) override;
  void renderScreenTexture(kABCScreenTexture& texture) override;
  void renderFog(const kColour& colour, float nearDistance, float farDistance, float density, bool on) override {
    log("renderFog " + col(colour) + " " + num(nearDistance) + " " + num(farDistance) + " " + num(density) + " " +
        std::to_string(on));
  }

  void debugLine(const kVectorF3& from, const kVectorF3& to, const kColour& colour) override {
    log("debugLine " + vec(from) + " " + vec(to) + " " + col(colour));
  }
  void debugLines(const ktBuffer<kVectorF2, 16>& strips, const kColour& colour) override {
    m_lines.emplace_back(strips.getRaw(), strips.getRaw() + strips.getCount());
    log("debugLines " + std::to_string(strips.getCount()) + " " + col(colour));
  }
  void debugTriangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c, const kColour& colour) override {
    log("debugTriangle " + vec(a) + " " + vec(b) + " " + vec(c) + " " + col(colour));
  }
  void debugSphere(const kVectorF3& centre, float radius, const kColour& colour) override {
    log("debugSphere " + vec(centre) + " " + num(radius) + " " + col(colour));
  }
  void debugEllipsoid(const kVectorF3& centre, const kVectorF3& radii, const kQuatF4&, const kColour& colour) override {
    log("debugEllipsoid " + vec(centre) + " " + vec(radii) + " " + col(colour));
  }
  void debugTriangleList(const kVectorF3& origin, const ktBuffer<kVectorPF3, 16>& points,
                         const ktBuffer<kTriangleI3, 16>& triangles, const kQuatF4&, const kColour& colour,
                         float scale) override {
    log("debugTriangleList " + vec(origin) + " " + std::to_string(points.getCount()) + " " +
        std::to_string(triangles.getCount()) + " " + col(colour) + " " + num(scale));
  }
  void debugTriangleList(const kVectorF3& origin, const ktBuffer<kVectorPF3, 16>& points,
                         const ktBuffer<kTriangleI3NormalF3, 16>& triangles, const kQuatF4&, const kColour& colour,
                         float scale) override {
    log("debugTriangleListNormals " + vec(origin) + " " + std::to_string(points.getCount()) + " " +
        std::to_string(triangles.getCount()) + " " + col(colour) + " " + num(scale));
  }
  void debugBox(const kVectorF3& centre, float size, const kQuatF4&, const kColour& colour) override {
    log("debugBox " + vec(centre) + " " + num(size) + " " + col(colour));
  }
  void debugRectangle(const kVectorF3& centre, const kVectorF3& extent, const kQuatF4&, const kColour& colour) override {
    log("debugRectangle " + vec(centre) + " " + vec(extent) + " " + col(colour));
  }
  void debugDisc(const kVectorF3& centre, float inner, float outer, const kQuatF4&, const kColour& colour) override {
    log("debugDisc " + vec(centre) + " " + num(inner) + " " + num(outer) + " " + col(colour));
  }
  void debugFrustum(const kFrustum&, const kColour& colour) override { log("debugFrustum " + col(colour)); }
  void debugTransform(const kTransform&, float size) override { log("debugTransform " + num(size)); }
  void renderDebug(const kCameraParams&) override { log("renderDebug"); }
  void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) override {
    log(std::string("renderErrorText ") + (text.str() ? text.str() : "") + " " + std::to_string(x) + " " +
        std::to_string(y) + " " + col(colour));
  }

  void setBloomParams(const kBloomParams&) override { log("setBloomParams"); }
  void renderBloomed() override { log("renderBloomed"); }
  void startShadowMapRender(kABCLight&, const kCameraParams&, keShadowFace face, u32 flags) override {
    log("startShadowMapRender " + std::to_string(face) + " " + std::to_string(flags));
  }
  void endShadowMapRender() override { log("endShadowMapRender"); }
  void blurShadowMapFace(kABCLight&, keShadowFace face) override { log("blurShadowMapFace " + std::to_string(face)); }
  void startProjectedShadowRender(kABCProjectedShadow& shadow, const kCameraParams&, const kSphere&,
                                  float fade) override;
  void endProjectedShadowRender() override { log("endProjectedShadowRender"); }
  void startProjectedShadowApply(kABCProjectedShadow& shadow, const kCameraParams&) override;
  void endProjectedShadowApply() override { log("endProjectedShadowApply"); }
  void startWaterReflectionCapture(kABCWater&, const kCameraParams&, u32 required, u32 excluded) override {
    log("startWaterReflectionCapture " + std::to_string(required) + " " + std::to_string(excluded));
  }
  void endWaterReflectionCapture() override { log("endWaterReflectionCapture"); }
  void startWaterRefractionCapture(kABCWater&, const kCameraParams&, u32 required, u32 excluded) override {
    log("startWaterRefractionCapture " + std::to_string(required) + " " + std::to_string(excluded));
  }
  void endWaterRefractionCapture() override { log("endWaterRefractionCapture"); }
  void renderWater(kABCWater& water) override { log("renderWater " + dynamic_cast<tRecorded&>(water).name()); }
  void setOcclusionHandle(const kOcclusionHandle& handle) override {
    log("setOcclusionHandle " + std::to_string(handle.getValue()));
  }
  void startCubeFaceCapture(u32 face, const kCameraParams&, kCameraParams&, u32 flags) override {
    log("startCubeFaceCapture " + std::to_string(face) + " " + std::to_string(flags));
  }
  void endCubeFaceCapture(const kTokenPath&) override { log("endCubeFaceCapture"); }
  void enableEffects(u32 mask) override { log("enableEffects " + std::to_string(mask)); }
  void disableEffects(u32 mask) override { log("disableEffects " + std::to_string(mask)); }
  void setRenderLimits(float distance, u32 triangles, const kColour&, const kColour&) override {
    log("setRenderLimits " + num(distance) + " " + std::to_string(triangles));
  }

 private:
  template <class T>
  T* made(const std::string& call, T* object) {
    if (!object) {
      log(call + " -> none");
      return nullptr;
    }
    log(call + " -> " + dynamic_cast<tRecorded*>(object)->name());
    return object;
  }
  template <class T>
  void destroy(const char* call, T& object) {
    tRecorded* recorded = dynamic_cast<tRecorded*>(&object);
    log(std::string(call) + " " + (recorded ? recorded->name() : "?"));
    delete &object;
  }

  std::vector<std::string> m_calls;
};

inline tRecorded::tRecorded(RecordingRenderer& owner, const char* kind)
    : m_owner(owner), m_kind(kind), m_number(++owner.m_made) {
  ++owner.m_live;
}
inline tRecorded::~tRecorded() { --m_owner.m_live; }
inline void tRecorded::log(const std::string& call) const { m_owner.log(name() + "." + call); }

struct tModelData : kABCModelData, tRecorded {
  explicit tModelData(RecordingRenderer& owner) : tRecorded(owner, "modelData") {}
  void lock() override { log("lock"); }
  void unlock(bool recalculate) override { log("unlock " + std::to_string(recalculate)); }
  void setVertices(const ktBuffer<kVectorF3, 16>& v) override { log("setVertices " + std::to_string(v.getCount())); }
  void setTriangles(const ktBuffer<kTriangleI3, 16>& t) override {
    log("setTriangles " + std::to_string(t.getCount()));
  }
  void setColours(const ktBuffer<kColour, 16>& c) override { log("setColours " + std::to_string(c.getCount())); }
  void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& uv) override {
    log("setUVCoords " + std::to_string(set) + " " + std::to_string(uv.getCount()));
  }
  void setTextureMap(kABCTextureData& texture, keTextureMap map, u32 set) override {
    log("setTextureMap " + dynamic_cast<tRecorded&>(texture).name() + " " + std::to_string(map) + " " +
        std::to_string(set));
  }
};
struct tTextureData : kABCTextureData, tRecorded {
  explicit tTextureData(RecordingRenderer& owner) : tRecorded(owner, "textureData") {}
};
struct tModel : kABCModel, tRecorded {
  explicit tModel(RecordingRenderer& owner) : tRecorded(owner, "model") {}
  void setWorldTransform(const kTransform& t) override {
    log("setWorldTransform " + vec(t.getTranslate()) + " " + num(t.getScale()));
  }
  void setLocalTransforms(const ktBuffer<kTransform, 16>& t) override {
    log("setLocalTransforms " + std::to_string(t.getCount()));
  }
  void updateBones(const kTransform& world, const ktBuffer<kTransform, 16>& bones, const ktBuffer<u8, 16>& data,
                   const ktBuffer<u8, 16>& bytes) override {
    log("updateBones " + vec(world.getTranslate()) + " " + std::to_string(bones.getCount()) + " " +
        std::to_string(data.getCount()) + " " + std::to_string(bytes.getCount()));
  }
  void addLight(kABCLight& light) override;
  void removeLight(kABCLight& light) override;
  void setLightMap(kABCTextureData& texture, u32 index, const ktFixedArray<kTextureTransform, 3>& transforms,
                   bool rnm) override {
    std::string text = "setLightMap " + dynamic_cast<tRecorded&>(texture).name() + " " + std::to_string(index);
    for (const kTextureTransform& t : transforms)
      text += " (" + num(t.translationX) + " " + num(t.translationY) + " " + num(t.scaleX) + " " + num(t.scaleY) +
              " " + num(t.rotation) + ")";
    log(text + " " + std::to_string(rnm));
  }
  void removeLightMaps() override { log("removeLightMaps"); }
  void setFade(float fade) override { log("setFade " + num(fade)); }
  void setUseOcclusionCulling(bool on) override { log("setUseOcclusionCulling " + std::to_string(on)); }
  void setAlphaLayer(u32 layer) override { log("setAlphaLayer " + std::to_string(layer)); }
};
struct tGeometryGroup : kABCGeometryGroup, tRecorded {
  explicit tGeometryGroup(RecordingRenderer& owner) : tRecorded(owner, "group") {}
  void setGeometryFlags(u32 flags, bool on) override {
    log("setGeometryFlags " + std::to_string(flags) + " " + std::to_string(on));
  }
  void setMaterialValue(keMaterialValue which, u8 value) override {
    log("setMaterialValue " + std::to_string(which) + " " + std::to_string(value));
  }
  void setMaterialColour(keMaterialColour which, const kColour& c) override {
    log("setMaterialColour " + std::to_string(which) + " " + col(c));
  }
  void restoreMaterialColour(keMaterialColour which) override { log("restoreMaterialColour " + std::to_string(which)); }
  void setTextureTransformMode(keTextureMap map, keTextureTransformMode mode) override {
    log("setTextureTransformMode " + std::to_string(map) + " " + std::to_string(mode));
  }
  void setTextureTransform(keTextureMap map, keTextureTransformType type, float value) override {
    log("setTextureTransform " + std::to_string(map) + " " + std::to_string(type) + " " + num(value));
  }
  void swapTexture(kABCTextureData& texture, const ktPrimitiveMask<u32>& maps) override {
    log("swapTexture " + dynamic_cast<tRecorded&>(texture).name() + " " + std::to_string(u32(maps)));
  }
  void restoreTexture(const ktPrimitiveMask<u32>& maps) override { log("restoreTexture " + std::to_string(u32(maps))); }
};
struct tShadowMap : kABCShadowMap, tRecorded {
  explicit tShadowMap(RecordingRenderer& owner) : tRecorded(owner, "shadowMap") {}
};
struct tLight : kABCLight, tRecorded {
  explicit tLight(RecordingRenderer& owner) : tRecorded(owner, "light") {}
  void setPosition(const kVectorF3& p) override { log("setPosition " + vec(p)); }
  void setDirection(const kVectorF3& d) override { log("setDirection " + vec(d)); }
  void setStrength(float s) override { log("setStrength " + num(s)); }
  void setColour(keLightColour which, const kColour& c) override {
    log("setColour " + std::to_string(which) + " " + col(c));
  }
  void setShadowMap(kABCShadowMap&) override { log("setShadowMap"); }
  void removeShadowMap() override { log("removeShadowMap"); }
  void setLightMapped(bool mapped) override { log("setLightMapped " + std::to_string(mapped)); }
};
struct tProjectedShadow : kABCProjectedShadow, tRecorded {
  explicit tProjectedShadow(RecordingRenderer& owner) : tRecorded(owner, "projectedShadow") {}
};
struct tWater : kABCWater, tRecorded {
  explicit tWater(RecordingRenderer& owner) : tRecorded(owner, "water") {}
  void setModel(kABCModel& model) override { log("setModel " + dynamic_cast<tRecorded&>(model).name()); }
  void removeModel() override { log("removeModel"); }
  void setTextureCoordSpeed(keWaterTexture layer, float u, float v) override {
    log("setTextureCoordSpeed " + std::to_string(layer) + " " + num(u) + " " + num(v));
  }
  void setNormalTextureScale(keWaterTexture layer, float scale) override {
    log("setNormalTextureScale " + std::to_string(layer) + " " + num(scale));
  }
  void setReflectionPlane(const kPlane& plane) override {
    log("setReflectionPlane " + vec(plane.getNormal().getReinterpretedAsVectorF3()) + " " + num(plane.getDistance()));
  }
  void setReflectivity(float value) override { log("setReflectivity " + num(value)); }
  void setRefractivity(float value) override { log("setRefractivity " + num(value)); }
};
struct tScreenTexture : kABCScreenTexture, tRecorded {
  explicit tScreenTexture(RecordingRenderer& owner) : tRecorded(owner, "screenTexture") {}
  void setRectangles(const ktBuffer<kScreenRect, 16>& r) override {
    log("setRectangles " + std::to_string(r.getCount()));
  }
};
struct tOccluder : kABCOccluder, tRecorded {
  explicit tOccluder(RecordingRenderer& owner) : tRecorded(owner, "occluder") {}
};


inline std::string pathText(const kTokenPath& path) {
  const kString text = path.asString('/');
  return text.str() ? text.str() : "";
}

inline kABCModelData* RecordingRenderer::createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) {
  return made("createModelData " + std::to_string(bytes.getCount()) + " " + pathText(path),
              m_makesObjects ? new tModelData(*this) : nullptr);
}
inline kABCModelData* RecordingRenderer::createModelData(const kGeometryDesc&) {
  return made(std::string("createModelData desc"), m_makesObjects ? new tModelData(*this) : nullptr);
}
inline kABCTextureData* RecordingRenderer::createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) {
  return made("createTextureData " + std::to_string(bytes.getCount()) + " " + pathText(path),
              m_makesObjects ? new tTextureData(*this) : nullptr);
}
inline kABCModel* RecordingRenderer::createModel(kABCModelData& data) {
  return made("createModel " + dynamic_cast<tRecorded&>(data).name(), m_makesObjects ? new tModel(*this) : nullptr);
}
inline kABCGeometryGroup* RecordingRenderer::createGeometryGroup(kABCModel& model, const kGeometryMask& mask) {
  std::string words;
  for (int i = 0; i < 4; ++i) words += (i ? "," : "") + std::to_string(mask[i]);
  return made("createGeometryGroup " + dynamic_cast<tRecorded&>(model).name() + " " + words,
              m_makesObjects ? new tGeometryGroup(*this) : nullptr);
}
inline kABCLight* RecordingRenderer::createLight(const kLightDesc& desc) {
  return made("createLight " + std::to_string(desc.type) + " " + num(desc.radius) + " " + num(desc.strength),
              m_makesObjects ? new tLight(*this) : nullptr);
}
inline kABCShadowMap* RecordingRenderer::createShadowMap(const kShadowMapDesc&) {
  return made(std::string("createShadowMap"), m_makesObjects ? new tShadowMap(*this) : nullptr);
}
inline kABCProjectedShadow* RecordingRenderer::createProjectedShadow(keShadowQuality quality) {
  return made("createProjectedShadow " + std::to_string(quality),
              m_makesObjects ? new tProjectedShadow(*this) : nullptr);
}
inline kABCWater* RecordingRenderer::createWater() {
  return made(std::string("createWater"), m_makesObjects && m_makesWater ? new tWater(*this) : nullptr);
}
inline kABCScreenTexture* RecordingRenderer::createScreenTexture(kABCTextureData& texture) {
  return made("createScreenTexture " + dynamic_cast<tRecorded&>(texture).name(),
              m_makesObjects ? new tScreenTexture(*this) : nullptr);
}
inline kABCOccluder* RecordingRenderer::createOccluder(const kSphere&) {
  return made(std::string("createOccluder"), m_makesObjects ? new tOccluder(*this) : nullptr);
}
inline void RecordingRenderer::renderModel(kABCModel& model, bool whollyInside) {
  log("renderModel " + dynamic_cast<tRecorded&>(model).name() + " " + std::to_string(whollyInside));
}
inline void RecordingRenderer::renderScreenTexture(kABCScreenTexture& texture) {
  log("renderScreenTexture " + dynamic_cast<tRecorded&>(texture).name());
}
inline void RecordingRenderer::startProjectedShadowRender(kABCProjectedShadow& shadow, const kCameraParams&,
                                                          const kSphere&, float fade) {
  log("startProjectedShadowRender " + dynamic_cast<tRecorded&>(shadow).name() + " " + num(fade));
}
inline void RecordingRenderer::startProjectedShadowApply(kABCProjectedShadow& shadow, const kCameraParams&) {
  log("startProjectedShadowApply " + dynamic_cast<tRecorded&>(shadow).name());
}

}  // namespace rendertest
namespace rendertest {
inline void tModel::addLight(kABCLight& light) { log("addLight " + dynamic_cast<tRecorded&>(light).name()); }
inline void tModel::removeLight(kABCLight& light) { log("removeLight " + dynamic_cast<tRecorded&>(light).name()); }
}  // namespace rendertest
