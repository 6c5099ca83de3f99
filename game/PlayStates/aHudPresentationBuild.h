#pragma once
// What the three HUD screens build alike: their cameras, the model sets under the GUI folder,
// the texts in the HUD font, the handlers that copy an event's arguments onto properties,
// and the blocks the story and flying HUDs share (reticle slide, tutorial, counter, fade).
#include <initializer_list>

#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiTimeline.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kVectorF3.h"

class kLightDesc;

namespace aHudBuild {

extern const kTokenPath cGuiPath;           // "GAMEDATA/VISUALS/GUI/"
extern const kTokenPath cFontTexturePath;   // "UI/FONT.NIF"
extern const kTokenPath cFontTemplatePath;  // "UI/FONT.xml"
extern const kToken cInitialState;          // "initialState"
extern const kToken cVisibleState;          // "visibleState"
extern const kToken cActiveState;           // "activeState"
// The tutorial and speech texts' string until their first event.
extern const kString cPlaceholderText;

// The screen's own camera: looking along +Y, one unit a back-buffer pixel, centred.
kCameraParams hudCamera();
// 4/3 on a 16:9 screen, else 1: the reticles and the main layout are that much wider.
float widescreenScale();
float backBufferWidth();
float backBufferHeight();

// A set's model file (".KM") and mesh (".NIF") under the GUI folder, and its clip (".KA")
// under the animation name when one is given.
kAnimationTemplate hudTemplate(const char* set, const kToken& animation = kToken());

inline const kToken& self() { return kGuiAction::cTargetSelf; }
kGuiSetPropertyToParameterAction copy(const kToken& property, const kToken& parameter);
kGuiInterpolatePropertyToParameterAction copyOver(const kToken& property, float duration, const kToken& parameter);
kGuiInterpolatePropertyToAction<float> interpolate(const kToken& property, float duration, float value);
kGuiSetStateAction enter(const kToken& state, bool propagate = true, bool resetTime = true,
                         bool resetInterpolators = true);
kGuiPlayAnimationAction playManually(const kToken& animation);
template <class T>
kGuiSetPropertyAction<T> set(const kToken& property, const T& value) {
  return kGuiSetPropertyAction<T>(self(), property, value, kGuiActions::setPropertyDefaultChannel(),
                                  kGuiActions::setPropertyDefaultScalar());
}
template <class T>
kGuiEventHandler onFiltered(const kToken& event, const kToken& argument, const T& value,
                            const kGuiActionList& actions) {
  kGuiEventHandler handler(event, actions);
  handler.setArgumentFilter(argument, value);
  return handler;
}
// An open-ended timeline of handlers only.
kGuiTimeline handlers(std::initializer_list<kGuiEventHandler> list);
// Inserts the state; only "initialState" is the initial one.
void insert(kGuiObject& object, const kToken& state, const kGuiTimeline& timeline);

// A text in the HUD font with its string and size.
kGuiText* createText(kGuiPresentation& p, const kString& string, float size);
// White emissive, black ambient, specular and diffuse: the HUD's lettering.
void whiteOnBlack(kGuiObject& object);
void allBlack(kGuiObject& object);
void setManualExtents(kGuiRenderable& object, const kVectorF3& extents);
// Cell size and object size of a layout cell: the height a fraction of the layout's.
void setHeightFraction(kGuiObject& object, float cellFraction);

// The reticle slide: its own camera maps x from 0 to s·W and z from 0 to H, origin at the
// bottom-left, and its layer clears depth. The layer's name comes back.
kGuiSlide* createReticleSlide(kGuiPresentation& p, kToken& layerName);
// A group hidden far away until its reticle event places and shows it.
kGuiGroup* createReticleGroup(kGuiPresentation& p, const kToken& event, bool withColour);
// A light of the layer, at the place.
kGuiLight* createLayerLight(kGuiPresentation& p, const kLightDesc& desc, const kToken& layer, const kVectorF3& at,
                            bool blackAmbient);
// The tutorial text over its shadow, shown by the tutorial event and hidden by its hide event.
kGuiGroup* createTutorialGroup(kGuiPresentation& p, const kToken& tutEvent, const kToken& hideTutEvent);
// The collected / spawned counter in the layer, lit by the light, shown five seconds after
// each count or until toggled off; added to the layout after the light.
void addCounterGroup(kGuiPresentation& p, kGuiLayout& layout, kGuiLight& light, const kToken& layer,
                     const kToken& collectsEvent, const kToken& maxCollectsEvent, const kToken& showEvent);
// The black overlay in a layer of its own, opaque until faded in; added to the slide last.
void addFadeOverlay(kGuiPresentation& p, kGuiSlide& slide, const kToken& fadeInEvent, const kToken& fadeOutEvent);

}  // namespace aHudBuild
