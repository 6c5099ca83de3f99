#include "engine/core/GuiSystem/kGuiPresentation.h"

#include <cmath>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kIntersector.h"
#include "engine/core/Math/kOrthoBasis3.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/kAlgorithm.h"
#include "platform/os/os.h"

namespace {

// Shared by every presentation and every kind; never reset.
u32 s_guiNameCounter = 0;

}  // namespace

kGuiPresentation::kGuiPresentation(const kToken& name, const kCameraParams& camera, const kLightDesc& light)
    : m_name(name), m_context(*this, *this) {
  m_pDefaultCamera = createCamera(camera, kGuiAction::cTargetDefaultCamera);
  m_pDefaultLayer = createLayer(kGuiAction::cTargetDefaultLayer);
  m_pDefaultLight = createLight(light, kGuiAction::cTargetDefaultLight);
  registerAction(m_name, kGuiActions::cDefinitionFireEvent, this);
  registerAction(m_name, kGuiActions::cDefinitionActivateSlide, this);
  registerAction(m_name, kGuiActions::cDefinitionDeactivateSlide, this);
  registerAction(m_name, kGuiActions::cDefinitionPlayMusic, this);
  registerAction(m_name, kGuiActions::cDefinitionPlaySoundEffect, this);
}

kGuiPresentation::~kGuiPresentation() {
  for (tDeferredAction* record : m_deferred) delete record;
  m_deferred.clear();
  // Each object unregisters its actions from the registry while it goes.
  for (s32 i = 0; i < m_objects.getCount(); ++i) delete m_objects[i].data();
  m_objects.clear();
  for (kGuiObject* object : m_displaced) delete object;
  m_displaced.clear();
  m_slides.clear();
  for (kAnimatedData* data : m_animatedData) delete data;
  for (kGuiTextData* data : m_textData) delete data;
}

kABCHeap& kGuiPresentation::heap() const { return kMemorySystem::whatHeap(this); }

kToken kGuiPresentation::validateObjectName(const kToken& name, const char* kind) {
  if (!name.isEmpty()) return name;
  char number[16];
  kSystem::snprintf(number, sizeof(number), "%u", static_cast<unsigned>(s_guiNameCounter++));
  return kToken(kind) + number;
}

template <class T>
T* kGuiPresentation::adopt(T* object) {
  if (object == nullptr) return nullptr;
  const kToken& name = object->getName();
  // Two objects under one name would share one entry of the registry, so that destroying
  // either took the actions of both; the first keeps the name and its actions.
  const bool taken = m_objects.exists(name);
  if (taken || m_objects.insert(name, object) == nullptr) {
    if (m_displaced.add(object) == nullptr) {
      delete object;
      return nullptr;
    }
#ifndef NDEBUG
    if (taken) OSReport("GUI: presentation %s already has an object named %s\n", m_name.str(), name.str());
#endif
  }
  return object;
}

kGuiCamera* kGuiPresentation::createCamera(const kCameraParams& params, const kToken& name) {
  return adopt(new (heap()) kGuiCamera(validateObjectName(name, "camera"), m_context, params));
}

kGuiGroup* kGuiPresentation::createGroup(const kToken& name) {
  return adopt(new (heap()) kGuiGroup(validateObjectName(name, "group"), m_context));
}

kGuiInputButton* kGuiPresentation::createInputButton(const kToken& name) {
  return adopt(new (heap()) kGuiInputButton(validateObjectName(name, "inputButton"), m_context));
}

kGuiLayer* kGuiPresentation::createLayer(const kToken& name) {
  return adopt(new (heap()) kGuiLayer(validateObjectName(name, "layer"), m_context));
}

kGuiLayout* kGuiPresentation::createLayout(kGuiLayout::keOrientation orientation, const kToken& name) {
  return adopt(new (heap()) kGuiLayout(validateObjectName(name, "layout"), m_context, orientation));
}

kGuiLight* kGuiPresentation::createLight(const kLightDesc& desc, const kToken& name) {
  return adopt(new (heap()) kGuiLight(validateObjectName(name, "light"), m_context, desc));
}

kGuiModel* kGuiPresentation::createModel(const kAnimationTemplate& animationTemplate, const kToken& name) {
  kAnimatedData* data = createModelData(animationTemplate);
  if (data == nullptr) return nullptr;
  return adopt(new (heap()) kGuiModel(validateObjectName(name, "model"), m_context, *data));
}

kGuiPickable* kGuiPresentation::createPickable(const kToken& name) {
  return adopt(new (heap()) kGuiPickable(validateObjectName(name, "pickable"), m_context));
}

