#pragma once
// The base of every instance that draws models. It keeps the lights the light system
// assigns (six slots), hands them, and its fade, to every model its subclass makes, and
// fades in and out by the distance to the viewers and by time: a ring change into range
// activates it (or turns a fade-out back), the rising lit flag starts the fade-in, and a
// fade-out that reaches 0 deactivates it. Subclasses own the models: they call
// onModelCreate right after making them and onModelDestroy right before destroying them.
#include "engine/core/Common/kHalfFloat.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kLightMap.h"

class kFrustum;
class kRenderGroup;

class kRenderableInstance : public kInstance {
 public:
  static const kTypeInfo s_typeinfo;

  kRenderableInstance() = default;
  kRenderableInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kInstance(element, transform, radius, properties) {}
  // Destroys the light maps, last first.
  ~kRenderableInstance() override;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kRenderableInstance"; }
  // The instance record, then the light maps (none in a first-revision record).
  void scribecall_transcribe(kScribe& scribe) override;
  // Draws the instance in this frame; whollyInside says its bounding sphere lies wholly
  // inside the frustum (false when it was handed over without its own test).
  virtual void render(const kFrustum& frustum, bool whollyInside) = 0;
  // The models it has now (none while inactive).
  virtual u32 getModelCount() const = 0;
  // The invalid handle for an index without a model.
  virtual kModel getModel(u32 index) const = 0;

  // Moves the fade on.
  void tick(float timeStep) override { updateFade(timeStep); }
  // An instance that receives no light is lit at once; a light receiver waits for the
  // light system.
  void onActivate() override;
  // Clears the lit and fading flags and empties the light slots; the fade stays.
  void onDeactivate() override;
  // The lit flag rising starts the fade-in.
  void onFlagModified(ktPrimitiveMask<u32> changed) override;

  // The light maps' textures, requested asynchronously.
  void loadAssets() override;
  void unloadAssets() override;
  // Every light map is asked, since asking retires the ones whose textures failed.
  bool areAssetsLoaded() override;
  bool wereErrorsEncountered() override;
  // Light map i belongs to model i.
  u32 getLightMapCount() const { return m_lightMaps.getCount(); }
  kLightMap& getLightMap(u32 i) { return m_lightMaps[i]; }
  // A new empty light map for the next model; null when memory ran out.
  kLightMap* addLightMap();

  static constexpr s32 LIGHT_SLOTS = 6;
  // Only while active: the light goes into the first free slot (not remembered when all
  // six are taken) and onto the current models either way.
  void addLight(const kLight& light);
  // Only while active: clears the first slot holding the light and takes it off the models.
  void removeLight(const kLight& light);
  const kLight& getLight(s32 slot) const { return m_lights[slot]; }
  void addModelToLights(const kModel& model) const;
  void removeModelFromLights(const kModel& model) const;

  // The light maps, the lights and the fade go onto fresh models, the fade settles against the viewers and
  // the render groups are built and applied again.
  void onModelCreate();
  // The render groups' geometry groups go and the lights and light maps come off the models
  // about to go.
  void onModelDestroy();

  // A render group over the selected geometries of model `model` (an all-zero mask: all),
  // made by the world's render-group manager; null when memory ran out or without a world.
  kRenderGroup* createGroup(u32 model, const ktMask<u32, 4>& geometry);
  void destroyGroup(kRenderGroup& group);

  // Into range: activates, or turns a fade-out back into a fade-in.
  void activateWithFade();
  // Out of range: fades out while active, else deactivates.
  void deactivateWithFade();
  // The opacity by distance to the nearest viewer within the band of the element's maximum
  // ring, 0 to 1; 0 when no viewer has a ring band (no rings, or a maximum ring below 0).
  float calculateFade(bool fadingIn) const;
  // Moves the fade toward the distance opacity by dt seconds (a whole fade takes one second).
  void updateFade(float timeStep);
  float getFade() const { return m_fade.tof32(); }
  float getFadeDirection() const { return m_fadeDirection.tof32(); }

  void setLightReceiver(bool on) { submitPropertyChangeTransaction(ePropertyLightReceiver, on); }
  void setShadowCaster(bool on) { submitPropertyChangeTransaction(ePropertyShadowCaster, on); }
  void setShadowReceiver(bool on) { submitPropertyChangeTransaction(ePropertyShadowReceiver, on); }
  void setUseOcclusionCulling(bool on) { submitPropertyChangeTransaction(ePropertyUseOcclusionCulling, on); }

 private:
  void setModelsFade(float fade) const;
  void applyLightMaps() const;

  kLight m_lights[LIGHT_SLOTS];
  ktBuffer<kLightMap, 16> m_lightMaps;
  kHalfFloat m_fade;
  kHalfFloat m_fadeDirection;
};

// A game object's handle on its instance's look: alpha and emissive colour through one
// render group over every geometry of model 0, made on first need. Owners embed and copy it;
// a copy shares the group, so only records without a group are copied.
class kInstanceWithPropertiesBase {
 public:
  kInstanceWithPropertiesBase() = default;
  explicit kInstanceWithPropertiesBase(kRenderableInstance* instance) : m_pInstance(instance) {}
  kInstanceWithPropertiesBase(const kInstanceWithPropertiesBase&) = default;
  kInstanceWithPropertiesBase& operator=(const kInstanceWithPropertiesBase&) = default;
  // Destroys the group through the instance.
  ~kInstanceWithPropertiesBase();

  // 0 hides the instance, 255 makes it opaque (the group goes unless an emissive colour
  // holds it), anything between blends.
  void setAlpha(u8 alpha);
  void setEmissiveColour(const kColour& colour);
  // Hands the emissive colour back to the material; the group stays.
  void restoreEmissiveColour();
  // The group goes when nothing it carries differs from the plain look.
  void onDeactivate();

  kRenderableInstance* m_pInstance = nullptr;
  kRenderGroup* m_pGroup = nullptr;
  u8 m_alpha = 255;
  bool m_emissiveOverridden = false;
  // Set for objects whose blending must not change with their alpha.
  bool m_alphaPropertiesFixed = false;

 private:
  kRenderGroup* group();
  void dropGroup();
};
