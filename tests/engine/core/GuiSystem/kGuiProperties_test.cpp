#include "engine/core/GuiSystem/kGuiProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"

namespace {

TEST(kGuiProperties, EveryNameHasItsType) {
  using P = kGuiProperties;
  struct Case {
    const kToken& token;
    const char* text;
    P::kePropertyType type;
  } cases[] = {
      {P::projection(), "projection", P::eInteger},      {P::nearPlane(), "nearPlane", P::eFloat},
      {P::farPlane(), "farPlane", P::eFloat},            {P::fovHeight(), "fovHeight", P::eFloat},
      {P::aspectRatio(), "aspectRatio", P::eFloat},      {P::focused(), "focused", P::eBoolean},
      {P::focusable(), "focusable", P::eBoolean},        {P::toggleState(), "toggleState", P::eString},
      {P::blendMode(), "blendMode", P::eInteger},        {P::renderOrder(), "renderOrder", P::eFloat},
      {P::clearMask(), "clearMask", P::eBoolean},        {P::orientation(), "orientation", P::eInteger},
      {P::strength(), "lightStrength", P::eFloat},       {P::radius(), "lightRadius", P::eFloat},
      {P::exponent(), "lightExponent", P::eFloat},       {P::spotAngle(), "lightSpotAngle", P::eFloat},
      {P::spotExponent(), "lightSpotExponent", P::eFloat}, {P::animTime(), "animTime", P::eFloat},
      {P::animTimeFraction(), "animTimeFraction", P::eFloat}, {P::alpha(), "alpha", P::eFloat},
      {P::enabled(), "enabled", P::eBoolean},            {P::eventEnabled(), "eventEnabled", P::eBoolean},
      {P::inverseMask(), "inverseMask", P::eBoolean},    {P::localRotate(), "rotation", P::eQuaternion},
      {P::localScale(), "scale", P::eVector},            {P::localTranslate(), "translate", P::eVector},
      {P::localTranslateX(), "translateX", P::eFloat},   {P::localTranslateY(), "translateY", P::eFloat},
      {P::localTranslateZ(), "translateZ", P::eFloat},   {P::mask(), "mask", P::eBoolean},
      {P::propagateStates(), "propagateStates", P::eBoolean}, {P::slider(), "slider", P::eFloat},
      {P::tintAmbient(), "tintAmbient", P::eColour},     {P::tintDiffuse(), "tintDiffuse", P::eColour},
      {P::tintSpecular(), "tintSpecular", P::eColour},   {P::tintEmissive(), "tintEmissive", P::eColour},
      {P::visible(), "visible", P::eBoolean},            {P::layerName(), "layerName", P::eString},
      {P::pageMode(), "pageMode", P::eInteger},          {P::modal(), "modal", P::eBoolean},
      {P::string(), "string", P::eString},               {P::textAlignment(), "textAlignment", P::eInteger},
      {P::textSize(), "textSize", P::eFloat},            {P::charSpacing(), "charSpacing", P::eFloat},
      {P::lineHeight(), "lineHeight", P::eFloat},        {P::doubleSided(), "doubleSided", P::eBoolean},
  };
  EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), 46u);
  for (const Case& c : cases) {
    EXPECT_STREQ(c.token.str(), c.text);
    EXPECT_EQ(P::getType(kToken(c.text)), c.type) << c.text;
  }
  // Accessor names, other spellings and the empty name are not properties.
  for (const char* text : {"localRotate", "strength", "Alpha", "alpha ", ""})
    EXPECT_EQ(P::getType(kToken(text)), P::eNotAProperty) << "'" << text << "'";
}

class GuiPropertyTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("props"), kCameraParams(), kLightDesc()};

  void set(const char* object, const char* property, const char* value) {
    kGuiNamedArgs args(kToken("propertyName"), kString(property));
    args.setText(kToken("propertyValue"), kString(value));
    presentation.performTargetedAction(kToken(object), kGuiAction(kToken("setProperty"), kToken(object), args),
                                       kGuiNamedArgs());
  }
  std::string get(const char* object, const char* property) {
    return presentation.findObject(kToken(object))->getProperty(kToken(property), 0).str();
  }
};

