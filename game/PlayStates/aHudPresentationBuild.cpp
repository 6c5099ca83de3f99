#include "game/PlayStates/aHudPresentationBuild.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/Math/kMath.h"

namespace aHudBuild {

const kTokenPath cGuiPath(kString("GAMEDATA/VISUALS/GUI/"));
const kTokenPath cFontTexturePath(kString("UI/FONT.NIF"));
const kTokenPath cFontTemplatePath(kString("UI/FONT.xml"));
const kToken cInitialState("initialState");
const kToken cVisibleState("visibleState");
const kToken cActiveState("activeState");
const kString cPlaceholderText("Hello there.  This is some\n text to display.\nThird line");

float backBufferWidth() { return static_cast<float>(kRenderer::getParams().getBackBufferWidth()); }
float backBufferHeight() { return static_cast<float>(kRenderer::getParams().getBackBufferHeight()); }
float widescreenScale() {
  return kMath::epsilonEqual(kRenderer::getParams().getAspectRatio(), 1.7777778f) ? 4.0f / 3.0f : 1.0f;
}

kCameraParams hudCamera() {
  return kCameraParams(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ), 1.0f,
                       1000.0f, backBufferHeight(), kRenderer::getParams().getAspectRatio(), kViewport::FULLSCREEN,
                       kCameraParams::PROJECTION_ORTHOGRAPHIC);
}

kAnimationTemplate hudTemplate(const char* set, const kToken& animation) {
  const kString folder = kString(set) + "/" + set;
  kAnimationTemplate t{kTokenPath()};
  t.setModelFilename(cGuiPath + kTokenPath(folder + ".KM"));
  t.setMeshFilename(cGuiPath + kTokenPath(folder + ".NIF"));
  if (!animation.isEmpty()) t.addAnimation(animation, cGuiPath + kTokenPath(folder + ".KA"));
  return t;
}

kGuiSetPropertyToParameterAction copy(const kToken& property, const kToken& parameter) {
  return kGuiSetPropertyToParameterAction(self(), property, parameter, kGuiActions::setPropertyDefaultChannel(),
                                          kGuiActions::setPropertyDefaultScalar());
}

kGuiInterpolatePropertyToParameterAction copyOver(const kToken& property, float duration, const kToken& parameter) {
  return kGuiInterpolatePropertyToParameterAction(self(), property, duration, parameter,
                                                  kGuiActions::interpolatePropertyToDefaultY1(),
                                                  kGuiActions::interpolatePropertyToDefaultY2(),
                                                  kGuiActions::interpolatePropertyToDefaultBezier());
}

kGuiInterpolatePropertyToAction<float> interpolate(const kToken& property, float duration, float value) {
  return kGuiInterpolatePropertyToAction<float>(self(), property, duration, value,
                                                kGuiActions::interpolatePropertyToDefaultY1(),
                                                kGuiActions::interpolatePropertyToDefaultY2(),
                                                kGuiActions::interpolatePropertyToDefaultBezier());
}

kGuiSetStateAction enter(const kToken& state, bool propagate, bool resetTime, bool resetInterpolators) {
  return kGuiSetStateAction(self(), state, propagate, resetTime, resetInterpolators);
}

kGuiPlayAnimationAction playManually(const kToken& animation) {
  return kGuiPlayAnimationAction(self(), animation, false, false, true, kGuiActions::playAnimationDefaultTimeScale());
}

kGuiTimeline handlers(std::initializer_list<kGuiEventHandler> list) {
  kGuiTimeline timeline;
  for (const kGuiEventHandler& handler : list) timeline.addEventHandler(handler);
  return timeline;
}

void insert(kGuiObject& object, const kToken& state, const kGuiTimeline& timeline) {
  object.insertState(state, timeline, state == cInitialState);
}

kGuiText* createText(kGuiPresentation& p, const kString& string, float size) {
  kGuiText* text = p.createText(cFontTexturePath, cFontTemplatePath, kToken());
  if (text == nullptr) return nullptr;
  text->setString(string);
  text->setTextSize(size);
  return text;
}

void whiteOnBlack(kGuiObject& object) {
  object.setTintAmbient(kColour::BLACK);
  object.setTintSpecular(kColour::BLACK);
  object.setTintDiffuse(kColour::BLACK);
  object.setTintEmissive(kColour::WHITE);
}

void allBlack(kGuiObject& object) {
  object.setTintAmbient(kColour::BLACK);
  object.setTintSpecular(kColour::BLACK);
  object.setTintDiffuse(kColour::BLACK);
  object.setTintEmissive(kColour::BLACK);
}

void setManualExtents(kGuiRenderable& object, const kVectorF3& extents) {
  object.setExtentsCalculation(kGuiRenderable::eExtentsManual);
  object.setExtents(extents);
}