kGuiSlide* kGuiPresentation::createSlide(bool modal, const kToken& name) {
  kGuiSlide* slide = adopt(new (heap()) kGuiSlide(validateObjectName(name, "slide"), m_context));
  if (slide == nullptr) return nullptr;
  slide->setFloatProperty(kGuiProperties::renderOrder(), m_nextSlideOrder, 0);
  m_nextSlideOrder += 1.0f;
  slide->setBooleanProperty(kGuiProperties::modal(), modal, 0);
  if (m_firstSlideName.isEmpty()) m_firstSlideName = slide->getName();
  // Only the slide that holds the name in the object table is driven by the presentation.
  if (findObject(slide->getName()) == slide) m_slides.insert(slide->getName(), slide);
  return slide;
}

kGuiSlider* kGuiPresentation::createSlider(float minimum, float maximum, float delta,
                                           kGuiSlider::keOrientation orientation, const kToken& name) {
  return adopt(
      new (heap()) kGuiSlider(validateObjectName(name, "slider"), m_context, minimum, maximum, delta, orientation));
}

kGuiText* kGuiPresentation::createText(const kTokenPath& texture, const kTokenPath& fontTemplate, const kToken& name) {
  kGuiTextData* font = createTextData(texture, fontTemplate);
  if (font == nullptr) return nullptr;
  return adopt(new (heap()) kGuiText(validateObjectName(name, "text"), m_context, *font));
}

kAnimatedData* kGuiPresentation::createModelData(const kAnimationTemplate& animationTemplate) {
  for (kAnimatedData* data : m_animatedData)
    if (data->getTemplate() == animationTemplate) return data;
  kAnimatedData* data = new (heap()) kAnimatedData(animationTemplate);
  if (data != nullptr && m_animatedData.add(data) == nullptr) {
    delete data;
    data = nullptr;
  }
  return data;
}

kGuiTextData* kGuiPresentation::createTextData(const kTokenPath& texture, const kTokenPath& fontTemplate) {
  for (kGuiTextData* data : m_textData)
    if (data->getTexturePath() == texture && data->getTemplatePath() == fontTemplate) return data;
  kGuiTextData* data = new (heap()) kGuiTextData(texture, fontTemplate);
  if (data != nullptr && m_textData.add(data) == nullptr) {
    delete data;
    data = nullptr;
  }
  return data;
}

kGuiObject* kGuiPresentation::findObject(const kToken& name) const {
  const auto* entry = m_objects.find(name);
  return entry != m_objects.end() ? entry->data() : nullptr;
}

kGuiSlide* kGuiPresentation::findSlide(const kToken& name) const {
  const auto* entry = m_slides.find(name);
  return entry != m_slides.end() ? entry->data() : nullptr;
}

void kGuiPresentation::registerEventListener(const kToken& event, kiGuiEventListener* listener) {
  if (listener == nullptr) return;
  auto* entry = m_listeners.insert(event, ktArray<kiGuiEventListener*>());
  if (entry == nullptr) return;
  ktArray<kiGuiEventListener*>& list = entry->data();
  if (list.find(listener) == list.end()) list.add(listener);
}

const ktArray<kiGuiEventListener*>* kGuiPresentation::getEventListeners(const kToken& event) const {
  const auto* entry = m_listeners.find(event);
  return entry != m_listeners.end() ? &entry->data() : nullptr;
}

void kGuiPresentation::addAudioBank(const kTokenPath& path) {
  if (m_audioBanks.find(path) == m_audioBanks.end()) m_audioBanks.add(path);
}

namespace {

kTokenPath kGuiBankPath(const kTokenPath& path, const char* extension) {
  kTokenPath bank(path);
  bank.setExtension(extension);
  return bank;
}

}  // namespace

void kGuiPresentation::populateAssets() {
  for (s32 i = 0; i < m_slides.getCount(); ++i) m_slides[i].data()->populateAssets();
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return;
  for (const kTokenPath& path : m_audioBanks) {
    sound->loadWaveBank(kGuiBankPath(path, "XWB"));
    sound->loadSoundBank(kGuiBankPath(path, "XSB"));
  }
}

bool kGuiPresentation::isPopulated() const {
  if (m_active) return true;
  bool populated = true;
  for (s32 i = 0; i < m_slides.getCount(); ++i) populated = m_slides[i].data()->isPopulated() && populated;
  return populated;
}

