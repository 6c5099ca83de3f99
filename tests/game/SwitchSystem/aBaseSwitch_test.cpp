#include "game/SwitchSystem/aBaseSwitch.h"

#include <gtest/gtest.h>

#include "tests/game/SwitchSystem/SwitchTestSupport.h"

namespace {

using switchtest::FakeProp;
using switchtest::tPlays;

class BaseSwitch : public switchtest::SwitchFixture {};

TEST_F(BaseSwitch, KeysAreReadInOrderAndEachMissingOneIsNamed) {
  // Each kind lacks one key and every key after it: the error names that key, so each key is
  // read before the ones listed after it.
  struct tList {
    const char* prefix;
    switchtest::tItems items;
    bool archetypeKeys;
  };
  const tList lists[] = {{"Arch", switchtest::archetypeItems(), true}, {"Place", switchtest::placementItems(), false}};
  for (const tList& list : lists)
    for (const auto& key : list.items) {
      SCOPED_TRACE(key.first);
      const std::string kind = std::string(list.prefix) + key.first;
      const std::string text =
          list.archetypeKeys
              ? switchtest::kindHead("aBaseSwitch") + switchtest::lines(list.items, key.first) +
                    "instance propInstance = null;\n" + switchtest::lines(switchtest::placementItems())
              : switchtest::kindHead("aBaseSwitch") + switchtest::lines(switchtest::archetypeItems()) +
                    "instance propInstance = null;\n" + switchtest::lines(list.items, key.first);
      owner.add(kind.c_str(), text.c_str());
      FakeProp& prop = props.emplace_back();
      EXPECT_EQ(make(kind.c_str(), ("s" + kind).c_str(), &prop), nullptr);
      EXPECT_EQ(lastError, "Could not get item: " + key.first);
      EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
    }
}

TEST_F(BaseSwitch, ArchetypeFailuresNameTheArchetypeAndTheFile) {
  struct tCase {
    const char* kind;
    const char* line;
    const char* error;
  };
  const tCase cases[] = {
      {"Lost", "override string stateEngineFilename = \"machines/NOWHERE.SEL\";",
       "Archetype Lost failed to load state engine MACHINES\\NOWHERE.SEL"},
      {"NoGlow", "override string mechanicEffectXML = \"\";",
       "Base switch archetype NoGlow failed to create a mechanic effect prop element from the actor file "},
      {"NoSpark", "override string alternateMechanicEffectXML = \"\";",
       "Base switch archetype NoSpark failed to create its alternate mechanic effect prop element from the actor "
       "file "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    owner.add(c.kind, (std::string("inherits Switch;\n") + c.line + "\n").c_str());
    FakeProp& prop = props.emplace_back();
    EXPECT_EQ(make(c.kind, c.kind, &prop), nullptr);
    EXPECT_EQ(lastError, c.error);
  }
}

TEST_F(BaseSwitch, CanBeUsedFollowsUsesTransitionsAndCheckpoints) {
  // Steps: "use", "finish" (the running animation ends), "wait" (1 s passes), "advance" (a
  // checkpoint), "back" (return to it). After each: off, can be used, transitioning.
  struct tStep {
    const char* what;
    bool off;
    bool usable;
    bool transitioning;
  };
  struct tCase {
    const char* name;
    bool reusable;
    bool whileTransitioning;
    float autoOff;
    std::vector<tStep> steps;
  };
  const tCase cases[] = {
      {"reusable", true, true, 0.0f,
       {{"use", false, true, true}, {"finish", false, true, false}, {"use", true, true, true},
        {"use", false, true, true}}},
      {"single use", false, true, 0.0f,
       {{"use", false, false, true}, {"finish", false, false, false}, {"use", false, false, false}}},
      {"not while transitioning", true, false, 0.0f,
       {{"use", false, false, true}, {"use", false, false, true}, {"finish", false, true, false},
        {"use", true, false, true}}},
      // The countdown ends while the switch is still turning on: the use is refused and the
      // countdown does not start again.
      {"auto-off refused", true, false, 0.5f,
       {{"use", false, false, true}, {"wait", false, false, true}, {"finish", false, true, false},
        {"wait", false, true, false}}},
      {"auto-off", true, true, 0.5f, {{"use", false, true, true}, {"finish", false, true, false}, {"wait", true, true, true}}},
      {"auto-off single use", false, true, 0.5f,
       {{"use", false, false, true}, {"finish", false, false, false}, {"wait", false, false, false}}},
      // A return to a checkpoint before the use gives the use back; one after it does not.
      {"back before", false, true, 0.0f,
       {{"advance", true, true, false}, {"use", false, false, true}, {"back", true, true, false},
        {"use", false, false, true}}},
      {"back after", false, true, 0.0f,
       {{"use", false, false, true}, {"finish", false, false, false}, {"advance", false, false, false},
        {"back", false, false, false}}},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProp& prop = props.emplace_back();
    aBaseSwitch* s = make("Switch", ("s" + std::to_string(n++)).c_str(), &prop,
                          {{"switchIsReusable", kDDFVariant(c.reusable)},
                           {"canBeUsedWhileTransitioning", kDDFVariant(c.whileTransitioning)},
                           {"autoTurnOffTime", kDDFVariant(c.autoOff)}});
    ASSERT_NE(s, nullptr) << lastError;
    s->onActivate();
    step(*s);
    for (const tStep& st : c.steps) {
      SCOPED_TRACE(st.what);
      const std::string what = st.what;
      if (what == "use") {
        s->tryToUseSwitch();
        step(*s);
      } else if (what == "finish") {
        prop.finishAll();
        step(*s);
      } else if (what == "wait") {
        step(*s, 1.0f);
      } else if (what == "advance") {
        s->onLevelProgressionAdvance();
      } else {
        s->onLevelProgressionBackTrackInitialiseState();
        s->onLevelProgressionBackTrackPostInitialiseState();
        step(*s);
      }
      EXPECT_EQ(s->isOff(), st.off);
      EXPECT_EQ(s->canBeUsed(), st.usable);
      EXPECT_EQ(s->isTransitioning(), st.transitioning);
    }
  }
}

TEST_F(BaseSwitch, EventsFollowTheStateAtTheUseOrAtTheSettledPose) {
  // "u" uses the switch, "f" lets the running animation end; each step lists the events.
  struct tStep {
    char what;
    std::vector<std::string> events;
  };
  struct tCase {
    const char* name;
    bool waitOn;
    bool waitOff;
    bool onReusable;
    std::vector<std::string> settling;  // the settled off pose reached after activation
    std::vector<tStep> steps;
  };
  const tCase cases[] = {
      {"at the use", false, false, true, {},
       {{'u', {"+on()", "-whileOff", "+whileOn()"}}, {'f', {}}, {'u', {"+off()", "-whileOn", "+whileOff()"}},
        {'f', {}}, {'u', {"+on()", "-whileOff", "+whileOn()"}}}},
      {"waiting for on", true, false, true, {},
       {{'u', {}}, {'f', {"+on()", "-whileOff", "+whileOn()"}}, {'u', {"+off()", "-whileOn", "+whileOff()"}}}},
      // The off pose reached at activation is no turn: it fires nothing, wait or not.
      {"waiting for off", false, true, true, {},
       {{'u', {"+on()", "-whileOff", "+whileOn()"}}, {'f', {}}, {'u', {}}, {'f', {"+off()", "-whileOn", "+whileOff()"}}}},
      // Turned back on before the off pose: no off events for that round.
      {"round turned back", false, true, true, {},
       {{'u', {"+on()", "-whileOff", "+whileOn()"}}, {'f', {}}, {'u', {}}, {'u', {"+on()"}}, {'f', {}}}},
      // Rule 0: the turned-on event starts the first time only.
      {"turned on once", false, false, false, {},
       {{'u', {"+on()", "-whileOff", "+whileOn()"}}, {'u', {"+off()", "-whileOn", "+whileOff()"}},
        {'u', {"-whileOff", "+whileOn()"}}}},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProp& prop = props.emplace_back();
    aBaseSwitch* s = make("Switch", ("s" + std::to_string(n++)).c_str(), &prop,
                          {{"waitForOnTransitionCompleteToUpdateEvents", kDDFVariant(c.waitOn)},
                           {"waitForOffTransitionCompleteToUpdateEvents", kDDFVariant(c.waitOff)},
                           {"turnedOnEventReusable", kDDFVariant(c.onReusable)}});
    ASSERT_NE(s, nullptr) << lastError;
    EXPECT_EQ(heard(*s), std::vector<std::string>{"+whileOff()"});
    s->onActivate();
    step(*s);
    EXPECT_EQ(heard(*s), c.settling);
    int i = 0;
    for (const tStep& st : c.steps) {
      SCOPED_TRACE(i++);
      if (st.what == 'u') s->tryToUseSwitch();
      else prop.finishAll();
      step(*s);
      EXPECT_EQ(heard(*s), st.events);
    }
  }
}

TEST_F(BaseSwitch, APoseReachedAgainByAResetFiresNoEventsOfItsOwn) {
  FakeProp& prop = props.emplace_back();
  aBaseSwitch* s = make("Switch", "s", &prop,
                        {{"waitForOnTransitionCompleteToUpdateEvents", kDDFVariant(true)},
                         {"waitForOffTransitionCompleteToUpdateEvents", kDDFVariant(true)}});
  ASSERT_NE(s, nullptr) << lastError;
  heard(*s);
  s->onActivate();
  step(*s);
  EXPECT_EQ(heard(*s), std::vector<std::string>{});
  s->tryToUseSwitch();
  step(*s);
  prop.finishAll();
  step(*s);
  EXPECT_EQ(heard(*s), (std::vector<std::string>{"+on()", "-whileOff", "+whileOn()"}));
  s->onLevelProgressionAdvance();
  // Deactivated and active again, and back at the checkpoint: the on pose is taken again
  // without a second turned-on start.
  s->onDeactivate();
  s->onActivate();
  step(*s);
  EXPECT_EQ(heard(*s), std::vector<std::string>{});
  s->onLevelProgressionBackTrackInitialiseState();
  s->onLevelProgressionBackTrackPostInitialiseState();
  heard(*s);
  step(*s);
  EXPECT_EQ(prop.take().back(), "on + loop");
  EXPECT_EQ(heard(*s), std::vector<std::string>{});
  // A switch deactivated before its pose was reached fires the waiting events when it settles.
  s->tryToUseSwitch();
  step(*s);
  s->onDeactivate();
  s->onActivate();
  step(*s);
  EXPECT_EQ(heard(*s), (std::vector<std::string>{"+off()", "-whileOn", "+whileOff()"}));
}

TEST_F(BaseSwitch, BlankEventsNeverRunAndASwitchMayStartOn) {
  FakeProp& a = props.emplace_back();
  aBaseSwitch* blank = make("Switch", "blank", &a,
                            {{"turnedOnEvent", kDDFVariant(kToken(""))},
                             {"whileOffEvent", kDDFVariant(kToken(""))},
                             {"whileOnEvent", kDDFVariant(kToken(""))}});
  ASSERT_NE(blank, nullptr) << lastError;
  blank->onActivate();
  step(*blank);
  blank->tryToUseSwitch();
  blank->tryToUseSwitch();
  EXPECT_EQ(heard(*blank), std::vector<std::string>{"+off()"});
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("whileOff")), 0);

