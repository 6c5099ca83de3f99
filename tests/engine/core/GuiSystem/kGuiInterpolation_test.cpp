#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

// The arguments of an "interpolatePropertyTo" along a straight line.
kGuiNamedArgs fadeArgs(const char* property, const char* value, const char* duration) {
  kGuiNamedArgs args(kToken("propertyName"), kString(property));
  args.setText(kToken("propertyValue"), kString(value));
  args.setText(kToken("duration"), kString(duration));
  args.setText(kToken("bezier"), kString("false"));
  args.setText(kToken("Y1"), kString("0.3333333"));
  args.setText(kToken("Y2"), kString("0.6666667"));
  return args;
}

class GuiInterpolationTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("fades"), kCameraParams(), kLightDesc()};
  kGuiGroup* object = presentation.createGroup(kToken("object"));

  // Through the registry, so the catalogue defaults are filled in as in a running screen.
  void perform(const kGuiAction& action) { presentation.performTargetedAction(object->getName(), action, kGuiNamedArgs()); }
  void perform(const char* action, std::initializer_list<std::pair<const char*, const char*>> args) {
    kGuiNamedArgs named;
    for (const auto& arg : args) named.setText(kToken(arg.first), kString(arg.second));
    perform(kGuiAction(kToken(action), object->getName(), named));
  }
  std::string read(const char* property) { return object->getProperty(kToken(property), 0).str(); }
};

TEST_F(GuiInterpolationTest, DefaultCurveIsTheNearlyStraightPolylineAndEndsExactly) {
  perform("interpolatePropertyTo", {{"propertyName", "alpha"}, {"propertyValue", "0"}, {"duration", "1"}});
  ASSERT_TRUE(object->isInterpolating(kGuiProperties::alpha()));
  const char* readings[] = {"0.67", "0.33", "0.00"};
  for (const char* expected : readings) {
    object->tick(1.0f / 3.0f);
    EXPECT_EQ(read("alpha"), expected);
  }
  object->tick(0.01f);
  EXPECT_EQ(object->getAlpha(), 0.0f);
  EXPECT_EQ(object->getInterpolatorCount(), 0u);
}

TEST_F(GuiInterpolationTest, CurvesAndDurationsAsATable) {
  struct Case {
    const char* name;
    const char* duration;
    const char* bezier;
    const char* y1;
    const char* y2;
    float dt;
    s32 ticks;
    float expected;    // alpha after the ticks, from 0 towards 1
    bool stillRunning;
  } cases[] = {
      {"bezier overshoots mid-way", "1", "true", "1.2", "1.2", 0.5f, 1, 1.025f, true},
      {"bezier ends on the target", "1", "true", "1.2", "1.2", 0.5f, 2, 1.0f, false},
      {"bezier of the default controls", "1", "true", "0.33", "0.67", 0.5f, 1, 0.5f, true},
      {"linear at one third", "3", "false", "0.25", "0.75", 1.0f, 1, 0.25f, true},
      {"zero duration ends on the first tick", "0", "false", "0.33", "0.67", 0.1f, 1, 1.0f, false},
      {"negative duration never moves", "-1", "false", "0.33", "0.67", 10.0f, 5, 0.0f, true},
  };
  for (const Case& c : cases) {
    object->setAlpha(0.0f);
    perform("interpolatePropertyTo", {{"propertyName", "alpha"},
                                      {"propertyValue", "1"},
                                      {"duration", c.duration},
                                      {"bezier", c.bezier},
                                      {"Y1", c.y1},
                                      {"Y2", c.y2}});
    for (s32 i = 0; i < c.ticks; ++i) object->tick(c.dt);
    EXPECT_NEAR(object->getAlpha(), c.expected, 1e-5f) << c.name;
    EXPECT_EQ(object->isInterpolating(kGuiProperties::alpha()), c.stillRunning) << c.name;
    object->destroyAllInterpolators();
  }
}

TEST_F(GuiInterpolationTest, ToAndByFormsOfEveryInterpolableType) {
  object->setLocalTranslate(kVectorF3(1, 0, 0));
  object->setTintDiffuse(kColour(0, 0, 0, 1));
  object->setAlpha(0.5f);
  perform("interpolatePropertyBy", {{"propertyName", "alpha"}, {"delta", "0.25"}, {"duration", "1"}});
  perform("interpolatePropertyTo",
          {{"propertyName", "translate"}, {"propertyValue", "vec3(3 2 0)"}, {"duration", "1"}});
  perform("interpolatePropertyBy", {{"propertyName", "scale"}, {"delta", "vec3(1 1 1)"}, {"duration", "1"}});
  perform("interpolatePropertyTo",
          {{"propertyName", "tintDiffuse"}, {"propertyValue", "colour(1 0.5 0 0)"}, {"duration", "1"}});
  perform("interpolatePropertyBy",
          {{"propertyName", "rotation"}, {"delta", "vec4(0 0 1 3.14159265)"}, {"duration", "1"}});
  EXPECT_EQ(object->getInterpolatorCount(), 5u);
  object->tick(1.0f);
  EXPECT_EQ(read("alpha"), "0.75");
  EXPECT_EQ(read("translate"), "vec3(3.000000 2.000000 0.000000)");
  EXPECT_EQ(read("scale"), "vec3(2.000000 2.000000 2.000000)");
  EXPECT_EQ(read("tintDiffuse"), "colour(1.000000 0.500000 0.000000 0.000000)");
  // Half a turn about z on top of the identity.
  const kQuatF4 turned = object->getLocalTransform().getRotate();
  EXPECT_NEAR(std::fabs(turned.z), 1.0f, 1e-5f);
  EXPECT_NEAR(turned.w, 0.0f, 1e-5f);
  EXPECT_EQ(object->getInterpolatorCount(), 0u);
}