void kGuiPresentation::activate() {
  m_active = true;
  for (s32 i = 0; i < m_slides.getCount(); ++i) m_slides[i].data()->changeToInitialState();
  if (kGuiSlide* slide = findSlide(m_firstSlideName)) {
    slide->setEnabled(true);
    slide->setEventEnabled(true);
    slide->setVisible(true);
  }
}

void kGuiPresentation::tick(float dt) {
  if (m_active) {
    for (s32 i = 0; i < m_slides.getCount(); ++i) m_slides[i].data()->tick(dt);
    m_pDefaultCamera->tick(dt);
    m_pDefaultLayer->tick(dt);
    m_pDefaultLight->tick(dt);
    for (s32 i = 0; i < m_slides.getCount(); ++i) m_slides[i].data()->layout(kVectorF3(0.0f, 0.0f, 0.0f));
  }
  const kSoundSystem* sound = kSoundSystem::get();
  for (s32 i = m_sounds.getCount() - 1; i >= 0; --i)
    if (sound == nullptr || sound->getSoundState(m_sounds[i]) == eSoundStopped) m_sounds.removeAt(i);
}

void kGuiPresentation::depopulateAssets() {
  m_active = false;
  for (s32 i = 0; i < m_slides.getCount(); ++i) m_slides[i].data()->depopulateAssets();
  kSoundSystem* sound = kSoundSystem::get();
  if (sound != nullptr) {
    for (kSoundHandle handle : m_sounds) sound->stopSound(handle);
    for (s32 i = m_audioBanks.getCount() - 1; i >= 0; --i) {
      sound->unloadWaveBank(kGuiBankPath(m_audioBanks[i], "XWB"));
      sound->unloadSoundBank(kGuiBankPath(m_audioBanks[i], "XSB"));
    }
    if (m_musicStream != -1) sound->stopStream(m_musicStream);
    if (m_ambientStream != -1) sound->stopStream(m_ambientStream);
  }
  m_sounds.clear();
  m_audioBanks.clear();
  m_musicStream = -1;
  m_ambientStream = -1;
}

void kGuiPresentation::registerAction(const kToken& target, const kGuiActionDef& definition,
                                      kiGuiActionPuppet* puppet) {
  m_puppets.insert(target, puppet);
  auto* entry = m_definitions.insert(target, tDefinitions());
  if (entry != nullptr) entry->data().replace(definition.getName(), definition);
}

void kGuiPresentation::unregisterActions(const kToken& target) {
  auto* puppet = m_puppets.find(target);
  if (puppet != m_puppets.end()) m_puppets.remove(puppet);
  auto* definitions = m_definitions.find(target);
  if (definitions != m_definitions.end()) m_definitions.remove(definitions);
}

kiGuiActionPuppet* kGuiPresentation::findPuppet(const kToken& target) const {
  const auto* entry = m_puppets.find(target);
  return entry != m_puppets.end() ? entry->data() : nullptr;
}

const kGuiActionDef* kGuiPresentation::findDefinition(const kToken& target, const kToken& action) const {
  const auto* entry = m_definitions.find(target);
  if (entry == m_definitions.end()) return nullptr;
  const auto* definition = entry->data().find(action);
  return definition != entry->data().end() ? &definition->data() : nullptr;
}

void kGuiPresentation::performAction(const kToken& source, const kGuiAction& action, const kGuiNamedArgs& arguments,
                                     bool defer) {
  if (defer) {
    // Records are held by pointer so that queuing and draining copy the arguments once.
    tDeferredAction* record = new (heap()) tDeferredAction{source, action, arguments};
    if (record != nullptr && m_deferred.add(record) == nullptr) delete record;
    return;
  }
  const kToken& target = action.getTarget();
  const bool keyword = target == kGuiAction::cTargetSelf || target == kGuiAction::cTargetSlide ||
                       target == kGuiAction::cTargetPresentation || target == kGuiAction::cTargetParent ||
                       target == kGuiAction::cTargetChildren;
  if (!keyword) {
    // A plain name resolves to itself alone: no list to build.
    if (findObject(source) != nullptr) performTargetedAction(target, action, arguments);
    return;
  }
  ktArray<kToken> targets;
  resolveTargets(source, target, targets);
  for (const kToken& name : targets) performTargetedAction(name, action, arguments);
}

