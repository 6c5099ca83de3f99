#pragma once
// The look a clip gives a model besides its bones: material alpha and colours, and the
// texture-coordinate transform of one texture map, each driven through a renderer geometry
// group of the geometries the track names. Renderer calls are made only for channels whose
// value changed, so a value held on a key costs nothing per frame.
#include "engine/core/AnimationSystem/ktInterpolatorCache.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktMask.h"

class kAnimationModelData;

// Fields shared by both interpolators: the track, the geometries it targets and their group.
class kPropertyInterpolator {
 public:
  typedef ktMask<u32, 4> tTargets;

  kPropertyInterpolator() : m_pClip(nullptr), m_track(kAnimationData::NO_TRACK), m_group() {}
  ~kPropertyInterpolator() { destroyGroup(); }
  kPropertyInterpolator(const kPropertyInterpolator&) = delete;
  kPropertyInterpolator& operator=(const kPropertyInterpolator&) = delete;

  // Targets past the model's 128 geometries are ignored.
  void addTarget(u32 geometry) { m_targets.setBit(geometry); }
  const tTargets& getTargets() const { return m_targets; }
  const kGeometryGroup& getGroup() const { return m_group; }
  u32 getTrack() const { return m_track; }

 protected:
  void bind(kAnimationData& clip, u32 track);
  // Creates the group at the first update; the targets are spent either way.
  bool makeGroup(const kModel& model);
  void destroyGroup();

  kAnimationData* m_pClip;
  u32 m_track;
  tTargets m_targets;
  kGeometryGroup m_group;
};

class kMaterialInterpolator : public kPropertyInterpolator {
 public:
  void reset(kAnimationData& clip, u32 track) { bind(clip, track); }
  void update(float time, const kModel& model);

 private:
  ktInterpolatorCache<u8, 8> m_alpha;
  ktInterpolatorCache<kColour, 9> m_ambient;
  ktInterpolatorCache<kColour, 10> m_diffuse;
  ktInterpolatorCache<kColour, 11> m_specular;
  ktInterpolatorCache<kColour, 12> m_emissive;
};

class kTextureInterpolator : public kPropertyInterpolator {
 public:
  kTextureInterpolator() : m_map(eTextureMapBase) {}
  void reset(kAnimationData& clip, u32 track);
  void update(float time, const kModel& model);
  keTextureMap getMap() const { return m_map; }

 private:
  ktInterpolatorCache<float, 3> m_rotation;
  ktInterpolatorCache<float, 4> m_translateU;
  ktInterpolatorCache<float, 5> m_translateV;
  ktInterpolatorCache<float, 6> m_scaleU;
  ktInterpolatorCache<float, 7> m_scaleV;
  keTextureMap m_map;
};

class kPropertyAnimation {
 public:
  explicit kPropertyAnimation(kAnimationModelData& modelData) : m_modelData(modelData) {}
  ~kPropertyAnimation() { destroy(); }
  kPropertyAnimation(const kPropertyAnimation&) = delete;
  kPropertyAnimation& operator=(const kPropertyAnimation&) = delete;
  void destroy();

  // Rebuilds the interpolators for an expanded clip; the old groups go first.
  void reset(kAnimationData& clip);
  // Materials first, then textures, at a time in seconds.
  bool update(float time, const kModel& model);

  const ktArray<kMaterialInterpolator>& getMaterials() const { return m_materials; }
  const ktArray<kTextureInterpolator>& getTextures() const { return m_textures; }
  kAnimationModelData& getModelData() const { return m_modelData; }

 private:
  kAnimationModelData& m_modelData;
  ktArray<kMaterialInterpolator> m_materials;
  ktArray<kTextureInterpolator> m_textures;
};