TEST_F(GuiInterpolationTest, ASecondInterpolationReplacesTheFirstFromWhereItIs) {
  perform("interpolatePropertyTo", {{"propertyName", "translate"}, {"propertyValue", "vec3(10 0 0)"}, {"duration", "1"},
                                    {"bezier", "false"}, {"Y1", "0.3333333"}, {"Y2", "0.6666667"}});
  object->tick(0.75f);
  EXPECT_NEAR(object->getLocalTransform().getTranslate().x, 7.5f, 1e-4f);
  perform("interpolatePropertyTo", {{"propertyName", "translate"}, {"propertyValue", "vec3(0 0 0)"}, {"duration", "1"},
                                    {"bezier", "false"}, {"Y1", "0.3333333"}, {"Y2", "0.6666667"}});
  EXPECT_EQ(object->getInterpolatorCount(), 1u);
  object->tick(0.25f);
  // No jump: a quarter of the way back from 7.5.
  EXPECT_NEAR(object->getLocalTransform().getTranslate().x, 7.5f * 0.75f, 1e-4f);
}

TEST_F(GuiInterpolationTest, SetPropertyStopsOnlyTheInterpolationOfItsOwnName) {
  perform("interpolatePropertyTo", {{"propertyName", "translate"}, {"propertyValue", "vec3(0 4 0)"}, {"duration", "2"}});
  perform("interpolatePropertyTo", {{"propertyName", "translateX"}, {"propertyValue", "8"}, {"duration", "2"}});
  object->tick(1.0f);
  perform(kGuiSetPropertyAction<float>(object->getName(), kGuiProperties::localTranslateX(), -1.0f, 0, 1.0f));
  EXPECT_FALSE(object->isInterpolating(kGuiProperties::localTranslateX()));
  EXPECT_TRUE(object->isInterpolating(kGuiProperties::localTranslate()));
  object->tick(1.0f);
  // "translate" keeps writing the whole translation, x included.
  EXPECT_EQ(read("translate"), "vec3(0.000000 4.000000 0.000000)");
}

TEST_F(GuiInterpolationTest, SetPropertyValuesScalarsAndFallbacks) {
  kGuiLayout* layout = presentation.createLayout(0, kToken("layout"));
  struct Case {
    kGuiObject* target;
    const char* property;
    const char* value;  // null: no "propertyValue"
    const char* scalar;
    const char* reads;
  } cases[] = {
      {object, "tintDiffuse", "colour(1 1 1 1)", "0.5", "colour(0.500000 0.500000 0.500000 0.500000)"},
      {object, "tintAmbient", "not a colour", "1", "colour(1.000000 1.000000 1.000000 1.000000)"},
      {object, "translate", "vec3(1 2 3)", "2", "vec3(2.000000 4.000000 6.000000)"},
      {object, "translate", "garbage", "1", "vec3(0.000000 0.000000 0.000000)"},
      {object, "rotation", "quat(0 1 0 0)", "3", "quat(0.000000 1.000000 0.000000 0.000000)"},
      {object, "rotation", "", "1", "quat(0.000000 0.000000 0.000000 1.000000)"},
      {object, "alpha", "0.5", "0.5", "0.25"},
      {object, "alpha", "", "1", "0.00"},
      {object, "visible", "TRUE", "1", "false"},
      {object, "visible", "true", "0", "true"},
      {layout, "orientation", "7", "0.5", "3"},
      {layout, "orientation", "-7", "0.5", "-3"},
      {layout, "orientation", "2000000000", "4", "2147483647"},
      {layout, "orientation", "2000000000", "-4", "-2147483648"},
      {layout, "orientation", "5", "nan", "0"},
  };
  for (const Case& c : cases) {
    kGuiNamedArgs args(kToken("propertyName"), kString(c.property));
    if (c.value != nullptr) args.setText(kToken("propertyValue"), kString(c.value));
    args.setText(kToken("scalar"), kString(c.scalar));
    args.setText(kToken("channel"), kString("0"));
    c.target->actionSetProperty(args);
    EXPECT_EQ(std::string(c.target->getProperty(kToken(c.property), 0).str()), c.reads)
        << c.property << " " << (c.value ? c.value : "(none)") << " * " << c.scalar;
  }
  // Missing or empty channel and scalar: nothing happens.
  for (const char* missing : {"channel", "scalar"}) {
    kGuiNamedArgs args(kToken("propertyName"), kString("alpha"));
    args.setText(kToken("propertyValue"), kString("0.9"));
    args.setText(kToken("channel"), kString("0"));
    args.setText(kToken("scalar"), kString("1"));
    args.setText(kToken(missing), kString());
    object->actionSetProperty(args);
    EXPECT_NE(read("alpha"), "0.90") << missing;
  }
}

