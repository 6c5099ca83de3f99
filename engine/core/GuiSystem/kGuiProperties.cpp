#include "engine/core/GuiSystem/kGuiProperties.h"

#include "engine/core/StandardLibrary/ktArrayMap.h"

#define QV_GUI_PROPERTY(accessor, text)       \
  const kToken& kGuiProperties::accessor() {  \
    static const kToken s_token(text);        \
    return s_token;                           \
  }

QV_GUI_PROPERTY(projection, "projection")
QV_GUI_PROPERTY(nearPlane, "nearPlane")
QV_GUI_PROPERTY(farPlane, "farPlane")
QV_GUI_PROPERTY(fovHeight, "fovHeight")
QV_GUI_PROPERTY(aspectRatio, "aspectRatio")
QV_GUI_PROPERTY(focused, "focused")
QV_GUI_PROPERTY(focusable, "focusable")
QV_GUI_PROPERTY(toggleState, "toggleState")
QV_GUI_PROPERTY(blendMode, "blendMode")
QV_GUI_PROPERTY(renderOrder, "renderOrder")
QV_GUI_PROPERTY(clearMask, "clearMask")
QV_GUI_PROPERTY(orientation, "orientation")
QV_GUI_PROPERTY(strength, "lightStrength")
QV_GUI_PROPERTY(radius, "lightRadius")
QV_GUI_PROPERTY(exponent, "lightExponent")
QV_GUI_PROPERTY(spotAngle, "lightSpotAngle")
QV_GUI_PROPERTY(spotExponent, "lightSpotExponent")
QV_GUI_PROPERTY(animTime, "animTime")
QV_GUI_PROPERTY(animTimeFraction, "animTimeFraction")
QV_GUI_PROPERTY(alpha, "alpha")
QV_GUI_PROPERTY(enabled, "enabled")
QV_GUI_PROPERTY(eventEnabled, "eventEnabled")
QV_GUI_PROPERTY(inverseMask, "inverseMask")
QV_GUI_PROPERTY(localRotate, "rotation")
QV_GUI_PROPERTY(localScale, "scale")
QV_GUI_PROPERTY(localTranslate, "translate")
QV_GUI_PROPERTY(localTranslateX, "translateX")
QV_GUI_PROPERTY(localTranslateY, "translateY")
QV_GUI_PROPERTY(localTranslateZ, "translateZ")
QV_GUI_PROPERTY(mask, "mask")
QV_GUI_PROPERTY(propagateStates, "propagateStates")
QV_GUI_PROPERTY(slider, "slider")
QV_GUI_PROPERTY(tintAmbient, "tintAmbient")
QV_GUI_PROPERTY(tintDiffuse, "tintDiffuse")
QV_GUI_PROPERTY(tintSpecular, "tintSpecular")
QV_GUI_PROPERTY(tintEmissive, "tintEmissive")
QV_GUI_PROPERTY(visible, "visible")
QV_GUI_PROPERTY(layerName, "layerName")
QV_GUI_PROPERTY(pageMode, "pageMode")
QV_GUI_PROPERTY(modal, "modal")
QV_GUI_PROPERTY(string, "string")
QV_GUI_PROPERTY(textAlignment, "textAlignment")
QV_GUI_PROPERTY(textSize, "textSize")
QV_GUI_PROPERTY(charSpacing, "charSpacing")
QV_GUI_PROPERTY(lineHeight, "lineHeight")
QV_GUI_PROPERTY(doubleSided, "doubleSided")

#undef QV_GUI_PROPERTY

namespace {

typedef ktArrayMap<kToken, kGuiProperties::kePropertyType> tGuiPropertyTypes;

void kGuiPropertiesDefine(tGuiPropertyTypes& table) {
  table.replace(kGuiProperties::projection(), kGuiProperties::eInteger);
  table.replace(kGuiProperties::nearPlane(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::farPlane(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::fovHeight(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::aspectRatio(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::focused(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::focusable(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::toggleState(), kGuiProperties::eString);
  table.replace(kGuiProperties::blendMode(), kGuiProperties::eInteger);
  table.replace(kGuiProperties::renderOrder(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::clearMask(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::orientation(), kGuiProperties::eInteger);
  table.replace(kGuiProperties::strength(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::radius(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::exponent(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::spotAngle(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::spotExponent(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::animTime(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::animTimeFraction(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::alpha(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::enabled(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::eventEnabled(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::inverseMask(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::localRotate(), kGuiProperties::eQuaternion);
  table.replace(kGuiProperties::localScale(), kGuiProperties::eVector);
  table.replace(kGuiProperties::localTranslate(), kGuiProperties::eVector);
  table.replace(kGuiProperties::localTranslateX(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::localTranslateY(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::localTranslateZ(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::mask(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::propagateStates(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::slider(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::tintAmbient(), kGuiProperties::eColour);
  table.replace(kGuiProperties::tintDiffuse(), kGuiProperties::eColour);
  table.replace(kGuiProperties::tintSpecular(), kGuiProperties::eColour);
  table.replace(kGuiProperties::tintEmissive(), kGuiProperties::eColour);
  table.replace(kGuiProperties::visible(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::layerName(), kGuiProperties::eString);
  table.replace(kGuiProperties::pageMode(), kGuiProperties::eInteger);
  table.replace(kGuiProperties::modal(), kGuiProperties::eBoolean);
  table.replace(kGuiProperties::string(), kGuiProperties::eString);
  table.replace(kGuiProperties::textAlignment(), kGuiProperties::eInteger);
  table.replace(kGuiProperties::textSize(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::charSpacing(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::lineHeight(), kGuiProperties::eFloat);
  table.replace(kGuiProperties::doubleSided(), kGuiProperties::eBoolean);
}

}  // namespace

kGuiProperties::kePropertyType kGuiProperties::getType(const kToken& name) {
  static const tGuiPropertyTypes s_types = [] {
    tGuiPropertyTypes table;
    kGuiPropertiesDefine(table);
    return table;
  }();
  const auto* entry = s_types.find(name);
  return entry != s_types.end() ? entry->data() : eNotAProperty;
}
