#include "engine/core/GuiSystem/kGuiObject.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

// Records the hooks in the order they run.
class HookedObject : public kGuiObject {
 public:
  HookedObject(const kToken& name, kGuiContext& context) : kGuiObject(name, context) {}
  std::string hooks;

  void onLocalTransformChange() override { hooks += "transform "; }
  void onLocalTranslateChange() override { hooks += "translate "; }
  void onLocalRotateChange() override { hooks += "rotate "; }
  void onLocalScaleChange() override { hooks += "scale "; }
  void onAmbientTintChange() override { hooks += "ambient "; }
  void onDiffuseTintChange() override { hooks += "diffuse "; }
  void onSpecularTintChange() override { hooks += "specular "; }
  void onEmissiveTintChange() override { hooks += "emissive "; }
  void onAlphaChange() override { hooks += "alpha "; }
  void onSliderChange() override { hooks += "slider "; }
  void onEnabledChange() override { hooks += "enabled "; }
  void onVisibleChange() override { hooks += "visible "; }
  void onEventEnabledChange() override { hooks += "events "; }
  void onMaskChange() override { hooks += "mask "; }
  void onPropagateStatesChange() override { hooks += "propagate "; }
};

class GuiObjectTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("objects"), kCameraParams(), kLightDesc()};
  kGuiContext& context() { return presentation.getContext(); }
};

