#pragma once
// The property names the GUI knows and the value type of each. Accessors give the name
// tokens (some accessors differ from their text: localRotate is "rotation").
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class kGuiProperties {
 public:
  enum kePropertyType : s32 {
    eNotAProperty = 0,
    eBoolean = 1,
    eInteger = 2,
    eFloat = 3,
    eString = 4,
    eVector = 5,
    eQuaternion = 6,
    eColour = 7,
  };

  static const kToken& projection();
  static const kToken& nearPlane();
  static const kToken& farPlane();
  static const kToken& fovHeight();
  static const kToken& aspectRatio();
  static const kToken& focused();
  static const kToken& focusable();
  static const kToken& toggleState();
  static const kToken& blendMode();
  static const kToken& renderOrder();
  static const kToken& clearMask();
  static const kToken& orientation();
  static const kToken& strength();
  static const kToken& radius();
  static const kToken& exponent();
  static const kToken& spotAngle();
  static const kToken& spotExponent();
  static const kToken& animTime();
  static const kToken& animTimeFraction();
  static const kToken& alpha();
  static const kToken& enabled();
  static const kToken& eventEnabled();
  static const kToken& inverseMask();
  static const kToken& localRotate();
  static const kToken& localScale();
  static const kToken& localTranslate();
  static const kToken& localTranslateX();
  static const kToken& localTranslateY();
  static const kToken& localTranslateZ();
  static const kToken& mask();
  static const kToken& propagateStates();
  static const kToken& slider();
  static const kToken& tintAmbient();
  static const kToken& tintDiffuse();
  static const kToken& tintSpecular();
  static const kToken& tintEmissive();
  static const kToken& visible();
  static const kToken& layerName();
  static const kToken& pageMode();
  static const kToken& modal();
  static const kToken& string();
  static const kToken& textAlignment();
  static const kToken& textSize();
  static const kToken& charSpacing();
  static const kToken& lineHeight();
  static const kToken& doubleSided();

  // eNotAProperty for a name outside the catalogue.
  static kePropertyType getType(const kToken& name);
};
