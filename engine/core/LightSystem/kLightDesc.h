#pragma once
// The plain description of a light: kind, colours, range, strength and spot cone. Screens
// and GUI lights build one in code; light elements own one and store it in world archives.
#include "engine/core/Math/kColour.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

enum keLightType : s32 {
  eLightAmbient = 0,
  eLightDirectional = 1,
  eLightPoint = 2,
  eLightSpot = 3,
};

enum keLightColour : s32 {
  eLightColourAmbient = 0,
  eLightColourDiffuse = 1,
  eLightColourSpecular = 2,
  eLightColourCount = 3,
};

// Chosen by an element's creator; stored and saved, read nowhere.
typedef s32 keLightUpdateMode;

class kLightDesc : public kObject {
 public:
  // White is spelt out: descriptions may be made before the static colours exist.
  kLightDesc()
      : colours{kColour(1.0f, 1.0f, 1.0f, 1.0f), kColour(1.0f, 1.0f, 1.0f, 1.0f), kColour(1.0f, 1.0f, 1.0f, 1.0f)} {}

  void setType(keLightType lightType) { type = lightType; }
  void setRadius(float value) { radius = value; }
  void setStrength(float value) { strength = value; }
  // Degrees, stored as given.
  void setSpotLightAngle(float degrees) { spotAngle = degrees; }
  void setColour(keLightColour which, const kColour& colour) {
    if (which >= 0 && which < eLightColourCount) colours[which] = colour;
  }
  const kColour& getColour(keLightColour which) const {
    return colours[which >= 0 && which < eLightColourCount ? which : eLightColourAmbient];
  }

  kColour colours[eLightColourCount];
  // The archive revision the description was read from (2 when made in code).
  s32 version = 2;
  keLightType type = eLightAmbient;
  float radius = 1000.0f;
  float strength = 0.5f;
  float exponent = 1.0f;
  float spotAngle = 0.0f;
  float spotExponent = 1.0f;
};
