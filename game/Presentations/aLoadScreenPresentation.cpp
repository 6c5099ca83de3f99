#include "game/Presentations/aLoadScreenPresentation.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"

const kToken aLoadScreenPresentation::cLoadEvent("loadEvent");
const kToken aLoadScreenPresentation::cTipEvent("tipEvent");

aLoadScreenPresentation::aLoadScreenPresentation()
    : aBasePresentation(kToken("loadScreenPresentation"), kCameraParams(), false) {}

bool aLoadScreenPresentation::createPresentation() {
  return m_presentation.createSlide(false, kToken("loadScreenSlide")) != nullptr;
}