void kGuiPresentation::resolveTargets(const kToken& source, const kToken& target, ktArray<kToken>& out) const {
  const kGuiObject* object = findObject(source);
  if (object == nullptr) return;
  if (target == kGuiAction::cTargetSelf) {
    out.add(source);
  } else if (target == kGuiAction::cTargetSlide) {
    out.add(object->getRootName());
  } else if (target == kGuiAction::cTargetPresentation) {
    out.add(m_name);
  } else if (target == kGuiAction::cTargetParent) {
    out.add(object->getParent() != nullptr ? object->getParent()->getName() : kToken::EMPTY);
  } else if (target == kGuiAction::cTargetChildren) {
    const u32 count = object->getChildCount();
    for (u32 i = 0; i < count; ++i)
      if (const kGuiObject* child = object->getChildAt(i)) out.add(child->getName());
  } else {
    out.add(target);
  }
}

void kGuiPresentation::resolveReferences(kGuiNamedArgs& args, const kGuiNamedArgs& perform) const {
  kString value;
  for (u32 i = 0; i < args.getArgumentCount(); ++i) {
    const kToken name = args.getArgumentAtIndex(i, value);
    if (value.isEmpty()) continue;
    if (value[0] == '{') {
      value.clean("{}");
      const kString* given = perform.findText(kToken(value));
      if (given != nullptr) {
        args.setText(name, *given);
      } else {
        args.removeArgument(name);
        --i;
      }
    } else if (value[0] == '[') {
      const s32 close = value.find(1, ']');
      const kGuiObject* object = close > 0 ? findObject(kToken(value.substr(1, close - 1))) : nullptr;
      if (object != nullptr) {
        args.setText(name, object->getProperty(kToken(value.substr(close + 1)), 0));
      } else {
        args.removeArgument(name);
        --i;
      }
    }
  }
}

void kGuiPresentation::performTargetedAction(const kToken& target, const kGuiAction& action,
                                             const kGuiNamedArgs& arguments) {
  kiGuiActionPuppet* puppet = findPuppet(target);
  if (puppet == nullptr) return;
  const kGuiActionDef* definition = findDefinition(target, action.getName());
  if (definition == nullptr) return;
  kGuiAction resolved(action.getName(), action.getTarget(), action.getArguments());
  resolveReferences(resolved.getArguments(), arguments);
  if (!resolved.validateAction(*definition)) return;
  const kGuiActionDef::tMemberCallback callback = definition->getMemberCallback();
  if (callback != nullptr) (puppet->*callback)(resolved.getArguments());
}

void kGuiPresentation::performDeferredActions() {
  // Performing a record may queue more (and drain them in turn): take each record out
  // before performing it and look at the queue afresh every time.
  while (m_deferred.getCount() > 0) {
    tDeferredAction* record = m_deferred[0];
    m_deferred.removeAt(0);
    performAction(record->source, record->action, record->arguments, false);
    delete record;
  }
}

void kGuiPresentation::queueCamera(kiGuiCamera& camera) { m_pCurrentCamera = &camera; }

void kGuiPresentation::queueLayer(kiGuiLayer& layer) { m_queuedLayers.add(&layer); }

void kGuiPresentation::queueLight(kiGuiLight& light) {
  const ktArray<kToken>& layers = light.getLayers();
  if (layers.getCount() == 0) {
    m_lightsByLayer.get(kGuiAction::cTargetDefaultLayer).add(&light);
    return;
  }
  for (const kToken& layer : layers) m_lightsByLayer.get(layer).add(&light);
}

void kGuiPresentation::queueRenderable(kiGuiRenderable& renderable) {
  m_renderablesByLayer.get(renderable.getLayerName()).add(&renderable);
}

void kGuiPresentation::queueCamera(const kToken& root, kiGuiPickCamera& camera) {
  m_pickCameras.replace(root, &camera);
}

void kGuiPresentation::queuePickable(const kToken& root, kiGuiPickable& pickable) {
  m_pickables.get(root).add(&pickable);
}

void kGuiPresentation::queueFocusCandidate(kGuiInputObject& object) { m_focusCandidates.add(&object); }

bool kGuiPresentation::isFocusCandidate(const kGuiInputObject& object, u32 channel, const tFocusQueue& queue) const {
  if (!object.isEnabled() || !object.isFocusable(channel)) return false;
  for (const kGuiObject* o = &object; o != nullptr; o = o->getParent())
    if (!o->isVisible()) return false;
  for (const kGuiInputObject* other : queue.objects)
    for (const kGuiObject* above = other->getParent(); above != nullptr; above = above->getParent())
      if (above == &object) return false;
  return true;
}

