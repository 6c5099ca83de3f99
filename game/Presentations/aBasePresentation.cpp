#include "game/Presentations/aBasePresentation.h"

#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const kToken aBasePresentation::cHideCursorEvent("hideCursorEvent");
const kToken aBasePresentation::cUndefinedLineText("UNDEFINED_LINE_ID");

namespace {
const kToken cCursorAnim("cursorAnim");
const kToken cCursorActiveState("active");
}  // namespace

aBasePresentation::aBasePresentation(const kToken& name, const kCameraParams& camera, bool handleInput)
    : m_presentation(name, camera, kLightDesc()), m_handleInput(handleInput) {}

aBasePresentation::~aBasePresentation() = default;

void aBasePresentation::loadPresentation() { m_presentation.populateAssets(); }

void aBasePresentation::unloadPresentation() { m_presentation.depopulateAssets(); }

bool aBasePresentation::isPresentationLoaded() const { return m_presentation.isPopulated(); }

void aBasePresentation::activate() { m_presentation.activate(); }

bool aBasePresentation::isActive() const { return m_presentation.isActive(); }

void aBasePresentation::tick(float timeStep) {
  // While cheat entry is held the menu hears nothing, so the same inputs can spell a cheat.
  if (m_handleInput && !isCheatEntryHeld()) handleInput();
  m_presentation.tick(timeStep);
}

void aBasePresentation::render() { m_presentation.render(); }

void aBasePresentation::fireEvent(const kGuiEvent& event) {
  if (s_fireEventTrace != nullptr) s_fireEventTrace(*this, event, s_fireEventTraceContext);
  m_presentation.fireEvent(event);
}

void aBasePresentation::registerEventListener(const kToken& event, kiGuiEventListener* listener) {
  if (s_heardEventTrace != nullptr && listener != nullptr) m_presentation.registerEventListener(event, &m_heardTrace);
  m_presentation.registerEventListener(event, listener);
}

kToken aBasePresentation::getTranslationText(const kToken& id) const {
  kToken text;
  const aTranslationSystem* translations = aTranslationSystem::get();
  if (translations != nullptr && translations->getLineText(id, text)) return text;
  return cUndefinedLineText;
}

bool aBasePresentation::createCursorSlide() {
  kGuiSlide* slide = m_presentation.createSlide(false, kToken());
  kGuiLayer* layer = m_presentation.createLayer(kToken());
  // One unit of height is half the screen: X spans -aspect to +aspect, Z -1 to 1.
  const float aspect = kRenderer::getParams().getAspectRatio();
  kCameraParams params(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ),
                       1.0f, 100.0f, 2.0f, aspect, kViewport::FULLSCREEN, kCameraParams::PROJECTION_ORTHOGRAPHIC);
  kGuiCamera* camera = m_presentation.createCamera(params, kToken());
  kLightDesc ambient;
  ambient.type = eLightAmbient;
  ambient.strength = 1.0f;
  kGuiLight* light = m_presentation.createLight(ambient, kToken());
  kGuiGroup* group = m_presentation.createGroup(kToken());
  kAnimationTemplate cursor{kTokenPath()};
  cursor.setModelFilename(kTokenPath(kString("GAMEDATA/VISUALS/GUI/CURSOR/CURSOR.KM")));
  cursor.setMeshFilename(kTokenPath(kString("GAMEDATA/VISUALS/GUI/CURSOR/CURSOR.NIF")));
  cursor.addAnimation(cCursorAnim, kTokenPath(kString("GAMEDATA/VISUALS/GUI/CURSOR/CURSOR.KA")));
  kGuiModel* model = m_presentation.createModel(cursor, kToken());
  if (slide == nullptr || layer == nullptr || camera == nullptr || light == nullptr || group == nullptr ||
      model == nullptr)
    return true;
  // The screen's models never hide the cursor.
  layer->setClearDepth(true);
  light->addLayer(layer->getName());
  light->setStrength(1.0f);
  slide->addChild(layer);
  slide->addChild(camera);
  slide->addChild(light);
  slide->addChild(group);
  group->addChild(model);

  // The group's origin is the pointer; the cursor's tip sits there.
  group->setLocalTranslate(kVectorF3(0.0f, 10.0f, 0.0f));
  group->setVisible(false);
  kGuiTimeline following(kGuiTimeline::cMaximumDuration);
  following.addEventHandler(kGuiEventHandler(
      kGuiCursorEvent::name(),
      kGuiActionList(
          kGuiSetPropertyToParameterAction(kGuiAction::cTargetSelf, kGuiProperties::localTranslateX(),
                                           kGuiParams::screenX(), 0, aspect),
          kGuiSetPropertyToParameterAction(kGuiAction::cTargetSelf, kGuiProperties::localTranslateZ(),
                                           kGuiParams::screenY(), 0, 1.0f),
          kGuiSetPropertyAction<bool>(kGuiAction::cTargetSelf, kGuiProperties::visible(), true, 0,
                                      kGuiActions::setPropertyDefaultScalar()))));
  following.addEventHandler(
      kGuiEventHandler(cHideCursorEvent,
                       kGuiActionList(kGuiSetPropertyAction<bool>(kGuiAction::cTargetSelf, kGuiProperties::visible(),
                                                                  false, 0, kGuiActions::setPropertyDefaultScalar()))));
  group->insertState(cCursorActiveState, following, true);

  model->setLocalScale(kVectorF3(0.03f, 0.03f, 0.03f));
  model->setLocalTranslate(kVectorF3(0.03f, 0.0f, -0.03f));
  model->setLayerName(layer->getName());
  kGuiTimeline turning(kGuiTimeline::cMaximumDuration);
  turning.addActionList(0.0f, kGuiActionList(kGuiPlayAnimationAction(kGuiAction::cTargetSelf, cCursorAnim, true, true,
                                                                     false, 1.0f)));
  model->insertState(cCursorActiveState, turning, true);
  m_cursorPresent = true;
  return true;
}