TEST_F(GuiObjectTest, NewObjectReadsItsDefaults) {
  HookedObject object(kToken("fresh"), context());
  struct Case {
    const char* property;
    const char* text;
  } cases[] = {
      {"enabled", "true"},         {"visible", "true"},
      {"eventEnabled", "true"},    {"propagateStates", "true"},
      {"mask", "false"},           {"inverseMask", "false"},
      {"alpha", "1.00"},           {"slider", "0.00"},
      {"tintAmbient", "colour(0.500000 0.500000 0.500000 1.000000)"},
      {"tintDiffuse", "colour(0.500000 0.500000 0.500000 1.000000)"},
      {"tintSpecular", "colour(0.000000 0.000000 0.000000 1.000000)"},
      {"tintEmissive", "colour(0.000000 0.000000 0.000000 1.000000)"},
      {"scale", "vec3(1.000000 1.000000 1.000000)"},
      {"rotation", "quat(0.000000 0.000000 0.000000 1.000000)"},
      {"notAProperty", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(object.getProperty(kToken(c.property), 0).str(), c.text) << c.property;
  EXPECT_FALSE(object.isObjectUniformScale());
  EXPECT_EQ(object.getChildCount(), 0u);
  EXPECT_EQ(object.getChildAt(0), nullptr);
  EXPECT_EQ(object.getRootName(), kToken("fresh"));
  EXPECT_EQ(object.getInitialStateName(), kToken("__init"));
}

TEST_F(GuiObjectTest, SettersAndPropertiesWriteTheFieldAndCallTheirHooks) {
  struct Case {
    const char* what;
    void (*write)(HookedObject&);
    const char* property;
    const char* text;
    const char* hooks;
  } cases[] = {
      {"setEnabled", [](HookedObject& o) { o.setEnabled(false); }, "enabled", "false", "enabled "},
      {"enabled property", [](HookedObject& o) { o.setBooleanProperty(kGuiProperties::enabled(), false, 0); },
       "enabled", "false", "enabled "},
      {"setVisible", [](HookedObject& o) { o.setVisible(false); }, "visible", "false", "visible "},
      {"setEventEnabled", [](HookedObject& o) { o.setEventEnabled(false); }, "eventEnabled", "false", "events "},
      {"mask", [](HookedObject& o) { o.setBooleanProperty(kGuiProperties::mask(), true, 0); }, "mask", "true", "mask "},
      {"inverse mask", [](HookedObject& o) { o.setBooleanProperty(kGuiProperties::inverseMask(), true, 3); },
       "inverseMask", "true", "mask "},
      {"propagate", [](HookedObject& o) { o.setBooleanProperty(kGuiProperties::propagateStates(), false, 0); },
       "propagateStates", "false", "propagate "},
      {"setAlpha", [](HookedObject& o) { o.setAlpha(1.0f / 3.0f); }, "alpha", "0.33", "alpha "},
      {"slider", [](HookedObject& o) { o.setFloatProperty(kGuiProperties::slider(), 4.0f, 0); }, "slider", "4.00",
       "slider "},
      {"setLocalTranslate", [](HookedObject& o) { o.setLocalTranslate(kVectorF3(1, 2, 3)); }, "translate",
       "vec3(1.000000 2.000000 3.000000)", "translate transform "},
      {"translateY", [](HookedObject& o) { o.setFloatProperty(kGuiProperties::localTranslateY(), 5.0f, 0); },
       "translate", "vec3(0.000000 5.000000 0.000000)", "translate transform "},
      {"setLocalRotate", [](HookedObject& o) { o.setLocalRotate(kQuatF4(0, 0, 1, 0)); }, "rotation",
       "quat(0.000000 0.000000 1.000000 0.000000)", "rotate transform "},
      {"setLocalScale", [](HookedObject& o) { o.setLocalScale(kVectorF3(2, 3, 4)); }, "scale",
       "vec3(2.000000 2.000000 2.000000)", "scale transform "},
      {"scale property", [](HookedObject& o) { o.setVectorProperty(kGuiProperties::localScale(), kVectorF3(3, 7, 9), 0); },
       "scale", "vec3(3.000000 3.000000 3.000000)", "scale transform "},
      {"setTintAmbient", [](HookedObject& o) { o.setTintAmbient(kColour(1, 0, 0, 1)); }, "tintAmbient",
       "colour(1.000000 0.000000 0.000000 1.000000)", "ambient "},
      {"diffuse property",
       [](HookedObject& o) { o.setColourProperty(kGuiProperties::tintDiffuse(), kColour(0, 1, 0, 1), 0); },
       "tintDiffuse", "colour(0.000000 1.000000 0.000000 1.000000)", "diffuse "},
      {"setTintSpecular", [](HookedObject& o) { o.setTintSpecular(kColour(0, 0, 1, 1)); }, "tintSpecular",
       "colour(0.000000 0.000000 1.000000 1.000000)", "specular "},
      {"setTintEmissive", [](HookedObject& o) { o.setTintEmissive(kColour(1, 1, 1, 1)); }, "tintEmissive",
       "colour(1.000000 1.000000 1.000000 1.000000)", "emissive "},
      {"unknown name", [](HookedObject& o) { o.setFloatProperty(kToken("pageMode"), 3.0f, 0); }, "pageMode", "0", ""},
  };
  for (const Case& c : cases) {
    HookedObject object(kToken("target"), context());
    c.write(object);
    EXPECT_STREQ(object.getProperty(kToken(c.property), 0).str(), c.text) << c.what;
    EXPECT_EQ(object.hooks, c.hooks) << c.what;
  }
}

TEST_F(GuiObjectTest, OneTranslateComponentKeepsTheOthersAndTheScale) {
  HookedObject object(kToken("moved"), context());
  object.setLocalTranslate(kVectorF3(1, 2, 3));
  object.setLocalScale(kVectorF3(2, 0, 0));
  object.setFloatProperty(kGuiProperties::localTranslateY(), 5.0f, 0);
  EXPECT_EQ(object.getVectorProperty(kGuiProperties::localTranslate(), 0), kVectorF3(1, 5, 3));
  EXPECT_FLOAT_EQ(object.getLocalTransform().getScale(), 2.0f);
}

TEST_F(GuiObjectTest, EffectiveTintsAndAlphaMultiplyOnlyWhereSet) {
  kGuiGroup* root = presentation.createGroup(kToken("root"));
  kGuiGroup* middle = presentation.createGroup(kToken("middle"));
  kGuiObject* leaf = presentation.createPickable(kToken("leaf"));
  root->addChild(middle);
  middle->addChild(leaf);
  root->setTintDiffuse(kColour(0.5f, 0.5f, 0.5f, 1));
  root->setAlpha(0.5f);
  leaf->setTintDiffuse(kColour(0.5f, 1, 1, 1));
  leaf->setTintEmissive(kColour(0.2f, 0.2f, 0.2f, 1));
  root->queue(presentation);

  // Never written on the path: own default, not marked.
  EXPECT_EQ(leaf->getEffectiveTint(kGuiObject::eTintAmbient), kColour(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FALSE(leaf->isEffectiveTintSet(kGuiObject::eTintAmbient));
  // Set on the root only: passed down unchanged through a middle that never set it.
  EXPECT_EQ(middle->getEffectiveTint(kGuiObject::eTintDiffuse), kColour(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(middle->isEffectiveTintSet(kGuiObject::eTintDiffuse));
  // Set on both ends: the product.
  EXPECT_EQ(leaf->getEffectiveTint(kGuiObject::eTintDiffuse), kColour(0.25f, 0.5f, 0.5f, 1));
  // Set on the leaf only.
  EXPECT_EQ(leaf->getEffectiveTint(kGuiObject::eTintEmissive), kColour(0.2f, 0.2f, 0.2f, 1));
  EXPECT_TRUE(leaf->isEffectiveTintSet(kGuiObject::eTintEmissive));
  EXPECT_FALSE(middle->isEffectiveTintSet(kGuiObject::eTintEmissive));
  EXPECT_FLOAT_EQ(leaf->getEffectiveAlpha(), 0.5f);
  EXPECT_TRUE(leaf->isEffectiveAlphaSet());
  leaf->setAlpha(0.5f);
  root->queue(presentation);
  EXPECT_FLOAT_EQ(leaf->getEffectiveAlpha(), 0.25f);
}

TEST_F(GuiObjectTest, WorldTransformComposesThroughParents) {
  kGuiGroup* root = presentation.createGroup(kToken("root"));
  kGuiObject* child = presentation.createPickable(kToken("child"));
  root->addChild(child);
  root->setLocalTranslate(kVectorF3(10, 0, 0));
  root->setLocalScale(kVectorF3(2, 0, 0));
  root->setLocalRotate(kQuatF4(0, 0, 0.70710678f, 0.70710678f));  // a quarter turn about z
  child->setLocalTranslate(kVectorF3(1, 0, 0));
  child->setLocalScale(kVectorF3(3, 0, 0));
  root->queue(presentation);
  const kTransform& world = child->getWorldTransform();
  EXPECT_NEAR(world.getTranslate().x, 10.0f, 1e-5f);
  EXPECT_NEAR(world.getTranslate().y, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(world.getScale(), 6.0f);
}

TEST_F(GuiObjectTest, HiddenGroupSkipsItsSubtree) {
  kGuiGroup* root = presentation.createGroup(kToken("root"));
  kGuiObject* child = presentation.createPickable(kToken("child"));
  root->addChild(child);
  root->setAlpha(0.5f);
  root->setVisible(false);
  root->queue(presentation);
  EXPECT_FLOAT_EQ(child->getEffectiveAlpha(), 1.0f);
}

TEST_F(GuiObjectTest, DisabledObjectsDoNotTick) {
  kGuiGroup* group = presentation.createGroup(kToken("group"));
  kGuiObject* child = presentation.createPickable(kToken("child"));
  group->addChild(child);
  group->tick(0.5f);
  EXPECT_FLOAT_EQ(child->getStateTime(), 0.5f);
  group->setEnabled(false);
  group->tick(0.5f);
  EXPECT_FLOAT_EQ(group->getStateTime(), 0.5f);
  EXPECT_FLOAT_EQ(child->getStateTime(), 0.5f);  // frozen with its group
  group->setEnabled(true);
  group->tick(0.25f);
  EXPECT_FLOAT_EQ(child->getStateTime(), 0.75f);
}

TEST_F(GuiObjectTest, GroupsAdoptChildrenFromOtherGroupsAndRefuseLoops) {
  kGuiGroup* a = presentation.createGroup(kToken("a"));
  kGuiGroup* b = presentation.createGroup(kToken("b"));
  kGuiGroup* c = presentation.createGroup(kToken("c"));
  a->addChild(b);
  b->addChild(c);
  EXPECT_EQ(c->getRootName(), kToken("a"));
  c->addChild(a);  // would close a loop
  c->addChild(c);
  EXPECT_EQ(c->getChildCount(), 0u);
  EXPECT_EQ(a->getParent(), nullptr);
  a->addChild(c);  // moves c up from b
  EXPECT_EQ(b->getChildCount(), 0u);
  ASSERT_EQ(a->getChildCount(), 2u);
  EXPECT_EQ(a->getChildAt(1), c);
  EXPECT_EQ(a->getChildAt(2), nullptr);
  a->addChild(c);  // already there
  EXPECT_EQ(a->getChildCount(), 2u);
}

TEST_F(GuiObjectTest, GroupExtentsHoldEveryPlacedChild) {
  kGuiGroup* group = presentation.createGroup(kToken("group"));
  kGuiPickable* box = presentation.createPickable(kToken("box"));
  group->addChild(box);
  box->setPickExtents(kVectorF3(1, 1, 1));
  box->setLocalTranslate(kVectorF3(3, 0, -1));
  box->setLocalScale(kVectorF3(2, 0, 0));
  group->layout(kVectorF3());
  EXPECT_EQ(group->getExtents(), kVectorF3(5, 2, 3));
}

}  // namespace