TEST_F(GuiPropertyTest, EveryAnsweredPropertyRoundTripsThroughSetPropertyAndItsType) {
  presentation.createGroup(kToken("group"));
  presentation.createSlide(false, kToken("slide"));
  presentation.createLayout(0, kToken("layout"));
  presentation.createText(kTokenPath(kString("FONT")), kTokenPath(kString("FONT")), kToken("text"));
  struct Case {
    const char* object;
    const char* property;
    const char* value;
    const char* reads;
  } cases[] = {
      {"group", "alpha", "0.25", "0.25"},
      {"group", "slider", "3", "3.00"},
      {"group", "translateX", "1.5", "1.50"},
      {"group", "translateY", "-2", "-2.00"},
      {"group", "translateZ", "4", "4.00"},
      {"group", "translate", "vec3(1 2 3)", "vec3(1.000000 2.000000 3.000000)"},
      {"group", "scale", "vec3(3 7 9)", "vec3(3.000000 3.000000 3.000000)"},
      {"group", "rotation", "quat(0 0 1 0)", "quat(0.000000 0.000000 1.000000 0.000000)"},
      {"group", "tintAmbient", "colour(0.1 0.2 0.3 0.4)", "colour(0.100000 0.200000 0.300000 0.400000)"},
      {"group", "tintDiffuse", "colour(1 0 0 1)", "colour(1.000000 0.000000 0.000000 1.000000)"},
      {"group", "tintSpecular", "colour(0 1 0 1)", "colour(0.000000 1.000000 0.000000 1.000000)"},
      {"group", "tintEmissive", "colour(0 0 1 1)", "colour(0.000000 0.000000 1.000000 1.000000)"},
      {"group", "visible", "false", "false"},
      {"group", "enabled", "false", "false"},
      {"group", "eventEnabled", "false", "false"},
      {"group", "propagateStates", "false", "false"},
      {"group", "mask", "true", "true"},
      {"group", "inverseMask", "true", "true"},
      {"slide", "renderOrder", "5", "5.00"},
      {"slide", "modal", "true", "true"},
      {"slide", "alpha", "0.5", "0.50"},  // a subclass passes on the names it does not answer
      {"layout", "orientation", "65538", "65538"},
      {"defaultLayer", "renderOrder", "2", "2.00"},
      {"defaultLayer", "blendMode", "3", "3"},
      {"defaultCamera", "nearPlane", "0.5", "0.50"},
      {"defaultCamera", "farPlane", "250", "250.00"},
      {"defaultCamera", "fovHeight", "60", "60.00"},
      {"defaultCamera", "aspectRatio", "1.6", "1.60"},
      {"defaultCamera", "projection", "1", "1"},
      {"defaultCamera", "translateX", "2", "2.00"},
      {"defaultLight", "lightStrength", "0.75", "0.75"},
      {"defaultLight", "lightRadius", "9", "9.00"},
      {"defaultLight", "lightExponent", "2", "2.00"},
      {"defaultLight", "lightSpotAngle", "0.5", "0.50"},
      {"defaultLight", "lightSpotExponent", "4", "4.00"},
      {"text", "layerName", "hud", "hud"},
      // Names of the catalogue that no object answers read as their type's default.
      {"group", "clearMask", "true", "false"},
      {"group", "pageMode", "3", "0"},
      {"group", "orientation", "2", "0"},
      {"group", "toggleState", "on", ""},
      {"group", "lightStrength", "1", "0.00"},
      {"slide", "pageMode", "1", "0"},
      {"defaultCamera", "blendMode", "5", "0"},
      {"defaultLayer", "projection", "1", "0"},
  };
  for (const Case& c : cases) {
    set(c.object, c.property, c.value);
    EXPECT_EQ(get(c.object, c.property), c.reads) << c.object << "." << c.property;
  }
}

TEST_F(GuiPropertyTest, UnknownNamesAndChannelsPastTheWordSetNothing) {
  presentation.createGroup(kToken("group"));
  const char* all[] = {"alpha", "slider", "translate", "scale", "rotation", "tintDiffuse", "visible", "enabled"};
  std::vector<std::string> before;
  for (const char* p : all) before.push_back(get("group", p));
  set("group", "Alpha", "0.5");
  set("group", "localRotate", "quat(0 0 1 0)");
  set("group", "", "1");
  kGuiObject* group = presentation.findObject(kToken("group"));
  for (const char* channel : {"32", "-1", "1000"}) {
    kGuiNamedArgs args(kToken("propertyName"), kString("alpha"));
    args.setText(kToken("propertyValue"), kString("0.5"));
    args.setText(kToken("channel"), kString(channel));
    group->actionSetProperty(args);
  }
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(get("group", all[i]), before[i]) << all[i];
  EXPECT_EQ(group->getProperty(kToken("Alpha"), 0).str(), std::string());
}

TEST_F(GuiPropertyTest, CameraPropertiesReachItsParameters) {
  const kCameraParams& params = presentation.getDefaultCamera()->getParams();
  struct Case {
    const char* property;
    const char* value;
    const char* reads;
    float fov;  // stored, in radians for a perspective camera
    float aspect;
    float inverseAspect;
    s32 projection;
  } cases[] = {
      {"fovHeight", "45", "45.00", 0.785398f, 4.0f / 3.0f, 0.75f, 0},
      {"aspectRatio", "2", "2.00", 0.785398f, 2.0f, 0.5f, 0},
      // A ratio without an inverse and a projection that does not exist change nothing.
      {"aspectRatio", "0", "2.00", 0.785398f, 2.0f, 0.5f, 0},
      {"projection", "7", "0", 0.785398f, 2.0f, 0.5f, 0},
      {"projection", "-1", "0", 0.785398f, 2.0f, 0.5f, 0},
      // The stored radians read as a height once the camera is orthographic.
      {"projection", "1", "1", 0.785398f, 2.0f, 0.5f, 1},
      {"fovHeight", "45", "45.00", 45.0f, 2.0f, 0.5f, 1},
      {"projection", "0", "0", 45.0f, 2.0f, 0.5f, 0},
      {"fovHeight", "90", "90.00", 1.570796f, 2.0f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    set("defaultCamera", c.property, c.value);
    EXPECT_EQ(get("defaultCamera", c.property), c.reads) << c.property << " " << c.value;
    EXPECT_NEAR(params.getFovVerticalRad(), c.fov, 1e-5f) << c.property << " " << c.value;
    EXPECT_FLOAT_EQ(params.getAspectRatio(), c.aspect) << c.property << " " << c.value;
    EXPECT_FLOAT_EQ(params.getInverseAspectRatio(), c.inverseAspect) << c.property << " " << c.value;
    EXPECT_EQ(static_cast<s32>(params.getProjectionType()), c.projection) << c.property << " " << c.value;
  }
}

}  // namespace