  FakeProp& b = props.emplace_back();
  aBaseSwitch* lit = make("Switch", "lit", &b, {{"offIsDefaultState", kDDFVariant(false)}});
  ASSERT_NE(lit, nullptr) << lastError;
  EXPECT_FALSE(lit->isOff());
  EXPECT_EQ(heard(*lit), std::vector<std::string>{"+whileOn()"});
  lit->onActivate();
  step(*lit);
  bool off = true;
  EXPECT_TRUE(lit->getStateEngine()->getVariable(kToken("isOff"), off));
  EXPECT_FALSE(off);
  EXPECT_EQ(b.take(), tPlays{"on + loop"});
}

TEST_F(BaseSwitch, ATransitionReversesInPlaceAndABackwardStartBeginsAtTheEnd) {
  FakeProp& prop = props.emplace_back();
  aBaseSwitch* s = make("Switch", "s", &prop);
  ASSERT_NE(s, nullptr) << lastError;
  s->onActivate();
  step(*s);
  EXPECT_EQ(prop.take(), tPlays{"off + loop"});
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(prop.take(), tPlays{"offToOn +"});
  prop.startAll();
  prop.getAnimationState().m_position = 0.5f;
  // Used again half way: the same animation runs back from where it stands.
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(prop.take(), tPlays{});
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_speed, -1.0f);
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 0.5f);
  EXPECT_FALSE(s->isPlayingForwards());
  prop.finishAll();
  step(*s);
  EXPECT_EQ(prop.take(), tPlays{"off + loop"});
  // Forwards to the on pose, then turning off starts the transition backwards from its end.
  s->tryToUseSwitch();
  step(*s);
  prop.startAll();
  prop.finishAll();
  step(*s);
  EXPECT_EQ(prop.take(), (tPlays{"offToOn +", "on + loop"}));
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(prop.take(), tPlays{"offToOn -"});
  prop.startAll();
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 2.0f);
}

