#include "game/Previewer/aPreviewerState.h"

#include <cstring>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometrySetup.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"

const kFrameworkTypeInfo aPreviewerState::s_typeinfo = {"aPreviewerState", &aXmlGameState::s_typeinfo};
const kToken aPreviewerState::CONTROLLER_MENU_UP_STICK("MENU_UP_STICK");
const kToken aPreviewerState::CONTROLLER_MENU_UP_DPAD("MENU_UP_DPAD");
const kToken aPreviewerState::CONTROLLER_MENU_DOWN_STICK("MENU_DOWN_STICK");
const kToken aPreviewerState::CONTROLLER_MENU_DOWN_DPAD("MENU_DOWN_DPAD");
const kToken aPreviewerState::ACCEPT_BUTTON("MENUSKIP");
const kToken aPreviewerState::RETURN_BUTTON("MENUBACK");

K_IMPLEMENT_REGISTER_FACTORY(aPreviewerState)

namespace {
// Instances the previewer places carry this property as well.
constexpr u32 kPreviewInstanceProperty = 0x1000;
constexpr float kGroundHalfSide = 80.0f;
constexpr keLightType kPreviewLightType = eLightSpot;

// One step of a held direction: at the trigger, at the delay, then every period after it.
bool heldStep(bool triggered, bool active, bool released, u32& counter) {
  bool step = triggered;
  if (active) {
    ++counter;
    if (counter == aPreviewerState::REPEAT_DELAY ||
        (counter > aPreviewerState::REPEAT_DELAY && counter % aPreviewerState::REPEAT_PERIOD == 0))
      step = true;
  }
  if (released) counter = 0;
  return step;
}

// Moves a list's selection and keeps it inside the window of LINE_COUNT rows; true when it
// moved.
bool moveSelection(bool down, bool up, s32 count, s32& selection, s32& firstRow) {
  const s32 before = selection;
  if (down) ++selection;
  if (up) --selection;
  if (selection > count - 1) selection = count - 1;
  if (selection < 0) selection = 0;
  if (selection == before) return false;
  if (selection > firstRow + (aPreviewerState::LINE_COUNT - 1)) firstRow = selection - (aPreviewerState::LINE_COUNT - 1);
  if (selection < firstRow) firstRow = selection;
  return true;
}
}  // namespace

aPreviewerState::aPreviewerState() {
  if (kConsoleSystem* console = kConsoleSystem::get()) console->registerConsoleReceiver(this);
}

aPreviewerState::~aPreviewerState() {
  if (kConsoleSystem* console = kConsoleSystem::get()) console->unregisterConsoleReceiver(this);
  releaseActorInstance();
  destroyTexts();
  // Its elements and instances go with it; nothing else draws on the preview world.
  if (m_pWorld != nullptr) {
    if (kWorldSystem* worlds = kWorldSystem::get()) worlds->releaseWorld(*m_pWorld);
    m_pWorld = nullptr;
  }
}

u32& aPreviewerState::heldDownFrames() {
  static u32 s_frames = 0;
  return s_frames;
}

u32& aPreviewerState::heldUpFrames() {
  static u32 s_frames = 0;
  return s_frames;
}

kAnimationParams aPreviewerState::previewAnimationParams() {
  kAnimationParams params;
  params.m_playSpeed = 1.0f;
  params.m_blendMode = kAnimationParams::BLEND_NONE;
  params.m_blendType = kAnimationParams::BLEND_LINEAR;
  params.m_blendTime = 0.1f;
  params.m_blendControl = 0.0f;
  params.m_loop = true;
  params.m_held = false;
  params.m_clockSynchronised = false;
  return params;
}

bool aPreviewerState::initialise(const kXmlElement& entry) {
  if (!aXmlGameState::initialise(entry)) return false;
  if (!createMenu() || !createActors() || !createWorld()) return false;
  m_mode = MODE_ACTOR_LIST;
  updateMenu();
  return true;
}

bool aPreviewerState::createMenu() {
  const kRenderer renderer = kRenderer::get();
  m_titleText = renderer.createDebugText();
  if (!m_titleText.isValid()) return false;
  m_titleText->setVisible(true);
  m_titleText->setPixelPosition(40, 150);
  m_titleText->m_colour = kColour::GREEN;
  for (s32 i = 0; i < LINE_COUNT; ++i) {
    const kDebugText line = renderer.createDebugText();
    if (!line.isValid() || m_lineTexts.add(line) == nullptr) {
      renderer.destroyDebugText(line);
      return false;
    }
    line->setVisible(true);
    line->setPixelPosition(50, 170 + 14 * i);
  }
  return true;
}

