#pragma once
// One GUI screen. The presentation creates, names, owns and destroys every object of the
// screen, keeps its slides and its default camera, layer and light, drives them (assets,
// activation, ticks and layout), is the action registry of its objects and the queue they
// render and pick through, and tracks the sounds, banks and music it started.
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiAction.h"
#include "engine/core/GuiSystem/kGuiContext.h"
#include "engine/core/GuiSystem/kGuiGroup.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/GuiSystem/kGuiPickable.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "platform/types.h"

class kGuiPresentation : public kiGuiActionPuppet,
                         public kiGuiActionRegistry,
                         public kiGuiRenderQueue,
                         public kiGuiPickQueue {
 public:
  kGuiPresentation(const kToken& name, const kCameraParams& camera, const kLightDesc& light);
  // Destroys every object (name order, then the ones whose name an earlier object kept),
  // then the shared model and font data. Sounds and banks are left to depopulateAssets.
  ~kGuiPresentation() override;
  kGuiPresentation(const kGuiPresentation&) = delete;
  kGuiPresentation& operator=(const kGuiPresentation&) = delete;

  // Each creates the object under the validated name and returns it; null when memory ran
  // out. A name already taken stays with the object that took it first.
  kGuiCamera* createCamera(const kCameraParams& params, const kToken& name);
  kGuiGroup* createGroup(const kToken& name);
  kGuiInputButton* createInputButton(const kToken& name);
  kGuiLayer* createLayer(const kToken& name);
  kGuiLayout* createLayout(kGuiLayout::keOrientation orientation, const kToken& name);
  kGuiLight* createLight(const kLightDesc& desc, const kToken& name);
  kGuiModel* createModel(const kAnimationTemplate& animationTemplate, const kToken& name);
  kGuiPickable* createPickable(const kToken& name);
  // Slides get render orders 0, 1, 2... in creation order; the first one is the start slide.
  kGuiSlide* createSlide(bool modal, const kToken& name);
  kGuiSlider* createSlider(float minimum, float maximum, float delta, kGuiSlider::keOrientation orientation,
                           const kToken& name);
  kGuiText* createText(const kTokenPath& texture, const kTokenPath& fontTemplate, const kToken& name);

  // Shared among equal templates, and among texts naming the same two paths.
  kAnimatedData* createModelData(const kAnimationTemplate& animationTemplate);
  kGuiTextData* createTextData(const kTokenPath& texture, const kTokenPath& fontTemplate);

  // A non-empty name unchanged; otherwise the kind followed by a counter that all
  // presentations share and that never resets.
  static kToken validateObjectName(const kToken& name, const char* kind);

  const kToken& getName() const { return m_name; }
  kGuiContext& getContext() { return m_context; }
  kGuiCamera* getDefaultCamera() const { return m_pDefaultCamera; }
  kGuiLayer* getDefaultLayer() const { return m_pDefaultLayer; }
  kGuiLight* getDefaultLight() const { return m_pDefaultLight; }
  bool isActive() const { return m_active; }
  const kToken& getFirstSlideName() const { return m_firstSlideName; }
  // The object of that name, or null.
  kGuiObject* findObject(const kToken& name) const;
  kGuiSlide* findSlide(const kToken& name) const;
  const ktArrayMap<kToken, kGuiObject*>& getObjects() const { return m_objects; }
  const ktArrayMap<kToken, kGuiSlide*>& getSlides() const { return m_slides; }

  void registerEventListener(const kToken& event, kiGuiEventListener* listener);
  const ktArray<kiGuiEventListener*>* getEventListeners(const kToken& event) const;
  // A path without extension; names a wave bank ("XWB") and a sound bank ("XSB").
  void addAudioBank(const kTokenPath& path);
  const ktArray<kTokenPath>& getAudioBanks() const { return m_audioBanks; }
  const ktArray<kSoundHandle>& getSounds() const { return m_sounds; }
  kStreamHandle getMusicStream() const { return m_musicStream; }
  kStreamHandle getAmbientStream() const { return m_ambientStream; }

  void populateAssets();
  bool isPopulated() const;
  // Puts every slide in its initial state and switches the start slide on.
  void activate();
  void tick(float dt);
  void depopulateAssets();

  // kiGuiActionRegistry.
  void registerAction(const kToken& target, const kGuiActionDef& definition, kiGuiActionPuppet* puppet) override;
  void unregisterActions(const kToken& target) override;
  void performAction(const kToken& source, const kGuiAction& action, const kGuiNamedArgs& arguments,
                     bool defer) override;
  // Appends the names target stands for, seen from source; nothing when source is not an
  // object of this presentation.
  void resolveTargets(const kToken& source, const kToken& target, ktArray<kToken>& out) const;
  void performTargetedAction(const kToken& target, const kGuiAction& action, const kGuiNamedArgs& arguments);
  // Performs queued actions first in first out until none is left, including those that
  // performing them queues.
  void performDeferredActions();
  u32 getDeferredActionCount() const { return static_cast<u32>(m_deferred.getCount()); }
  kiGuiActionPuppet* findPuppet(const kToken& target) const;
  const kGuiActionDef* findDefinition(const kToken& target, const kToken& action) const;

  // kiGuiRenderQueue.
  void queueCamera(kiGuiCamera& camera) override;
  void queueLayer(kiGuiLayer& layer) override;
  void queueLight(kiGuiLight& light) override;
  void queueRenderable(kiGuiRenderable& renderable) override;

  // kiGuiPickQueue.
  void queueCamera(const kToken& root, kiGuiPickCamera& camera) override;
  void queuePickable(const kToken& root, kiGuiPickable& pickable) override;

 private:
  struct tDeferredAction {
    kToken source;
    kGuiAction action;
    kGuiNamedArgs arguments;
  };
  typedef ktArrayMap<kToken, kGuiActionDef> tDefinitions;

  // Enters the new object under its name, or keeps it apart when the name is taken.
  template <class T>
  T* adopt(T* object);
  // Replaces reference values: "{parameter}" by the perform argument (removed when there
  // is none), "[object]property" by the property's text (removed when the object is not
  // here or the reference has no "]").
  void resolveReferences(kGuiNamedArgs& args, const kGuiNamedArgs& perform) const;
  kABCHeap& heap() const;

  kToken m_name;
  ktArrayMap<kToken, kGuiSlide*> m_slides;
  float m_nextSlideOrder = 0.0f;
  kToken m_firstSlideName;
  kGuiContext m_context;
  ktArrayMap<kToken, kGuiObject*> m_objects;
  // Objects created under a name an earlier object kept: owned, destroyed last.
  ktArray<kGuiObject*> m_displaced;
  ktArray<kAnimatedData*> m_animatedData;
  ktArray<kGuiTextData*> m_textData;
  kGuiCamera* m_pDefaultCamera = nullptr;
  kGuiLayer* m_pDefaultLayer = nullptr;
  kGuiLight* m_pDefaultLight = nullptr;
  ktArrayMap<kToken, ktArray<kiGuiEventListener*>> m_listeners;
  ktArrayMap<kToken, kiGuiActionPuppet*> m_puppets;
  ktArrayMap<kToken, tDefinitions> m_definitions;
  ktArray<tDeferredAction> m_deferred;
  kiGuiCamera* m_pCurrentCamera = nullptr;
  ktArray<kiGuiLayer*> m_queuedLayers;
  ktArrayMap<kToken, ktArray<kiGuiLight*>> m_lightsByLayer;
  ktArrayMap<kToken, ktArray<kiGuiRenderable*>> m_renderablesByLayer;
  ktArrayMap<kToken, ktArray<kiGuiPickCamera*>> m_pickCameras;
  ktArrayMap<kToken, ktArray<kiGuiPickable*>> m_pickables;
  ktArray<kSoundHandle> m_sounds;
  ktArray<kTokenPath> m_audioBanks;
  kStreamHandle m_musicStream = -1;
  kStreamHandle m_ambientStream = -1;
  bool m_active = false;
};