TEST_F(BaseSwitch, AUseBeforeTheMachineSettlesRestsItOnTheChosenSide) {
  FakeProp& prop = props.emplace_back();
  aBaseSwitch* s = make("Switch", "s", &prop);
  ASSERT_NE(s, nullptr) << lastError;
  s->onActivate();
  s->tick(0.0f);
  s->tryToUseSwitch();
  step(*s);
  step(*s);
  EXPECT_FALSE(s->isOff());
  EXPECT_EQ(prop.take(), tPlays{"on + loop"});
}

TEST_F(BaseSwitch, MechanicEffectsArePlacedUnrotatedAndFollowTheTransform) {
  FakeProp& prop = props.emplace_back();
  const kQuatF4 turn(0.0f, 0.0f, 0.70710677f, 0.70710677f);  // a quarter turn about z
  aBaseSwitch* s = make("Switch", "s", &prop, {}, kTransform(kVectorF3(10, 0, 0), turn, 1.0f));
  ASSERT_NE(s, nullptr) << lastError;
  ASSERT_EQ(s->getMechanicEffectCount(), 2);
  world.flushSceneDatabase();
  const kVectorF3 first = s->getMechanicEffect(0)->getTransform().getTranslate();
  EXPECT_NEAR(first.x, 11.0f, 1e-4f);
  EXPECT_NEAR(first.y, 0.0f, 1e-4f);
  EXPECT_EQ(s->getMechanicEffect(0)->getElement(), s->getMechanicEffect(1)->getElement());
  // The next transform carries the offsets round with the object.
  s->onFinalizeTransform(kTransform(kVectorF3(0, 0, 5), turn, 2.0f));
  world.flushSceneDatabase();
  const kVectorF3 moved = s->getMechanicEffect(1)->getTransform().getTranslate();
  EXPECT_NEAR(moved.x, -4.0f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.z, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(s->getMechanicEffect(1)->getTransform().getScale(), 2.0f);
}

TEST_F(BaseSwitch, MechanicEffectsShowPerActionAndFlags) {
  struct tCase {
    bool onVisible;
    bool offVisible;
  };
  const char* const actions[] = {"se_playTurningOnAnimation", "se_playOnAnimation", "se_playTurningOffAnimation",
                                 "se_playOffAnimation"};
  int n = 0;
  for (const tCase& c : {tCase{false, false}, tCase{true, false}, tCase{false, true}, tCase{true, true}}) {
    SCOPED_TRACE(n);
    FakeProp& prop = props.emplace_back();
    aBaseSwitch* s = make("Switch", ("s" + std::to_string(n++)).c_str(), &prop);
    ASSERT_NE(s, nullptr) << lastError;
    s->setMechanicEffectFlags(false, c.onVisible, c.offVisible);
    s->onActivate();
    const bool expected[] = {c.onVisible, false, c.offVisible, true};
    for (int a = 0; a < 4; ++a) {
      SCOPED_TRACE(actions[a]);
      EXPECT_TRUE(s->processMessage(kToken(actions[a]), kMessageVariantArray()));
      EXPECT_EQ(visible(*s->getMechanicEffect(0)), expected[a]);
      EXPECT_EQ(visible(*s->getMechanicEffect(1)), expected[a]);
    }
  }
  // No positions, no effects; the elements are still required.
  FakeProp& prop = props.emplace_back();
  aBaseSwitch* bare = make("Switch", "bare", &prop, {{"mechanicEffectPositions", kDDFVariant(ktArray<kVectorF3>())}});
  ASSERT_NE(bare, nullptr) << lastError;
  EXPECT_EQ(bare->getMechanicEffectCount(), 0);
}

TEST_F(BaseSwitch, ABackTrackRestoresStateUsesAndEvents) {
  FakeProp& prop = props.emplace_back();
  aBaseSwitch* s = make("Switch", "s", &prop, {{"turnedOnEventReusable", kDDFVariant(false)}});
  ASSERT_NE(s, nullptr) << lastError;
  s->onActivate();
  step(*s);
  s->tryToUseSwitch();
  step(*s);
  heard(*s);
  s->onLevelProgressionAdvance();
  EXPECT_FALSE(s->isSavedOff());
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(heard(*s), (std::vector<std::string>{"+off()", "-whileOn", "+whileOff()"}));
  prop.take();
  s->onLevelProgressionBackTrackInitialiseState();
  // Every start is ended, then those running at the checkpoint start again.
  EXPECT_EQ(heard(*s), (std::vector<std::string>{"-on", "-off", "-whileOff"}));
  s->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(heard(*s), (std::vector<std::string>{"+on()", "+whileOn()"}));
  EXPECT_FALSE(s->isOff());
  EXPECT_TRUE(s->getLastAnimation().isEmpty());
  step(*s);
  EXPECT_EQ(prop.take(), tPlays{"on + loop"});
  // The turned-on event keeps its once-only count across the return.
  s->tryToUseSwitch();
  s->tryToUseSwitch();
  EXPECT_EQ(heard(*s), (std::vector<std::string>{"+off()", "-whileOn", "+whileOff()", "-whileOff", "+whileOn()"}));
}

}  // namespace