void setHeightFraction(kGuiObject& object, float cellFraction) {
  object.setCellSize(kGuiSize(kGuiActual(), kGuiActual(), kGuiFraction(cellFraction)));
  object.setObjectSize(kGuiSize(kGuiActual(), kGuiActual(), kGuiFraction(1.0f)));
  object.setObjectUniformScale(true);
}

kGuiSlide* createReticleSlide(kGuiPresentation& p, kToken& layerName) {
  kGuiSlide* slide = p.createSlide(false, kToken());
  if (slide == nullptr) return nullptr;
  const float w = backBufferWidth() * widescreenScale();
  const float h = backBufferHeight();
  const kCameraParams params(kVectorF3(w * 0.5f, 0.0f, h * 0.5f), kUnitVectorF3(kMathUnitY),
                             kUnitVectorF3(kMathUnitX), kUnitVectorF3(kMathUnitZ), 1.0f, 10000.0f, h,
                             kRenderer::getParams().getAspectRatio(), kViewport::FULLSCREEN,
                             kCameraParams::PROJECTION_ORTHOGRAPHIC);
  if (kGuiCamera* camera = p.createCamera(params, kToken())) slide->addChild(camera);
  if (kGuiLayer* layer = p.createLayer(kToken())) {
    layer->setClearDepth(true);
    layerName = layer->getName();
    slide->addChild(layer);
  }
  return slide;
}

kGuiGroup* createReticleGroup(kGuiPresentation& p, const kToken& event, bool withColour) {
  kGuiGroup* group = p.createGroup(kToken());
  if (group == nullptr) return nullptr;
  group->setVisible(false);
  group->setLocalTranslate(kVectorF3(0.0f, 9000.0f, 0.0f));
  kGuiActionList place(copy(kGuiProperties::visible(), kGuiParams::visible()),
                       copy(kGuiProperties::localTranslateX(), kGuiParams::screenX()),
                       copy(kGuiProperties::localTranslateZ(), kGuiParams::screenY()));
  if (withColour) {
    group->setAlpha(1.0f);
    group->setTintEmissive(kColour::YELLOW);
    place.addAction(copy(kGuiProperties::tintEmissive(), kGuiParams::propertyValue()));
  }
  insert(*group, cInitialState, handlers({kGuiEventHandler(event, place)}));
  return group;
}

kGuiLight* createLayerLight(kGuiPresentation& p, const kLightDesc& desc, const kToken& layer, const kVectorF3& at,
                            bool blackAmbient) {
  kGuiLight* light = p.createLight(desc, kToken());
  if (light == nullptr) return nullptr;
  if (blackAmbient) light->setTintAmbient(kColour::BLACK);
  light->addLayer(layer);
  light->setLocalTranslate(at);
  return light;
}

kGuiGroup* createTutorialGroup(kGuiPresentation& p, const kToken& tutEvent, const kToken& hideTutEvent) {
  kGuiGroup* group = p.createGroup(kToken());
  kGuiText* text = createText(p, cPlaceholderText, 40.0f);
  kGuiText* shadow = createText(p, cPlaceholderText, 40.0f);
  if (group == nullptr || text == nullptr || shadow == nullptr) return nullptr;
  const kGuiEventHandler copyText(tutEvent, kGuiActionList(copy(kGuiProperties::string(), kGuiParams::propertyValue())));
  for (kGuiText* t : {text, shadow}) {
    t->setTextAlignmentMask(5);
    setManualExtents(*t, kVectorF3(250.0f, 0.5f, 60.0f));
    t->setObjectUniformScale(true);
    insert(*t, cInitialState, handlers({copyText}));
  }
  whiteOnBlack(*text);
  // Behind the text, a little right and down.
  allBlack(*shadow);
  shadow->setLocalTranslate(kVectorF3(3.0f, 1.0f, -3.0f));

  group->setVisible(false);
  group->setCellAlignmentMask(1);
  setHeightFraction(*group, 0.2f);
  insert(*group, cInitialState, handlers({kGuiEventHandler(tutEvent, kGuiActionList(enter(cVisibleState)))}));
  kGuiTimeline shown = handlers({kGuiEventHandler(tutEvent, kGuiActionList(enter(cVisibleState))),
                                 kGuiEventHandler(hideTutEvent, kGuiActionList(enter(cInitialState),
                                                                               set(kGuiProperties::visible(), false)))});
  shown.addActionList(0.0f, kGuiActionList(set(kGuiProperties::visible(), true)));
  insert(*group, cVisibleState, shown);
  group->addChild(text);
  group->addChild(shadow);
  return group;
}

