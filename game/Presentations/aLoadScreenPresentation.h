#pragma once
// The screen shown while a level loads: the lit console desk seen from above, a "Loading"
// caption, a gauge (an animation scrubbed to the reported progress) and a tip line. It takes
// no input and fires nothing back: the owner activates it, replaces the default tip once with
// the tip event and reports progress with the load event, so the gauge moves only then.
#include "engine/core/Foundation/kToken.h"
#include "game/Presentations/aBasePresentation.h"

class aLoadScreenPresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;      // "loadScreen"
  static const kToken cLoadEvent;             // "loadEvent": "propertyValue" is the progress, 0 to 1, as text
  static const kToken cTipEvent;              // "tipEvent": "propertyValue" is the tip's text
  static const kToken cLoadingAnimationName;  // "loadingAnim"

  aLoadScreenPresentation();
  ~aLoadScreenPresentation() override;
  bool createPresentation() override;
};
