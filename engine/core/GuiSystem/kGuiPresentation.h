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
  // Draws the slides, non-modal before modal, each list by render order (equal orders in
  // name order); each slide layer by layer through the last camera its walk queued.
  void render();
  void depopulateAssets();

  // Offers the event to the default camera, layer and light, then to every slide in name
  // order, performs the actions their handlers queued, runs picking and tells the event's
  // listeners (a copy of the list, in registration order). Re-entrant: actions and
  // listeners may fire further events, up to cMaximumEventDepth dispatches deep.
  void fireEvent(const kGuiEvent& event);
  static constexpr u32 cMaximumEventDepth = 32;
  // Casts the event's pointer ("screenX", "screenY") through each slide's pick camera (or
  // the default camera's) against the boxes its pickables queued, and performs
  // "pickObject" once on every object a pickable stands for: "picked" true for the nearest
  // hit over all slides, false for the others, with "pickChanged" telling whether focus
  // follows: for every object when the pointer moved (as notePointer told) or the pick came
  // onto an object, for the last picked one alone when the pick left it for none; while the
  // pointer rests on the same object, focus the d-pad moved stays. Empties the pick queue.
  void processPicking(const kGuiEvent& event);
  // What the host knows of the pointer behind the next cursor event on the channel: whether
  // it moved since the last one, and whether it points at the screen at all (off it, the
  // pick finds nothing, whatever lies under the cursor). Untold, a cursor event counts as
  // on the screen and not moved. A channel past 31 is ignored.
  void notePointer(u32 channel, bool moved, bool onScreen);
  u32 getQueuedPickCameraCount() const { return static_cast<u32>(m_pickCameras.getCount()); }
  u32 getQueuedPickableCount() const;

  // The presentation's own actions.
  void actionActivateSlide(const kGuiNamedArgs& args) override;
  void actionDeactivateSlide(const kGuiNamedArgs& args) override;
  void actionFireEvent(const kGuiNamedArgs& args) override;
  void actionPlaySoundEffect(const kGuiNamedArgs& args) override;
  void actionPlayMusic(const kGuiNamedArgs& args) override;

  // Render order comparisons for the stable bubble sort.
  static bool sortSlide(kGuiSlide*& first, kGuiSlide*& second);
  static bool sortLayer(kiGuiLayer*& first, kiGuiLayer*& second);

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
  void queueFocusCandidate(kGuiInputObject& object) override;
  // Among the controls the move event reached, seen through their slides' cameras (the
  // default camera's where a slide has none queued), those within about 60 degrees of the
  // direction: the one it leads to soonest, a step across the way counting twice one along it.
  kGuiInputObject* findFocusNeighbour(const kGuiInputObject& from, u32 direction, u32 channel) override;

 private:
  // What a move event's dispatch queued, taken over for the actions it runs.
  struct tFocusQueue {
    ktArray<kGuiInputObject*> objects;
    ktArrayMap<kToken, kiGuiPickCamera*> cameras;
  };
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
  // Empties the render queue but keeps its storage, so a steady frame allocates nothing.
  void clearRenderQueue();
  void renderSlide(kGuiSlide& slide);
  // A control a move can give focus to: enabled, focusable on the channel, shown with all its
  // parents, and holding no other queued control (a toggle is reached through its entries).
  bool isFocusCandidate(const kGuiInputObject& object, u32 channel, const tFocusQueue& queue) const;
  // The object's place on the screen, x scaled by the aspect ratio so both axes measure
  // alike; false when it has no camera or is outside the camera's depth range.
  bool focusScreenPoint(const kGuiInputObject& object, const tFocusQueue& queue, float& x, float& y) const;
  // A move that no control had focus to answer gives focus to the control that held it last,
  // or, when none of them ever had it, to the first in reading order.
  void focusWhenNoneHas(const kGuiEvent& event, const tFocusQueue& queue);
  void renderLayer(const kToken& name, const kCameraParams& params, const kFrustum& frustum, bool clearDepth);
  // The slide of the name for "activateSlide" and "deactivateSlide"; null (with a debug
  // report) when the argument is missing or names no slide of this presentation.
  kGuiSlide* findActionSlide(const kGuiNamedArgs& args, const char* action) const;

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
  ktArray<tDeferredAction*> m_deferred;
  kiGuiCamera* m_pCurrentCamera = nullptr;
  ktArray<kiGuiLayer*> m_queuedLayers;
  ktArrayMap<kToken, ktArray<kiGuiLight*>> m_lightsByLayer;
  ktArrayMap<kToken, ktArray<kiGuiRenderable*>> m_renderablesByLayer;
  // Slide lists of render and the lights of the layer being drawn: kept between frames.
  ktArray<kGuiSlide*> m_renderSlides;
  ktArray<kGuiSlide*> m_renderModalSlides;
  ktArray<kiGuiLight*> m_layerLights;
  // One camera per root name: a later one replaces an earlier one.
  ktArrayMap<kToken, kiGuiPickCamera*> m_pickCameras;
  ktArrayMap<kToken, ktArray<kiGuiPickable*>> m_pickables;
  // The input objects the move event being dispatched reached, and the queue of the move
  // whose actions run (null outside one).
  ktArray<kGuiInputObject*> m_focusCandidates;
  tFocusQueue* m_pFocusQueue = nullptr;
  // Per channel, the object the last cursor event picked (empty for none).
  kToken m_lastPicked[kGuiObject::cChannelCount];
  // Per channel bit, what notePointer told for the next cursor event: told at all, moved,
  // off the screen.
  u32 m_pointerToldMask = 0;
  u32 m_pointerMovedMask = 0;
  u32 m_pointerOffMask = 0;
  // Dispatches under way, the outermost included.
  u32 m_eventDepth = 0;
  ktArray<kSoundHandle> m_sounds;
  ktArray<kTokenPath> m_audioBanks;
  kStreamHandle m_musicStream = -1;
  kStreamHandle m_ambientStream = -1;
  bool m_active = false;
};