bool aPreviewerState::createActors() {
  kDDFSystem* ddf = kDDFSystem::get();
  // A synchronous load completes when it is next asked about.
  if (ddf == nullptr || !ddf->loadPak(true) || !ddf->isPakLoaded()) return false;
  static const kToken kActorFileItem("actorFileName");
  static const kToken kHoverHeightItem("hoverHeight");
  ktArray<kToken> names;
  ddf->getDDFNameList(names);
  for (const kToken& name : names) {
    kString errors;
    kDDFRecord* record = ddf->loadDDFRecord(name, errors, false);
    if (record == nullptr) continue;
    const kDDFVariant* file = record->getVariant(kActorFileItem);
    if (file != nullptr && !record->isItemUnspecified(kActorFileItem) && file->isType<kToken>() &&
        !file->get<kToken>().isEmpty()) {
      aActor actor;
      actor.name = kString(name.str());
      actor.actorFile = kTokenPath(file->get<kToken>());
      const kDDFVariant* hover = record->getVariant(kHoverHeightItem);
      if (hover != nullptr && !record->isItemUnspecified(kHoverHeightItem) && hover->isType<float>())
        actor.hoverHeight = hover->get<float>();
      m_actors.add(actor);
    }
    ddf->releaseDDFRecord(*record);
  }
  // A stable bubble sort, so equal names keep the pack's order.
  for (s32 end = m_actors.getCount() - 1; end > 0; --end)
    for (s32 i = 0; i < end; ++i)
      if (m_actors[i + 1].name < m_actors[i].name) {
        const aActor swap = m_actors[i];
        m_actors[i] = m_actors[i + 1];
        m_actors[i + 1] = swap;
      }
  return true;
}

bool aPreviewerState::createWorld() {
  kWorldSystem* worlds = kWorldSystem::get();
  if (worlds == nullptr) return false;
  m_pWorld = worlds->createWorld(kViewerSetup(), 1024.0f, kTokenPath());
  if (m_pWorld == nullptr) return false;

  kVisualComponent* visuals = m_pWorld->getWorldComponent<kVisualSystem>();
  if (visuals == nullptr) return false;
  ktArray<kVectorF3> corners;
  corners.add(kVectorF3(-kGroundHalfSide, kGroundHalfSide, 0.0f));
  corners.add(kVectorF3(kGroundHalfSide, kGroundHalfSide, 0.0f));
  corners.add(kVectorF3(-kGroundHalfSide, -kGroundHalfSide, 0.0f));
  corners.add(kVectorF3(kGroundHalfSide, -kGroundHalfSide, 0.0f));
  ktArray<kTriangleI3> faces;
  faces.add(kTriangleI3(2, 1, 0));
  faces.add(kTriangleI3(2, 3, 1));
  kGeometrySetup ground;
  if (!ground.setVertices(ktBuffer<kVectorF3, 16>(corners)) || !ground.setTriangles(ktBuffer<kTriangleI3, 16>(faces)))
    return false;
  ground.setRadius(2.0f * kGroundHalfSide);
  // Seen from above and below.
  ground.setGeometryFlags(ground.getGeometryFlags() | kGeometryDesc::eGeometryDrawCCW | kGeometryDesc::eGeometryDrawCW);
  kGeometryElement* groundElement = visuals->loadGeometryElement(ground);
  if (groundElement == nullptr || groundElement->createInstance(kTransform()) == nullptr) return false;

  m_pLightComponent = m_pWorld->getWorldComponent<kLightSystem>();
  if (m_pLightComponent == nullptr) return false;
  kLightDesc light;
  light.setType(kPreviewLightType);
  light.setRadius(100.0f);
  light.setSpotLightAngle(30.0f);
  light.setStrength(1.0f);
  light.setColour(eLightColourAmbient, kColour(0.15f, 0.15f, 0.15f, 1.0f));
  light.setColour(eLightColourDiffuse, kColour::WHITE);
  kLightElement* lightElement = m_pLightComponent->loadElement(light, true, 0);
  if (lightElement == nullptr) return false;
  const kQuatF4 aim = kQuatF4(kAxisAngle<kMathRight>(0.0f, 1.0f, 0.0f, kMath::K_HALF_PI)) *
                      kQuatF4(kAxisAngle<kMathRight>(0.0f, 0.0f, 1.0f, kMath::K_PI / 4.0f));
  return lightElement->createInstance(kTransform(kVectorF3(0.0f, -30.0f, 30.0f), aim)) != nullptr;
}

void aPreviewerState::releaseActorInstance() {
  if (m_pActorInstance == nullptr) return;
  m_pActorInstance->unregisterListener(*this);
  m_pActorInstance->submitDestroyTransaction();
  m_pActorInstance = nullptr;
}

