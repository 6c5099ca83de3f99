#pragma once
// What the prompt, save-and-load, load, in-game menu and statistics screens build alike: their
// cameras, the dialog panel's texts and buttons, the console desk seen from above, and the
// small actions they repeat. The model sets, texts and state helpers of the HUDs serve too.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "game/PlayStates/aHudPresentationBuild.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"

namespace aScreenBuild {

// Orthographic, one unit a back-buffer pixel, centred, reaching 100 units.
kCameraParams flatCamera();
// Perspective from the origin along +Y, 58.5 degrees high, to the far distance.
kCameraParams sceneCamera(float farPlane);
// The hint bars' camera: orthographic, 45 units high.
kCameraParams hintCamera();
// An event whose argument carries an object's property as it is when the action runs.
kGuiFireEventAction fireProperty(const kToken& event, const kToken& argument, const kToken& object,
                                 const kToken& property);

// The menu music on the event: "enabled" true plays both tracks looping, false stops them.
void addMusicHandlers(kGuiTimeline& timeline, const kToken& event, const kTokenPath& ambient, const kTokenPath& music);

// An option page's control: its object name, the text id of its label, the event it fires
// with its value under the argument, and its place on the page.
struct tOptionControl {
  const kToken& name;
  const kToken& label;
  const kToken& event;
  const kToken& argument;
  kVectorF3 at;
};
// Check buttons, unfocused, each firing its event with its toggle state (already toggled),
// at that scale.
void addOptionChecks(kGuiPresentation& p, const aBasePresentation& screen, kGuiSlide& slide,
                     const tOptionControl* checks, s32 count, float scale);
// Sliders, unfocused, each firing its event with its value, then the actions after; the
// groups holding label, arrows and slider go to their places.
void addOptionSliders(kGuiPresentation& p, const aBasePresentation& screen, kGuiSlide& slide,
                      const tOptionControl* sliders, s32 count, const kGuiActionList& after);

// The dialog panel: the backing model (alpha 0 when it is what fades), the title that the
// title event fills, and a message text that the body event fills. Texts in the menu font,
// white on black. An empty body event leaves the body without a handler.
kGuiModel* createBacking(kGuiPresentation& p);
kGuiText* createDialogTitle(kGuiPresentation& p, float width, const kToken& titleEvent);
// The dialog screens' slide, with the default light off and the default layer clearing depth:
// the backing and the title, a little ahead of the camera. Null when out of memory.
struct tDialog {
  kGuiSlide* slide = nullptr;
  kGuiModel* backing = nullptr;
};
bool createDialogSlide(kGuiPresentation& p, float titleWidth, const kToken& titleEvent, tDialog& dialog);
kGuiText* createDialogBody(kGuiPresentation& p, const kToken& bodyEvent);
// OK at the lower left and Cancel at the lower right, unfocused, under the parent.
void addDialogButtons(kGuiPresentation& p, kGuiGroup& parent, const kToken& okEvent, const kToken& okPressedEvent,
                      const kToken& hideOkEvent, const kToken& cancelEvent, const kToken& cancelPressedEvent,
                      const kToken& hideCancelEvent);
// Both fades of an object's alpha over 0.2 s, as handlers.
kGuiTimeline fadeHandlers(const kToken& focusEvent, const kToken& defocusEvent);

// The console desk of the load and statistics screens: the default camera looking down on it,
// the default light at half strength also lighting the desk's layer, and on the slide the
// desk's layer, the point light over the desk and the dash and console-centre models. False
// when out of memory.
struct tDesk {
  kToken layer;
  kGuiModel* dash = nullptr;
  kGuiModel* console = nullptr;
};
bool createDesk(kGuiPresentation& p, kGuiSlide& slide, const kToken& consoleAnimation, tDesk& desk);
// A depth-clearing layer of the slide, its name back (empty when out of memory).
kToken addLayer(kGuiPresentation& p, kGuiSlide& slide);
// The panel over the desk, tilted towards the camera, at that height and distance.
kGuiGroup* createTiltedGroup(kGuiPresentation& p, kGuiSlide& slide, const kVectorF3& at, float quarterTurns);
// A text of the menu font with black ambient, diffuse and specular tints and that emissive.
kGuiText* createTintedText(kGuiPresentation& p, const kString& string, float size, const kColour& emissive);
// A hint bar's text over its shadow: the group holds both, in the hint layer.
void addHint(kGuiPresentation& p, kGuiGroup& group, const kToken& layer, const kString& string, const kVectorF3& at,
             const kVectorF3& shadowAt, float size, float shadowSize);

}  // namespace aScreenBuild