void addCounterGroup(kGuiPresentation& p, kGuiLayout& layout, kGuiLight& light, const kToken& layer,
                     const kToken& collectsEvent, const kToken& maxCollectsEvent, const kToken& showEvent) {
  kGuiText* collected = createText(p, kString("0"), 45.0f);
  kGuiText* maximum = createText(p, kString("50"), 45.0f);
  kGuiText* separator = createText(p, kString("/"), 45.0f);
  kGuiLayout* numbers = p.createLayout(0, kToken());
  kGuiModel* model = p.createModel(hudTemplate("COLLECTS", kToken("collectsAnim")), kToken());
  kGuiGroup* group = p.createGroup(kToken());
  if (collected == nullptr || maximum == nullptr || separator == nullptr || numbers == nullptr || model == nullptr ||
      group == nullptr)
    return;
  struct tNumber {
    kGuiText* text;
    float width;
    const kToken* event;
  };
  for (const tNumber& n : {tNumber{collected, 15.0f, &collectsEvent}, tNumber{separator, 15.0f, nullptr},
                           tNumber{maximum, 25.0f, &maxCollectsEvent}}) {
    n.text->setLayerName(layer);
    n.text->setTintEmissive(kColour::WHITE);
    setManualExtents(*n.text, kVectorF3(n.width, 0.5f, 25.0f));
    n.text->setObjectUniformScale(true);
    if (n.event != nullptr)
      insert(*n.text, cInitialState,
             handlers({kGuiEventHandler(*n.event,
                                        kGuiActionList(copy(kGuiProperties::string(), kGuiParams::propertyValue())))}));
    numbers->addChild(n.text);
  }
  numbers->setLocalTranslate(kVectorF3(50.0f, -50.0f, 2.5f));
  numbers->setLocalScale(kVectorF3(1.2f, 1.2f, 1.2f));

  model->setLayerName(layer);
  model->setLocalTranslate(kVectorF3(0.0f, 5.0f, 0.0f));
  model->setLocalScale(kVectorF3(10.0f, 10.0f, 10.0f));
  setManualExtents(*model, kVectorF3(11.0f, 0.1f, 5.0f));
  kGuiTimeline spin;
  spin.addActionList(0.0f, kGuiActionList(kGuiPlayAnimationAction(self(), kToken("collectsAnim"), true, true,
                                                                  kGuiActions::playAnimationDefaultManual(),
                                                                  kGuiActions::playAnimationDefaultTimeScale())));
  insert(*model, cInitialState, spin);

  group->setCellAlignmentMask(9);
  group->setVisible(false);
  setHeightFraction(*group, 0.11f);
  const kGuiActionList show(enter(cVisibleState));
  // Shown for five seconds after each count; the toggle keeps it shown.
  kGuiTimeline visible = handlers({kGuiEventHandler(collectsEvent, show), kGuiEventHandler(maxCollectsEvent, show),
                                   kGuiEventHandler(showEvent, kGuiActionList(enter(cActiveState)))});
  visible.addActionList(0.0f, kGuiActionList(set(kGuiProperties::visible(), true)));
  visible.addActionList(5.0f, kGuiActionList(set(kGuiProperties::visible(), false)));
  insert(*group, cVisibleState, visible);
  insert(*group, cInitialState,
         handlers({kGuiEventHandler(collectsEvent, show), kGuiEventHandler(maxCollectsEvent, show),
                   kGuiEventHandler(showEvent, kGuiActionList(enter(cActiveState)))}));
  kGuiTimeline active = handlers({kGuiEventHandler(showEvent, show)});
  active.addActionList(0.0f, kGuiActionList(set(kGuiProperties::visible(), true)));
  insert(*group, cActiveState, active);

  group->addChild(&light);
  group->addChild(model);
  group->addChild(numbers);
  // The light leaves the group for the layout's cell before it.
  layout.addChild(&light);
  layout.addChild(group);
}

void addFadeOverlay(kGuiPresentation& p, kGuiSlide& slide, const kToken& fadeInEvent, const kToken& fadeOutEvent) {
  kGuiLayer* layer = p.createLayer(kToken());
  kGuiModel* overlay = p.createModel(hudTemplate("BUTTONBACK"), kToken());
  if (layer == nullptr || overlay == nullptr) return;
  layer->setClearDepth(true);
  slide.addChild(layer);
  overlay->setLocalScale(kVectorF3(500.0f, 500.0f, 500.0f));
  overlay->setAlpha(1.0f);
  allBlack(*overlay);
  overlay->setLayerName(layer->getName());
  const auto fadeTo = [](float alpha) {
    kGuiInterpolatePropertyToAction<float> action = interpolate(kGuiProperties::alpha(), 0.0f, alpha);
    action.getArguments().setArgumentValueToParameter(kGuiParams::duration(), kGuiParams::duration());
    return kGuiActionList(action);
  };
  insert(*overlay, cInitialState,
         handlers({kGuiEventHandler(fadeInEvent, fadeTo(0.0f)), kGuiEventHandler(fadeOutEvent, fadeTo(1.0f))}));
  slide.addChild(overlay);
}

}  // namespace aHudBuild