void aPreviewerState::useActor() {
  m_animations.clear();
  m_animationSelection = 0;
  m_animationFirstRow = 0;
  if (m_actorSelection < 0 || m_actorSelection >= m_actors.getCount() || m_pWorld == nullptr) return;
  aActor& actor = m_actors[m_actorSelection];

  kAnimationTemplate actorTemplate(actor.actorFile);
  actorTemplate.load(true);
  kAnimationTemplateData* data = actorTemplate.isLoaded() ? actorTemplate.getData() : nullptr;
  if (data == nullptr) {
    m_mode = MODE_ACTOR_LIST;
    updateMenu();
    return;
  }
  for (const kAnimationTemplateData::kAnimationData& animation : data->m_animations) m_animations.add(animation.name);
  for (s32 end = m_animations.getCount() - 1; end > 0; --end)
    for (s32 i = 0; i < end; ++i)
      if (std::strcmp(m_animations[i + 1].str(), m_animations[i].str()) < 0) {
        const kToken swap = m_animations[i];
        m_animations[i] = m_animations[i + 1];
        m_animations[i + 1] = swap;
      }
  // Every actor is shown ten units across; a template without a radius keeps its own size.
  const float scale = data->m_radius > 0.0f ? 10.0f / data->m_radius : 1.0f;

  if (actor.element == nullptr) {
    kWorldAnimatedComponent* animated = m_pWorld->getWorldComponent<kWorldAnimatedSystem>();
    if (animated != nullptr)
      actor.element = animated->loadActorElement(actor.actorFile, kWorldAnimatedComponent::cDefaultRadius,
                                                 kWorldAnimatedComponent::cDefaultMaxRing);
  }
  releaseActorInstance();
  if (actor.element == nullptr) {
    m_mode = MODE_ACTOR_LIST;
    updateMenu();
    return;
  }
  kTransform place(kVectorF3(0.0f, 0.0f, actor.hoverHeight * scale), kQuatF4(), scale);
  m_pActorInstance = static_cast<kAnimatedInstance*>(actor.element->createInstance(place));
  if (m_pActorInstance != nullptr) {
    m_pActorInstance->submitPropertyChangeTransaction(kPreviewInstanceProperty, true);
    // Registering twice is refused by the instance itself.
    m_pActorInstance->registerListener(*this);
  }
  m_mode = m_pActorInstance != nullptr ? MODE_ACTOR_LOADING : MODE_ACTOR_LIST;
  updateMenu();
}

void aPreviewerState::playSelectedAnimation() {
  if (m_pActorInstance == nullptr || m_animationSelection < 0 || m_animationSelection >= m_animations.getCount()) return;
  m_pActorInstance->playAnimation(m_animations[m_animationSelection], previewAnimationParams());
}

void aPreviewerState::updateLoading() {
  if (m_mode != MODE_ACTOR_LOADING || m_pActorInstance == nullptr) return;
  if (m_pActorInstance->isActive()) {
    if (!m_animations.isEmpty()) m_pActorInstance->playAnimation(m_animations[0], previewAnimationParams());
    m_mode = MODE_ANIMATION_LIST;
    updateMenu();
  }
  const kElement* element = m_pActorInstance->getElement();
  if (element != nullptr && (element->getLoadState() & kElement::eLoadError) != 0) {
    m_mode = MODE_ACTOR_LIST;
    updateMenu();
  }
}

void aPreviewerState::handleInput(const aMenuInput& input) {
  // The counters run in every mode, so a hold carried over a load does not restart them.
  const bool down = heldStep(input.downTriggered, input.downActive, input.downReleased, heldDownFrames());
  const bool up = heldStep(input.upTriggered, input.upActive, input.upReleased, heldUpFrames());
  if (m_mode != MODE_ACTOR_LIST && m_mode != MODE_ANIMATION_LIST) return;
  const bool actors = m_mode == MODE_ACTOR_LIST;
  s32& selection = actors ? m_actorSelection : m_animationSelection;
  s32& firstRow = actors ? m_actorFirstRow : m_animationFirstRow;
  const s32 count = actors ? m_actors.getCount() : m_animations.getCount();
  if (moveSelection(down, up, count, selection, firstRow)) updateMenu();
  if (input.accept) {
    if (actors)
      useActor();
    else
      playSelectedAnimation();
    return;
  }
  if (input.back && !actors) {
    m_mode = MODE_ACTOR_LIST;
    updateMenu();
  }
}

