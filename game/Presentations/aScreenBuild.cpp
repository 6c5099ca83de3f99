#include "game/Presentations/aScreenBuild.h"


#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/Math/kMath.h"
#include "game/Presentations/aWidgets.h"

namespace aScreenBuild {

namespace {
// 58.5 degrees.
const float cScreenFieldOfView = 1.0210176f;
}  // namespace

kCameraParams flatCamera() {
  return kCameraParams(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ), 1.0f,
                       100.0f, aHudBuild::backBufferHeight(), kRenderer::getParams().getAspectRatio(),
                       kViewport::FULLSCREEN, kCameraParams::PROJECTION_ORTHOGRAPHIC);
}

kCameraParams sceneCamera(float farPlane) {
  return kCameraParams(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ), 1.0f,
                       farPlane, cScreenFieldOfView, kRenderer::getParams().getAspectRatio(), kViewport::FULLSCREEN,
                       kCameraParams::PROJECTION_PERSPECTIVE);
}

kCameraParams hintCamera() {
  return kCameraParams(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ), 1.0f,
                       100.0f, 45.0f, kRenderer::getParams().getAspectRatio(), kViewport::FULLSCREEN,
                       kCameraParams::PROJECTION_ORTHOGRAPHIC);
}

kGuiFireEventAction fireProperty(const kToken& event, const kToken& argument, const kToken& object,
                                 const kToken& property) {
  kGuiNamedArgs args;
  args.setArgumentValueToProperty(argument, object, property);
  return kGuiFireEventAction(event, args);
}


void addMusicHandlers(kGuiTimeline& timeline, const kToken& event, const kTokenPath& ambient, const kTokenPath& music) {
  timeline.addEventHandler(aHudBuild::onFiltered(
      event, kGuiParams::enabled(), true,
      kGuiActionList(kGuiPlayMusicAction(ambient, true, true), kGuiPlayMusicAction(music, true, false))));
  // An empty stream only stops its channel.
  timeline.addEventHandler(aHudBuild::onFiltered(
      event, kGuiParams::enabled(), false,
      kGuiActionList(kGuiPlayMusicAction(kTokenPath(), true, true), kGuiPlayMusicAction(kTokenPath(), true, false))));
}

void addOptionChecks(kGuiPresentation& p, const aBasePresentation& screen, kGuiSlide& slide,
                     const tOptionControl* checks, s32 count, float scale) {
  for (s32 i = 0; i < count; ++i) {
    const tOptionControl& c = checks[i];
    kGuiInputButton* button = aWidgets::createCheckButton(
        p, c.name, screen.getTranslationText(c.label),
        kGuiActionList(fireProperty(c.event, c.argument, c.name, kGuiProperties::toggleState())), false);
    if (button == nullptr) continue;
    button->setLocalTranslate(c.at);
    if (scale != 1.0f) button->setLocalScale(kVectorF3(scale, scale, scale));
    slide.addChild(button);
  }
}

void addOptionSliders(kGuiPresentation& p, const aBasePresentation& screen, kGuiSlide& slide,
                      const tOptionControl* sliders, s32 count, const kGuiActionList& after) {
  for (s32 i = 0; i < count; ++i) {
    const tOptionControl& c = sliders[i];
    kGuiActionList actions(fireProperty(c.event, c.argument, c.name, kGuiProperties::slider()));
    for (u32 a = 0; a < after.getActionCount(); ++a) actions.addAction(after.getAction(a));
    kGuiGroup* group = nullptr;
    aWidgets::createSliderButton(p, c.name, screen.getTranslationText(c.label), actions, false, group);
    if (group == nullptr) continue;
    group->setLocalTranslate(c.at);
    slide.addChild(group);
  }
}

kGuiModel* createBacking(kGuiPresentation& p) {
  kGuiModel* backing = p.createModel(aHudBuild::hudTemplate("PROMPTBACKING"), kToken());
  if (backing != nullptr) backing->setLocalScale(kVectorF3(7.0f, 7.0f, 7.0f));
  return backing;
}

kGuiText* createDialogTitle(kGuiPresentation& p, float width, const kToken& titleEvent) {
  kGuiText* title = aHudBuild::createText(p, kString(), 30.0f);
  if (title == nullptr) return nullptr;
  aHudBuild::setManualExtents(*title, kVectorF3(width, 0.0f, 30.0f));
  title->setLocalTranslate(kVectorF3(0.0f, -1.0f, 140.0f));
  aHudBuild::whiteOnBlack(*title);
  aHudBuild::insert(*title, aHudBuild::cInitialState,
                    aHudBuild::handlers({kGuiEventHandler(
                        titleEvent, kGuiActionList(aHudBuild::copy(kGuiProperties::string(),
                                                                   kGuiParams::propertyValue())))}));
  return title;
}

bool createDialogSlide(kGuiPresentation& p, float titleWidth, const kToken& titleEvent, tDialog& dialog) {
  kGuiLight* light = p.getDefaultLight();
  light->setEnabled(false);
  light->setVisible(false);
  p.getDefaultLayer()->setClearDepth(true);
  kGuiSlide* slide = p.createSlide(false, kToken());
  kGuiModel* backing = createBacking(p);
  kGuiText* title = createDialogTitle(p, titleWidth, titleEvent);
  if (slide == nullptr || backing == nullptr || title == nullptr) return false;
  slide->setLocalTranslate(kVectorF3(0.0f, 50.0f, 0.0f));
  slide->addChild(backing);
  slide->addChild(title);
  dialog.slide = slide;
  dialog.backing = backing;
  return true;
}

