#pragma once
// The base of every instance that draws models. It keeps the lights the light system
// assigns (six slots), hands them, and its fade, to every model its subclass makes, and
// fades in and out by the distance to the viewers and by time: a ring change into range
// activates it (or turns a fade-out back), the rising lit flag starts the fade-in, and a
// fade-out that reaches 0 deactivates it. Subclasses own the models: they call
// onModelCreate right after making them and onModelDestroy right before destroying them.
#include "engine/core/Common/kHalfFloat.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/WorldSystem/kInstance.h"

class kFrustum;
class kRenderGroup;

class kRenderableInstance : public kInstance {
 public:
  static const kTypeInfo s_typeinfo;

  kRenderableInstance() = default;
  kRenderableInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kInstance(element, transform, radius, properties) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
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

  static constexpr s32 LIGHT_SLOTS = 6;
  // Only while active: the light goes into the first free slot (not remembered when all
  // six are taken) and onto the current models either way.
  void addLight(const kLight& light);
  // Only while active: clears the first slot holding the light and takes it off the models.
  void removeLight(const kLight& light);
  const kLight& getLight(s32 slot) const { return m_lights[slot]; }
  void addModelToLights(const kModel& model) const;
  void removeModelFromLights(const kModel& model) const;

  // The lights and the fade go onto fresh models, the fade settles against the viewers and
  // the render groups are built and applied again.
  void onModelCreate();
  // The render groups' geometry groups go and the lights come off the models about to go.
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

  kLight m_lights[LIGHT_SLOTS];
  kHalfFloat m_fade;
  kHalfFloat m_fadeDirection;
};