bool aBasePresentation::updateCursor(bool jump) {
  const aControllerSystem* controllers = aControllerSystem::get();
  kInputSystem* input = kInputSystem::get();
  if (controllers == nullptr || input == nullptr) return false;
  // A screen that listens to every controller has no one pointer to follow.
  ktArray<s32> ports;
  controllers->getLocalActiveControllerPorts(ports);
  if (m_controllerFilter < 0 || m_controllerFilter >= ports.getCount()) return false;
  const kInputController* controller = input->getController(ports[m_controllerFilter]);
  if (controller == nullptr || (controller->getControllerFlags() & eControllerFlagRemote) == 0) return false;
  // The pointer's Y grows downwards; the cursor's upwards.
  const float pointerX = controller->getAnalogAxisValue(eAxisPointerX);
  const float pointerY = controller->getAnalogAxisValue(eAxisPointerY);
  m_cursorX = jump ? pointerX : 0.5f * (pointerX + m_cursorX);
  m_cursorY = jump ? -pointerY : 0.5f * (-pointerY + m_cursorY);
  // The pick goes by the pointer itself, not by the cursor still gliding after it: focus
  // follows where the player moves it, and a pointer aimed off the screen points at nothing.
  const bool onScreen = controller->isButtonDown(eButtonRemotePointer);
  const bool moved = m_pointerRead && (onScreen != m_pointerOnScreen ||
                                       (onScreen && (pointerX != m_pointerX || pointerY != m_pointerY)));
  m_pointerRead = true;
  m_pointerOnScreen = onScreen;
  m_pointerX = pointerX;
  m_pointerY = pointerY;
  m_presentation.notePointer(0, moved, onScreen);
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::screenX(), m_cursorX);
  args.setArgumentValue(kGuiParams::screenY(), m_cursorY);
  args.setArgumentValue(kGuiParams::channel(), 0u);
  m_presentation.fireEvent(kGuiEvent(kGuiCursorEvent::name(), args));
  return true;
}

bool aBasePresentation::isCheatEntryHeld() const {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return false;
  // A filter past the active list asks every controller, as -1 does.
  if (const aiController* controller = controllers->getActiveController(m_controllerFilter))
    return controller->isInputActive(aMenuInputTokens::INPUT_CHEAT_CODE_MODE);
  return controllers->isInputActive(aMenuInputTokens::INPUT_CHEAT_CODE_MODE);
}