void aPreviewerState::tick(float timeStep, aGameEngine&) {
  if (m_pWorld != nullptr) m_pWorld->tick(timeStep);
  aMenuInput input;
  if (const aControllerSystem* controllers = aControllerSystem::get()) {
    input.downTriggered = controllers->isInputTriggered(CONTROLLER_MENU_DOWN_DPAD) ||
                          controllers->isInputTriggered(CONTROLLER_MENU_DOWN_STICK);
    input.downActive = controllers->isInputActive(CONTROLLER_MENU_DOWN_DPAD) ||
                       controllers->isInputActive(CONTROLLER_MENU_DOWN_STICK);
    input.downReleased = controllers->isInputReleased(CONTROLLER_MENU_DOWN_DPAD) ||
                         controllers->isInputReleased(CONTROLLER_MENU_DOWN_STICK);
    input.upTriggered =
        controllers->isInputTriggered(CONTROLLER_MENU_UP_DPAD) || controllers->isInputTriggered(CONTROLLER_MENU_UP_STICK);
    input.upActive =
        controllers->isInputActive(CONTROLLER_MENU_UP_DPAD) || controllers->isInputActive(CONTROLLER_MENU_UP_STICK);
    input.upReleased =
        controllers->isInputReleased(CONTROLLER_MENU_UP_DPAD) || controllers->isInputReleased(CONTROLLER_MENU_UP_STICK);
    input.accept = controllers->isInputTriggered(ACCEPT_BUTTON);
    input.back = controllers->isInputTriggered(RETURN_BUTTON);
  }
  handleInput(input);
  updateLoading();
}

void aPreviewerState::updateMenu() {
  if (m_titleText.isValid()) {
    if (m_mode == MODE_ACTOR_LIST) {
      m_titleText->m_text = kString("Actors");
    } else if (m_mode == MODE_ANIMATION_LIST) {
      m_titleText->m_text = m_actorSelection >= 0 && m_actorSelection < m_actors.getCount()
                                ? m_actors[m_actorSelection].name
                                : kString();
    }
  }
  const bool listing = m_mode == MODE_ACTOR_LIST || m_mode == MODE_ANIMATION_LIST;
  const bool actors = m_mode == MODE_ACTOR_LIST;
  const s32 count = actors ? m_actors.getCount() : m_animations.getCount();
  const s32 first = actors ? m_actorFirstRow : m_animationFirstRow;
  const s32 selection = actors ? m_actorSelection : m_animationSelection;
  for (s32 i = 0; i < m_lineTexts.getCount(); ++i) {
    const kDebugText& line = m_lineTexts[i];
    const s32 entry = first + i;
    if (!listing || entry >= count) {
      line->setVisible(false);
      continue;
    }
    line->m_text = actors ? m_actors[entry].name : kString(m_animations[entry].str());
    line->m_colour = entry == selection ? kColour::BLUE : kColour::WHITE;
    line->setVisible(true);
  }
}

void aPreviewerState::onCommand(const kString& command) {
  const char* text = command.str();
  if (text == nullptr || std::strncmp(text, "SOUND", 5) != 0) return;
  // The cue is whatever follows the separator, which may be any character or missing.
  const kString cue(std::strlen(text) > 6 ? text + 6 : "");
  if (kConsoleSystem* console = kConsoleSystem::get())
    console->addLine(kString::format("Playing cue [%s]...", cue.str()), kColour::WHITE);
  if (kSoundSystem* sound = kSoundSystem::get()) sound->playSound(kToken(cue.str()));
}

void aPreviewerState::onAnimationTag(const kToken&, const kToken& tag, float) { onCommand(kString(tag.str())); }

void aPreviewerState::render(const aGameEngine&) {
  const kRenderer renderer = kRenderer::get();
  kRenderer::s_inRender = true;
  kCameraParams camera;
  camera.setFar(300.0f);
  camera.lookAtWorldPoint(kVectorF3(-20.0f, -35.0f, 25.0f), kVectorF3(0.0f, 15.0f, 0.0f),
                          kUnitVectorF3() /* (0, 0, 1) */);
  kFrustum frustum;
  camera.getFrustum(frustum);
  if (m_pLightComponent != nullptr) m_pLightComponent->update(camera);
  renderer.startRender(camera, 4, 4);
  if (m_pWorld != nullptr) m_pWorld->render(frustum, 2, 0);
  renderer.endRender();
  renderer.renderBloomed();
  const kCameraParams screen;
  renderer.startRender(screen, 4, 0);
  renderer.renderDebug(screen);
  renderer.endRender();
  kRenderer::s_inRender = false;
}

void aPreviewerState::destroyTexts() {
  const kRenderer renderer = kRenderer::get();
  for (const kDebugText& line : m_lineTexts) renderer.destroyDebugText(line);
  m_lineTexts.clear();
  if (m_titleText.isValid()) renderer.destroyDebugText(m_titleText);
  m_titleText = kDebugText();
}