TEST_F(GuiInterpolationTest, UnreadableOrNonInterpolableRequestsDoNothing) {
  struct Case {
    const char* property;
    const char* value;
    const char* duration;
    const char* bezier;
  } cases[] = {
      {"visible", "false", "1", "false"},         // boolean
      {"orientation", "2", "1", "false"},         // integer (not answered here either)
      {"toggleState", "x", "1", "false"},         // string
      {"noSuchProperty", "1", "1", "false"},      // outside the catalogue
      {"alpha", "1", "", "false"},                // empty duration
      {"alpha", "1", "1", "yes"},                 // bezier neither true nor false
      {"translate", "vec3(1 2)", "1", "false"},   // vector that does not read
      {"rotation", "quat(0 0 0)", "1", "false"},  // rotation that does not read
  };
  for (const Case& c : cases) {
    perform("interpolatePropertyTo",
            {{"propertyName", c.property}, {"propertyValue", c.value}, {"duration", c.duration}, {"bezier", c.bezier}});
    EXPECT_EQ(object->getInterpolatorCount(), 0u) << c.property;
  }
  // A float nobody answers runs its course and writes nothing visible.
  perform("interpolatePropertyTo", {{"propertyName", "lightStrength"}, {"propertyValue", "5"}, {"duration", "1"}});
  EXPECT_EQ(object->getInterpolatorCount(), 1u);
  object->tick(1.0f);
  EXPECT_EQ(object->getInterpolatorCount(), 0u);
  EXPECT_EQ(read("lightStrength"), "0.00");
}

TEST_F(GuiInterpolationTest, DisabledObjectsHoldTheirInterpolations) {
  perform("interpolatePropertyTo", {{"propertyName", "alpha"}, {"propertyValue", "0"}, {"duration", "1"},
                                    {"Y1", "0.3333333"}, {"Y2", "0.6666667"}, {"bezier", "false"}});
  object->tick(0.25f);
  object->setEnabled(false);
  object->tick(0.5f);
  EXPECT_EQ(read("alpha"), "0.75");
  object->setEnabled(true);
  object->tick(0.25f);
  EXPECT_EQ(read("alpha"), "0.50");
}

TEST_F(GuiInterpolationTest, PropertyTextsCarryTwoDecimals) {
  object->setAlpha(1.0f / 3.0f);
  EXPECT_EQ(read("alpha"), "0.33");
  EXPECT_EQ(read("noSuchProperty"), "");
}

// A hook that stops its own interpolation while it is being written must not leave the
// object stepping a freed interpolator.
class SelfStoppingObject : public kGuiObject {
 public:
  SelfStoppingObject(const kToken& name, kGuiContext& context) : kGuiObject(name, context) {}
  void onAlphaChange() override {
    if (getAlpha() < 0.5f) destroyAllInterpolators();
  }
};

// A hook that starts further interpolations while one is being written, so the map grows
// (and moves) under the walk.
class SpawningObject : public kGuiObject {
 public:
  SpawningObject(const kToken& name, kGuiContext& context) : kGuiObject(name, context) {}
  s32 spawned = 0;
  void onAlphaChange() override {
    if (spawned >= 6) return;
    static const char* names[] = {"translateX", "translateY", "translateZ", "slider", "tintAmbient", "tintEmissive"};
    const char* property = names[spawned++];
    actionInterpolatePropertyTo(fadeArgs(property, spawned > 4 ? "colour(1 1 1 1)" : "1", "0.5"));
  }
};

TEST_F(GuiInterpolationTest, HooksMayStartInterpolationsWhileTheyAreStepped) {
  SpawningObject spawning(kToken("spawning"), presentation.getContext());
  spawning.spawned = 6;
  spawning.actionInterpolatePropertyTo(fadeArgs("alpha", "0", "2"));
  spawning.spawned = 0;
  for (s32 i = 0; i < 8; ++i) spawning.tick(0.25f);
  EXPECT_EQ(spawning.spawned, 6);
  EXPECT_EQ(spawning.getInterpolatorCount(), 0u);
  EXPECT_EQ(spawning.getAlpha(), 0.0f);
  EXPECT_EQ(spawning.getSlider(), 1.0f);
}

TEST_F(GuiInterpolationTest, HooksMayStopInterpolationsWhileTheyAreStepped) {
  SelfStoppingObject stopping(kToken("stopping"), presentation.getContext());
  stopping.actionInterpolatePropertyTo(fadeArgs("alpha", "0", "1"));
  stopping.actionInterpolatePropertyTo(fadeArgs("slider", "1", "1"));
  for (s32 i = 0; i < 4; ++i) stopping.tick(0.25f);
  EXPECT_EQ(stopping.getInterpolatorCount(), 0u);
  EXPECT_NEAR(stopping.getAlpha(), 0.25f, 1e-5f);
}

}  // namespace