kGuiText* createDialogBody(kGuiPresentation& p, const kToken& bodyEvent) {
  kGuiText* body = aHudBuild::createText(p, kString(), 30.0f);
  if (body == nullptr) return nullptr;
  body->setTextAlignmentMask(5);
  body->setLocalTranslate(kVectorF3(0.0f, -1.0f, 0.0f));
  aHudBuild::setManualExtents(*body, kVectorF3(210.0f, 0.0f, 95.0f));
  aHudBuild::whiteOnBlack(*body);
  if (bodyEvent.isEmpty()) return body;
  aHudBuild::insert(*body, aHudBuild::cInitialState,
                    aHudBuild::handlers({kGuiEventHandler(
                        bodyEvent, kGuiActionList(aHudBuild::copy(kGuiProperties::string(),
                                                                  kGuiParams::propertyValue())))}));
  return body;
}

void addDialogButtons(kGuiPresentation& p, kGuiGroup& parent, const kToken& okEvent, const kToken& okPressedEvent,
                      const kToken& hideOkEvent, const kToken& cancelEvent, const kToken& cancelPressedEvent,
                      const kToken& hideCancelEvent) {
  const struct {
    const kToken& show;
    const kToken& press;
    const kToken& hide;
    float x;
  } buttons[] = {{okEvent, okPressedEvent, hideOkEvent, -120.0f},
                 {cancelEvent, cancelPressedEvent, hideCancelEvent, 120.0f}};
  for (const auto& b : buttons) {
    kGuiInputButton* button = aWidgets::createDialogButton(p, kToken(), b.show, b.press, b.hide, false);
    if (button == nullptr) continue;
    button->setLocalTranslate(kVectorF3(b.x, -1.0f, -140.0f));
    parent.addChild(button);
  }
}

kGuiTimeline fadeHandlers(const kToken& focusEvent, const kToken& defocusEvent) {
  return aHudBuild::handlers(
      {kGuiEventHandler(focusEvent, kGuiActionList(aHudBuild::interpolate(kGuiProperties::alpha(), 0.2f, 1.0f))),
       kGuiEventHandler(defocusEvent, kGuiActionList(aHudBuild::interpolate(kGuiProperties::alpha(), 0.2f, 0.0f)))});
}

kToken addLayer(kGuiPresentation& p, kGuiSlide& slide) {
  kGuiLayer* layer = p.createLayer(kToken());
  if (layer == nullptr) return kToken();
  layer->setClearDepth(true);
  slide.addChild(layer);
  return layer->getName();
}

bool createDesk(kGuiPresentation& p, kGuiSlide& slide, const kToken& consoleAnimation, tDesk& desk) {
  // Looking down at the desk: 0.6 of a quarter turn.
  kGuiCamera* camera = p.getDefaultCamera();
  camera->setLocalRotate(aMainMenuBuild::aboutX(-0.6f * kMath::K_HALF_PI));
  camera->setLocalTranslate(kVectorF3(0.0f, 57.0f, 39.0f));
  p.getDefaultLayer()->setClearDepth(true);

  const kToken sceneLayer = addLayer(p, slide);
  desk.layer = sceneLayer;
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setStrength(2.0f);
  desc.setRadius(150.0f);
  if (kGuiLight* light = p.createLight(desc, kToken())) {
    light->setLocalTranslate(kVectorF3(0.0f, -35.0f, 40.0f));
    light->setTintAmbient(kColour::BLACK);
    light->addLayer(sceneLayer);
    light->addLayer(kGuiAction::cTargetDefaultLayer);
    slide.addChild(light);
  }
  kGuiLight* light = p.getDefaultLight();
  light->setStrength(0.5f);
  light->addLayer(kGuiAction::cTargetDefaultLayer);
  light->addLayer(sceneLayer);

  kGuiModel* dash = p.createModel(aHudBuild::hudTemplate("DASHONLY"), kToken());
  kGuiModel* console = p.createModel(aHudBuild::hudTemplate("CONSOLECENTER", consoleAnimation), kToken());
  if (sceneLayer.isEmpty() || dash == nullptr || console == nullptr) return false;
  for (kGuiModel* model : {dash, console}) {
    model->setLayerName(sceneLayer);
    slide.addChild(model);
  }
  desk.dash = dash;
  desk.console = console;
  return true;
}

kGuiGroup* createTiltedGroup(kGuiPresentation& p, kGuiSlide& slide, const kVectorF3& at, float quarterTurns) {
  kGuiGroup* group = p.createGroup(kToken());
  if (group == nullptr) return nullptr;
  group->setLocalTranslate(at);
  group->setLocalRotate(aMainMenuBuild::aboutX(quarterTurns * kMath::K_HALF_PI));
  slide.addChild(group);
  return group;
}

kGuiText* createTintedText(kGuiPresentation& p, const kString& string, float size, const kColour& emissive) {
  kGuiText* text = aHudBuild::createText(p, string, size);
  if (text == nullptr) return nullptr;
  text->setTintAmbient(kColour::BLACK);
  text->setTintDiffuse(kColour::BLACK);
  text->setTintSpecular(kColour::BLACK);
  text->setTintEmissive(emissive);
  return text;
}

void addHint(kGuiPresentation& p, kGuiGroup& group, const kToken& layer, const kString& string, const kVectorF3& at,
             const kVectorF3& shadowAt, float size, float shadowSize) {
  kGuiText* text = createTintedText(p, string, size, kColour::WHITE);
  kGuiText* shadow = createTintedText(p, string, shadowSize, kColour::BLACK);
  if (text == nullptr || shadow == nullptr) return;
  text->setLocalTranslate(at);
  shadow->setLocalTranslate(shadowAt);
  text->setLayerName(layer);
  shadow->setLayerName(layer);
  group.addChild(text);
  group.addChild(shadow);
}

}  // namespace aScreenBuild
