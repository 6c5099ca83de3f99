#pragma once
// The loading screen. Until its elements are drawn it is one empty slide that still hears
// the progress and tip events fired into it.
#include "game/Presentations/aBasePresentation.h"

class aLoadScreenPresentation : public aBasePresentation {
 public:
  static const kToken cLoadEvent;  // "loadEvent": "propertyValue" is the progress, 0 to 1, as text
  static const kToken cTipEvent;   // "tipEvent": "propertyValue" is the tip's text

  aLoadScreenPresentation();
  bool createPresentation() override;
};