bool kGuiPresentation::focusScreenPoint(const kGuiInputObject& object, const tFocusQueue& queue, float& x,
                                        float& y) const {
  const auto* own = queue.cameras.find(object.getRootName());
  if (own == queue.cameras.end()) own = queue.cameras.find(kGuiAction::cTargetDefaultCamera);
  if (own == queue.cameras.end()) return false;
  const kCameraParams& params = own->data()->getParams();
  kVectorF3 screen;
  if (!params.worldToScreen(object.getWorldTransform().getTranslate(), screen)) return false;
  x = screen.x * params.getAspectRatio();
  y = screen.y;
  return true;
}

kGuiInputObject* kGuiPresentation::findFocusNeighbour(const kGuiInputObject& from, u32 direction, u32 channel) {
  // Left, right, up and down on the screen, whose y grows upwards.
  static constexpr float cWays[4][2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
  // Closer than this along the way counts as level with the control moved from.
  static constexpr float cLevel = 0.01f;
  if (m_pFocusQueue == nullptr || direction >= 4) return nullptr;
  const tFocusQueue& queue = *m_pFocusQueue;
  float fromX = 0.0f, fromY = 0.0f;
  if (!focusScreenPoint(from, queue, fromX, fromY)) return nullptr;
  const float wayX = cWays[direction][0];
  const float wayY = cWays[direction][1];
  kGuiInputObject* best = nullptr;
  float bestCost = 0.0f;
  for (kGuiInputObject* object : queue.objects) {
    if (object == &from || !isFocusCandidate(*object, channel, queue)) continue;
    float x = 0.0f, y = 0.0f;
    if (!focusScreenPoint(*object, queue, x, y)) continue;
    const float along = (x - fromX) * wayX + (y - fromY) * wayY;
    const float across = std::fabs((x - fromX) * wayY - (y - fromY) * wayX);
    // Only what lies that way: a control far off to the side (the next row of a panel seen in
    // perspective, say) is not reached by a step along the row.
    if (along < cLevel || across > 2.0f * along) continue;
    const float cost = along + 2.0f * across;
    if (best == nullptr || cost < bestCost) {
      best = object;
      bestCost = cost;
    }
  }
  return best;
}

void kGuiPresentation::focusWhenNoneHas(const kGuiEvent& event, const tFocusQueue& queue) {
  // Rows closer than this on the screen read as one.
  static constexpr float cRow = 0.05f;
  const kGuiNamedArgs& args = event.getEventArguments();
  s32 channelValue = 0;
  if (!args.retrieveArgumentValue(kGuiParams::channel(), channelValue)) channelValue = 0;
  if (channelValue < 0 || channelValue >= kGuiObject::cChannelCount) return;
  const u32 channel = static_cast<u32>(channelValue);
  kGuiInputObject* chosen = nullptr;
  float chosenX = 0.0f, chosenY = 0.0f;
  for (kGuiInputObject* object : queue.objects) {
    if (!isFocusCandidate(*object, channel, queue)) continue;
    if (object->isFocused(channel)) return;
    float x = 0.0f, y = 0.0f;
    if (!focusScreenPoint(*object, queue, x, y)) continue;
    bool better = chosen == nullptr;
    if (!better && object->getFocusOrder() != chosen->getFocusOrder()) {
      better = object->getFocusOrder() > chosen->getFocusOrder();
    } else if (!better) {
      better = y > chosenY + cRow || (y > chosenY - cRow && x < chosenX);
    }
    if (better) {
      chosen = object;
      chosenX = x;
      chosenY = y;
    }
  }
  if (chosen == nullptr) return;
  // Focus is one: a control that cannot take moves gives up the focus it held.
  for (kGuiInputObject* object : queue.objects)
    if (object != chosen && object->isFocused(channel)) object->dropFocus(channel, args);
  chosen->takeFocus(channel, args);
}

u32 kGuiPresentation::getQueuedPickableCount() const {
  u32 count = 0;
  for (const auto& entry : m_pickables) count += static_cast<u32>(entry.data().getCount());
  return count;
}

bool kGuiPresentation::sortSlide(kGuiSlide*& first, kGuiSlide*& second) {
  return first->getRenderOrder() < second->getRenderOrder();
}

bool kGuiPresentation::sortLayer(kiGuiLayer*& first, kiGuiLayer*& second) {
  return first->getRenderOrder() < second->getRenderOrder();
}

void kGuiPresentation::render() {
  if (!m_active) return;
  m_renderSlides.setCount(0);
  m_renderModalSlides.setCount(0);
  for (s32 i = 0; i < m_slides.getCount(); ++i) {
    kGuiSlide* slide = m_slides[i].data();
    (slide->isModal() ? m_renderModalSlides : m_renderSlides).add(slide);
  }
  kAlgorithm::bubbleSort(m_renderSlides, sortSlide);
  kAlgorithm::bubbleSort(m_renderModalSlides, sortSlide);
  for (kGuiSlide* slide : m_renderSlides) renderSlide(*slide);
  for (kGuiSlide* slide : m_renderModalSlides) renderSlide(*slide);
}

void kGuiPresentation::clearRenderQueue() {
  m_pCurrentCamera = nullptr;
  m_queuedLayers.setCount(0);
  for (auto& entry : m_lightsByLayer) entry.data().setCount(0);
  for (auto& entry : m_renderablesByLayer) entry.data().setCount(0);
}

void kGuiPresentation::renderSlide(kGuiSlide& slide) {
  clearRenderQueue();
  m_pDefaultCamera->queue(*this);
  m_pDefaultLayer->queue(*this);
  m_pDefaultLight->queue(*this);
  slide.queue(*this);
  kAlgorithm::bubbleSort(m_queuedLayers, sortLayer);
  if (m_pCurrentCamera == nullptr) return;
  const kCameraParams params = m_pCurrentCamera->getParams();
  kFrustum frustum;
  params.getFrustum(frustum);
  for (s32 i = 0; i < m_queuedLayers.getCount(); ++i) {
    const kiGuiLayer* layer = m_queuedLayers[i];
    renderLayer(layer->getLayerName(), params, frustum, layer->getClearDepth());
  }
}

void kGuiPresentation::renderLayer(const kToken& name, const kCameraParams& params, const kFrustum& frustum,
                                   bool clearDepth) {
  const auto* renderables = m_renderablesByLayer.find(name);
  if (renderables == m_renderablesByLayer.end() || renderables->data().getCount() == 0) return;
  m_layerLights.setCount(0);
  const auto* lights = m_lightsByLayer.find(name);
  if (lights != m_lightsByLayer.end())
    for (kiGuiLight* light : lights->data()) m_layerLights.add(light);
  const ktArray<kiGuiRenderable*>& list = renderables->data();
  for (kiGuiRenderable* renderable : list) renderable->addLights(m_layerLights);
  // 2 clears the depth buffer before this layer; 4 clears colour and depth only when
  // nothing has been cleared yet in the frame.
  const u32 clearFlags = clearDepth ? 2u : 4u;
  const kRenderer renderer = kRenderer::get();
  kRenderer::s_inRender = true;
  if (renderer.isValid()) renderer.startRender(params, clearFlags, 0);
  for (kiGuiRenderable* renderable : list) renderable->render(frustum);
  if (renderer.isValid()) renderer.endRender();
  kRenderer::s_inRender = false;
  for (kiGuiRenderable* renderable : list) renderable->removeLights(m_layerLights);
}

void kGuiPresentation::fireEvent(const kGuiEvent& event) {
  if (!m_active) return;
  if (m_eventDepth >= cMaximumEventDepth) {
    // Events firing events without end: the deepest ones are dropped.
#ifndef NDEBUG
    OSReport("GUI: presentation %s drops event %s nested %u deep\n", m_name.str(), event.getName().str(),
             static_cast<unsigned>(m_eventDepth + 1));
#endif
    return;
  }
  ++m_eventDepth;
  m_pDefaultCamera->handleEvent(event);
  m_pDefaultLayer->handleEvent(event);
  m_pDefaultLight->handleEvent(event);
  for (s32 i = 0; i < m_slides.getCount(); ++i) m_slides[i].data()->handleEvent(event);
  if (event.getName() == kGuiMoveEvent::name()) {
    // Taken over before any action runs: an event an action fires queues afresh.
    tFocusQueue moves;
    moves.objects = m_focusCandidates;
    moves.cameras = m_pickCameras;
    m_focusCandidates.setCount(0);
    m_pickCameras.clear();
    tFocusQueue* outer = m_pFocusQueue;
    m_pFocusQueue = &moves;
    performDeferredActions();
    focusWhenNoneHas(event, moves);
    m_pFocusQueue = outer;
  } else {
    performDeferredActions();
  }
  processPicking(event);
  if (const ktArray<kiGuiEventListener*>* listeners = getEventListeners(event.getName())) {
    // A listener may register listeners: this event goes to those of now. A short list is
    // copied without allocating.
    constexpr s32 cFew = 8;
    kiGuiEventListener* few[cFew];
    ktArray<kiGuiEventListener*> many;
    kiGuiEventListener* const* copy = few;
    s32 count = listeners->getCount();
    if (count <= cFew) {
      for (s32 i = 0; i < count; ++i) few[i] = (*listeners)[i];
    } else {
      many = *listeners;
      copy = many.getRaw();
      count = many.getCount();
    }
    for (s32 i = 0; i < count; ++i) copy[i]->onEvent(event);
  }
  --m_eventDepth;
}

namespace {

// One queued pickable with the camera of its slide (null when neither the slide nor the
// default camera queued one) and the first object its pick object names (empty for none).
struct tGuiPickEntry {
  kiGuiPickable* pickable;
  kiGuiPickCamera* camera;
  kToken target;
};

// A float argument of the cursor event; -1 when absent or empty.
float kGuiPickReadScreen(const kGuiNamedArgs& args, const kToken& name) {
  float value = -1.0f;
  if (!args.retrieveArgumentValue(name, value)) value = -1.0f;
  return value;
}

}  // namespace

void kGuiPresentation::processPicking(const kGuiEvent& event) {
  const kGuiNamedArgs& args = event.getEventArguments();
  u32 channel = 0;
  if (!args.retrieveArgumentValue(kGuiParams::channel(), channel)) channel = 0;
  // What the host told of the pointer goes with this cursor event alone, picking or not.
  const bool onChannel = channel < static_cast<u32>(kGuiObject::cChannelCount);
  const u32 bit = onChannel ? 1u << channel : 0u;
  const bool told = (m_pointerToldMask & bit) != 0 && event.getName() == kGuiCursorEvent::name();
  const bool pointerMoved = told && (m_pointerMovedMask & bit) != 0;
  const bool pointerOff = told && (m_pointerOffMask & bit) != 0;
  if (told) m_pointerToldMask &= ~bit;
  if (m_pickables.getCount() == 0) {
    m_pickCameras.clear();
    return;
  }
  const float screenX = kGuiPickReadScreen(args, kGuiParams::screenX());
  const float screenY = kGuiPickReadScreen(args, kGuiParams::screenY());

  // Take the queue over first: the pick actions below may fire further events, whose
  // dispatch then queues into an empty queue of its own.
  ktArray<tGuiPickEntry> entries;
  ktArray<kToken> targets;
  const auto* fallback = m_pickCameras.find(kGuiAction::cTargetDefaultCamera);
  for (const auto& slide : m_pickables) {
    const auto* own = m_pickCameras.find(slide.key());
    kiGuiPickCamera* camera =
        own != m_pickCameras.end() ? own->data() : (fallback != m_pickCameras.end() ? fallback->data() : nullptr);
    for (kiGuiPickable* pickable : slide.data()) {
      targets.setCount(0);
      resolveTargets(pickable->getPickableName(), pickable->getPickObject(), targets);
      entries.add(tGuiPickEntry{pickable, camera, targets.getCount() > 0 ? targets[0] : kToken()});
    }
  }
  m_pickCameras.clear();
  m_pickables.clear();

  float bestDepth = 1.0f;
  const kiGuiPickable* best = nullptr;
  kToken bestTarget;
  const kiGuiPickCamera* rayCamera = nullptr;
  kVectorF3 start;
  kUnitVectorF3 direction;
  float length = 0.0f;
  for (const tGuiPickEntry& entry : entries) {
    if (entry.camera == nullptr || entry.target.isEmpty()) continue;
    const kCameraParams& params = entry.camera->getParams();
    if (entry.camera != rayCamera) {
      rayCamera = entry.camera;
      start = params.screenToWorld(kVectorF3(screenX, screenY, 0.0f));
      kVectorF3 toFar = params.screenToWorld(kVectorF3(screenX, screenY, 1.0f)) - start;
      length = toFar.normalizeLen();
      direction = kUnitVectorF3(toFar);
    }
    const kTransform& transform = entry.pickable->getPickTransform();
    const float scale = transform.getScale();
    const kVectorF3 half = entry.pickable->getPickExtents() * scale;
    kRaycastData hit;
    if (!kIntersector::RayBox(start, direction, length, transform.getTranslate(), half,
                              kOrthoBasis3(transform.getRotate()), hit))
      continue;
    const kVectorF3 point = start + static_cast<const kVectorF3&>(direction) * hit.getDistance();
    kVectorF3 screen;
    // Outside the camera's depth range: behind the near plane or past the far one.
    if (!params.worldToScreen(point, screen)) continue;
    if (screen.z <= bestDepth) {
      bestDepth = screen.z;
      best = entry.pickable;
      bestTarget = entry.target;
    }
  }

  // A pointer aimed off the screen picks nothing, wherever the cursor stands.
  if (pointerOff) best = nullptr;
  kToken lastPicked;
  if (onChannel) {
    lastPicked = m_lastPicked[channel];
    m_lastPicked[channel] = best != nullptr ? bestTarget : kToken();
  }
  // Focus follows the pointer where it moves, onto an object or onto none, so that focus is
  // one and a press there presses what is under it, or nothing. While it rests focus changes
  // only as the pick does: coming onto an object (a page opened under it, the cursor gliding
  // on), which takes focus from every other; leaving one for none, which gives up its own.
  const kToken nowPicked = best != nullptr ? bestTarget : kToken();
  const bool pickMoved = !(nowPicked == lastPicked);
  ktArrayMap<kToken, u8> notified;
  for (const tGuiPickEntry& entry : entries) {
    if (entry.target.isEmpty()) continue;
    const bool picked = best != nullptr && entry.target == bestTarget;
    const bool changed = pointerMoved || (pickMoved && (best != nullptr || entry.target == lastPicked));
    if (picked) {
      if (entry.pickable != best) continue;
    } else {
      if (notified.exists(entry.target)) continue;
      notified.insert(entry.target, 0);
    }
    performAction(entry.pickable->getPickableName(), kGuiPickObjectAction(entry.target, picked, channel, changed),
                  kGuiNamedArgs(), false);
  }
}

void kGuiPresentation::notePointer(u32 channel, bool moved, bool onScreen) {
  if (channel >= static_cast<u32>(kGuiObject::cChannelCount)) return;
  const u32 bit = 1u << channel;
  m_pointerToldMask |= bit;
  m_pointerMovedMask = moved ? (m_pointerMovedMask | bit) : (m_pointerMovedMask & ~bit);
  m_pointerOffMask = onScreen ? (m_pointerOffMask & ~bit) : (m_pointerOffMask | bit);
}

kGuiSlide* kGuiPresentation::findActionSlide(const kGuiNamedArgs& args, const char* action) const {
  const kString* name = args.findText(kGuiParams::slide());
  if (name == nullptr) return nullptr;
  kGuiSlide* slide = findSlide(kToken(*name));
#ifndef NDEBUG
  if (slide == nullptr) OSReport("GUI: presentation %s has no slide %s to %s\n", m_name.str(), name->str(), action);
#else
  (void)action;
#endif
  return slide;
}

void kGuiPresentation::actionActivateSlide(const kGuiNamedArgs& args) {
  if (kGuiSlide* slide = findActionSlide(args, "activate")) slide->onActivate(args);
}

void kGuiPresentation::actionDeactivateSlide(const kGuiNamedArgs& args) {
  if (kGuiSlide* slide = findActionSlide(args, "deactivate")) slide->onDeactivate(args);
}

void kGuiPresentation::actionFireEvent(const kGuiNamedArgs& args) {
  kToken name;
  if (!args.retrieveArgumentValue(kGuiParams::eventName(), name)) return;
  kGuiNamedArgs arguments(args);
  arguments.removeArgument(kGuiParams::eventName());
  fireEvent(kGuiEvent(name, arguments));
}

void kGuiPresentation::actionPlaySoundEffect(const kGuiNamedArgs& args) {
  kToken cue;
  if (!args.retrieveArgumentValue(kGuiParams::cueName(), cue)) return;
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return;
  if (cue.isEmpty()) {
    // Only the sounds this presentation started.
    for (kSoundHandle handle : m_sounds) sound->stopSound(handle);
    m_sounds.clear();
    return;
  }
  // An unknown cue's -1 is kept too; the next tick drops it as stopped.
  m_sounds.add(sound->playSound(cue));
}

void kGuiPresentation::actionPlayMusic(const kGuiNamedArgs& args) {
  const kString* streamName = args.findText(kGuiParams::streamName());
  bool loop = false;
  bool ambient = false;
  if (streamName == nullptr || !args.retrieveArgumentValue(kGuiParams::loop(), loop) ||
      !args.retrieveArgumentValue(kGuiParams::ambient(), ambient))
    return;
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return;
  const kTokenPath path(*streamName);
  kStreamHandle& slot = ambient ? m_ambientStream : m_musicStream;
  if (slot != -1) {
    sound->stopStream(slot);
    slot = -1;
  }
  // An empty name only stops the stream of its slot.
  if (path.isEmpty()) return;
  slot = sound->primeStream(path, loop, true, false);
  sound->startStream(slot);
}
