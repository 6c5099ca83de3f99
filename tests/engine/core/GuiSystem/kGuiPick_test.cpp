#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

using Lines = std::vector<std::string>;

// A button that writes every "pickObject" it performs into the shared log.
class SpyButton : public kGuiInputButton {
 public:
  SpyButton(const kToken& name, kGuiContext& context, Lines& log) : kGuiInputButton(name, context), m_log(log) {}
  void actionPickObject(const kGuiNamedArgs& args) override {
    kString picked;
    kString channel;
    args.retrieveArgumentValue(kGuiParams::picked(), picked);
    args.retrieveArgumentValue(kGuiParams::channel(), channel);
    m_log.push_back(std::string(getName().str()) + " " + picked.str() + " " + channel.str());
    kGuiInputButton::actionPickObject(args);
  }

 private:
  Lines& m_log;
};

// Slides seen through the default camera (at the origin, looking along +y, near 1, far
// 100) or their own; boxes of half size 1 unless told.
class GuiPickTest : public ::testing::Test {
 protected:
  GuiPickTest() {
    first = slide("a");
    presentation.activate();
  }
  ~GuiPickTest() override {
    // The spies leave the registry before the presentation goes.
    owned.clear();
  }
  kGuiSlide* slide(const char* name) {
    kGuiSlide* s = presentation.createSlide(false, kToken(name));
    s->setEnabled(true);
    s->setEventEnabled(true);
    s->setVisible(true);
    return s;
  }
  SpyButton* button(const char* name, kGuiGroup* parent) {
    auto* b = new SpyButton(kToken(name), presentation.getContext(), log);
    owned.emplace_back(b);
    parent->addChild(b);
    b->changeToInitialState();
    return b;
  }
  kGuiPickable* pickable(const char* name, kGuiGroup* parent, const kVectorF3& at, float half = 1.0f) {
    kGuiPickable* p = presentation.createPickable(kToken(name));
    p->setLocalTranslate(at);
    p->setPickExtents(kVectorF3(half, half, half));
    parent->addChild(p);
    return p;
  }
  kGuiCamera* camera(const char* name, kGuiGroup* parent, const kVectorF3& eye) {
    kCameraParams params;
    params.setPosition(eye);
    kGuiCamera* c = presentation.createCamera(params, kToken(name));
    parent->addChild(c);
    return c;
  }
  // A render pass places everything, then the pointer moves.
  void cursor(float x, float y, const char* channel = "0") {
    presentation.render();
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::screenX(), x);
    args.setArgumentValue(kGuiParams::screenY(), y);
    args.setText(kGuiParams::channel(), kString(channel));
    presentation.fireEvent(kGuiEvent(kGuiCursorEvent::name(), args));
  }
  // A render pass places everything, then the d-pad moves (0 left, 1 right, 2 up, 3 down).
  void move(u32 direction, u32 channel = 0) {
    presentation.render();
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::direction(), direction);
    args.setArgumentValue(kGuiParams::channel(), channel);
    presentation.fireEvent(kGuiEvent(kGuiMoveEvent::name(), args));
  }
  Lines take() {
    Lines out;
    out.swap(log);
    return out;
  }
  // Three buttons in a row on the first slide, each with its box, and where the left one's
  // box lies on the screen.
  struct Row {
    SpyButton* left;
    SpyButton* middle;
    SpyButton* right;
    kVectorF3 onLeft;
    // The names of the buttons focused on channel 0, left to right.
    std::string holders() const {
      std::string text;
      for (SpyButton* b : {left, middle, right})
        if (b->isFocused(0)) text += b->getName().str();
      return text;
    }
  };
  Row row() {
    Row r{button("left", first), button("middle", first), button("right", first), kVectorF3()};
    pickable("pLeft", r.left, kVectorF3(-5, 20, 0));
    pickable("pMiddle", r.middle, kVectorF3(0, 20, 0));
    pickable("pRight", r.right, kVectorF3(5, 20, 0));
    EXPECT_TRUE(presentation.getDefaultCamera()->getParams().worldToScreen(kVectorF3(-5, 20, 0), r.onLeft));
    return r;
  }

  kGuiPresentation presentation{kToken("screen"), kCameraParams(), kLightDesc()};
  Lines log;
  std::vector<std::unique_ptr<kGuiObject>> owned;
  kGuiSlide* first = nullptr;
};

TEST_F(GuiPickTest, TheButtonUnderThePointerIsPickedAndTheOthersHearFalseOnce) {
  SpyButton* middle = nullptr;
  float x = -5.0f;
  for (const char* name : {"left", "middle", "right"}) {
    SpyButton* b = button(name, first);
    pickable((std::string("p") + name).c_str(), b, kVectorF3(x, 20, 0));
    x += 5.0f;
    if (std::string(name) == "middle") middle = b;
  }
  cursor(0.0f, 0.0f, "2");
  EXPECT_EQ(take(), (Lines{"left false 2", "middle true 2", "right false 2"}));
  EXPECT_TRUE(middle->isFocused(2));
  EXPECT_EQ(presentation.getQueuedPickableCount(), 0u);
  EXPECT_EQ(presentation.getQueuedPickCameraCount(), 0u);
  // Over nothing: everyone hears false; the middle one gives its focus up.
  cursor(0.9f, 0.9f, "2");
  EXPECT_EQ(take(), (Lines{"left false 2", "middle false 2", "right false 2"}));
  EXPECT_FALSE(middle->isFocused(2));
}

TEST_F(GuiPickTest, TwoPickablesOfOneButtonGiveOneTrueAndNoFalse) {
  SpyButton* b = button("b", first);
  pickable("p1", b, kVectorF3(0, 20, 0));
  pickable("p2", b, kVectorF3(6, 20, 0));
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"b true 0"}));
  // Over the second one only: again one true.
  cursor(0.0f, 0.0f);
  take();
  presentation.findObject(kToken("p1"))->setLocalTranslate(kVectorF3(-6, 20, 0));
  presentation.findObject(kToken("p2"))->setLocalTranslate(kVectorF3(0, 20, 0));
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"b true 0"}));
}

TEST_F(GuiPickTest, TheNearerHitWinsAndTheLaterQueuedWinsATie) {
  struct Case {
    float nearY;
    float farY;
    const char* expected;
  };
  // "front" is queued before "back".
  for (const Case& c : {Case{10, 30, "front"}, Case{30, 10, "back"}, Case{20, 20, "back"}}) {
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiSlide* s = screen.createSlide(false, kToken("only"));
    screen.activate();
    Lines seen;
    std::vector<std::unique_ptr<kGuiObject>> spies;
    for (const char* name : {"front", "back"}) {
      auto* b = new SpyButton(kToken(name), screen.getContext(), seen);
      spies.emplace_back(b);
      s->addChild(b);
      kGuiPickable* p = screen.createPickable(kToken((std::string("p") + name).c_str()));
      p->setLocalTranslate(kVectorF3(0, std::string(name) == "front" ? c.nearY : c.farY, 0));
      p->setPickExtents(kVectorF3(1, 1, 1));
      b->addChild(p);
    }
    screen.render();
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::screenX(), 0.0f);
    args.setArgumentValue(kGuiParams::screenY(), 0.0f);
    screen.fireEvent(kGuiEvent(kGuiCursorEvent::name(), args));
    const std::string winner = c.expected;
    const std::string loser = winner == "front" ? "back" : "front";
    Lines expected = {winner + " true 0", loser + " false 0"};
    if (winner == "back") std::swap(expected[0], expected[1]);
    EXPECT_EQ(seen, expected) << c.nearY << " " << c.farY;
    spies.clear();
  }
}

TEST_F(GuiPickTest, DepthsOfSlidesAreComparedEachThroughItsOwnCamera) {
  // Slide "a" sees its box 50 units away through its own camera; slide "b" (through the
  // default camera) sees its box 5 units away: b's hit is nearer whatever the order.
  SpyButton* far = button("far", first);
  camera("camA", first, kVectorF3(0, -40, 0));
  pickable("pf", far, kVectorF3(0, 10, 0));
  kGuiSlide* second = slide("b");
  SpyButton* nearButton = button("near", second);
  pickable("pn", nearButton, kVectorF3(0, 5, 0));
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"far false 0", "near true 0"}));
  // Move b's box past the far plane of its camera: it no longer counts.
  presentation.findObject(kToken("pn"))->setLocalTranslate(kVectorF3(0, 150, 0));
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"far true 0", "near false 0"}));
}

// Focus is one: the pointer coming onto a button gives it focus and takes it from any other,
// however that one got it; while the pointer rests, focus the d-pad moved stays; leaving a
// button for nothing takes focus from that button alone; a button whose slide stopped picking
// is picked afresh when it comes back under the pointer.
TEST_F(GuiPickTest, FocusFollowsWherePicksStartAndEndAndIsHeldByOneButton) {
  const Row buttons = row();
  SpyButton* left = buttons.left;
  SpyButton* middle = buttons.middle;
  SpyButton* right = buttons.right;
  const auto holders = [&]() { return buttons.holders(); };
  const kVectorF3& onLeft = buttons.onLeft;
  // A screen gives the left one focus as it builds; the pointer then comes onto the middle one.
  left->setFocused(true, 0);
  cursor(0.9f, 0.9f);
  EXPECT_EQ(holders(), "left") << "a pointer over nothing takes no focus given elsewhere";
  cursor(0.0f, 0.0f);
  EXPECT_EQ(holders(), "middle");
  EXPECT_EQ(left->getCurrentStateName(), kGuiInputObject::cDefocusingState);
  // The d-pad moves focus on; the pointer resting on the middle one leaves it there.
  middle->setNeighbourLink(1, right);
  kGuiNamedArgs moveRight;
  moveRight.setArgumentValue(kGuiParams::direction(), 1);
  moveRight.setArgumentValue(kGuiParams::channel(), 0u);
  middle->actionMoveFocus(moveRight);
  EXPECT_EQ(holders(), "right");
  cursor(0.0f, 0.0f);
  EXPECT_EQ(holders(), "right");
  // Leaving the middle one for nothing: the right one keeps its focus.
  cursor(0.9f, 0.9f);
  EXPECT_EQ(holders(), "right");
  // Onto the left one: it alone is focused.
  cursor(onLeft.x, onLeft.y);
  EXPECT_EQ(holders(), "left");
  // The left one's slide stops picking while the d-pad's focus goes elsewhere; back under the
  // pointer it is picked again.
  left->setEventEnabled(false);
  cursor(onLeft.x, onLeft.y);
  EXPECT_EQ(holders(), "left");
  left->setFocused(false, 0);
  right->setFocused(true, 0);
  left->setEventEnabled(true);
  cursor(onLeft.x, onLeft.y);
  EXPECT_EQ(holders(), "left");
}

// With the host's word on the pointer: where it moves, focus follows it onto a button (also
// one that already lay under it) or onto nothing, so that a press there presses nothing; where
// it rests, focus the d-pad moved stays; aimed off the screen it picks nothing, and leaving the
// screen takes focus away. A word goes with one cursor event only.
TEST_F(GuiPickTest, FocusFollowsThePointerWhereItMovesAndStaysWhereItRests) {
  const Row buttons = row();
  SpyButton* middle = buttons.middle;
  const kVectorF3& onLeft = buttons.onLeft;
  middle->setNeighbourLink(1, buttons.right);
  buttons.left->setFocused(true, 0);
  enum Told { kUntold, kRests, kMoves, kOff, kLeaves };
  struct Step {
    const char* what;
    Told told;
    float x, y;       // the cursor
    bool dpadRight;   // the focused button moves focus right first
    const char* holders;
  };
  const Step steps[] = {
      {"resting over nothing: focus given as the screen built stays", kRests, 0.9f, 0.9f, false, "left"},
      {"moving onto the middle one", kMoves, 0.0f, 0.0f, false, "middle"},
      {"the d-pad moves on while the pointer rests on the middle one", kRests, 0.01f, 0.0f, true, "right"},
      {"moving a little within the middle one gives it focus back", kMoves, 0.02f, 0.01f, false, "middle"},
      {"the d-pad moves on again", kRests, 0.02f, 0.01f, true, "right"},
      {"untold, the resting rule holds", kUntold, 0.03f, 0.01f, false, "right"},
      {"moving onto nothing leaves nothing focused", kMoves, 0.9f, 0.9f, false, ""},
      {"moving onto the left one", kMoves, onLeft.x, onLeft.y, false, "left"},
      {"leaving the screen, the cursor still over the left one", kLeaves, onLeft.x, onLeft.y, false, ""},
      {"off the screen the cursor over the middle one picks nothing", kOff, 0.0f, 0.0f, false, ""},
      {"back on the screen, resting over the middle one: picked anew", kRests, 0.0f, 0.0f, false, "middle"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.dpadRight) {
      kGuiNamedArgs moveRight;
      moveRight.setArgumentValue(kGuiParams::direction(), 1);
      moveRight.setArgumentValue(kGuiParams::channel(), 0u);
      middle->actionMoveFocus(moveRight);
      ASSERT_TRUE(buttons.right->isFocused(0));
    }
    if (step.told != kUntold)
      presentation.notePointer(0, step.told == kMoves || step.told == kLeaves, step.told != kOff && step.told != kLeaves);
    cursor(step.x, step.y);
    EXPECT_EQ(buttons.holders(), step.holders);
  }
  // A word for a channel past 31 is ignored; one for channel 1 leaves channel 0 alone.
  presentation.notePointer(32, true, false);
  presentation.notePointer(1, true, false);
  cursor(0.0f, 0.0f);
  EXPECT_TRUE(middle->isFocused(0));
}

// A press goes to the focused button: the one the pointer moved onto, or none when it moved
// onto nothing, whatever it last passed over.
TEST_F(GuiPickTest, APressAfterThePointerMovedOntoNothingPressesNothing) {
  // A button of the presentation's own, whose states find it by name.
  kGuiInputButton* b = presentation.createInputButton(kToken("b"));
  first->addChild(b);
  b->changeToInitialState();
  pickable("pB", b, kVectorF3(0, 20, 0));
  presentation.notePointer(0, true, true);
  cursor(0.0f, 0.0f);
  presentation.tick(0.0f);
  ASSERT_TRUE(b->isFocused(0));
  presentation.notePointer(0, true, true);
  cursor(0.9f, 0.9f);
  presentation.tick(0.0f);
  presentation.fireEvent(kGuiPressAcceptEvent(0));
  EXPECT_FALSE(b->getCurrentStateName() == kGuiInputButton::cPressedState);
  presentation.notePointer(0, true, true);
  cursor(0.0f, 0.0f);
  presentation.tick(0.0f);
  presentation.fireEvent(kGuiPressAcceptEvent(0));
  EXPECT_TRUE(b->getCurrentStateName() == kGuiInputButton::cPressedState);
}

TEST_F(GuiPickTest, OnlyCursorEventsFromEnabledPickablesPick) {
  SpyButton* on = button("on", first);
  pickable("pOn", on, kVectorF3(0, 20, 0));
  SpyButton* off = button("off", first);
  kGuiPickable* pOff = pickable("pOff", off, kVectorF3(0, 10, 0));
  pOff->setEventEnabled(false);
  SpyButton* muted = button("muted", first);
  muted->setEventEnabled(false);
  pickable("pMuted", muted, kVectorF3(0, 5, 0));
  presentation.fireEvent(kGuiPressAcceptEvent(0));
  EXPECT_TRUE(take().empty()) << "only the cursor event picks";
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"on true 0"}));
}

TEST_F(GuiPickTest, SlidesWithoutACameraAndPickablesWithoutATargetAreHandledSoundly) {
  SpyButton* b = button("b", first);
  pickable("p", b, kVectorF3(0, 20, 0));
  // A pick object that names nothing: passed over in the search and the telling.
  kGuiPickable* lost = pickable("lost", b, kVectorF3(0, 10, 0));
  lost->setPickObject(kGuiAction::cTargetChildren);
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"b true 0"}));
  // No camera queued at all: no search, but the objects still hear false.
  presentation.getDefaultCamera()->setEventEnabled(false);
  cursor(0.0f, 0.0f);
  EXPECT_EQ(take(), (Lines{"b false 0"}));
  // A cursor event without a position picks at (-1, -1): nothing there.
  presentation.getDefaultCamera()->setEventEnabled(true);
  presentation.render();
  presentation.fireEvent(kGuiEvent(kGuiCursorEvent::name(), kGuiNamedArgs()));
  EXPECT_EQ(take(), (Lines{"b false 0"}));
}

// Controls linked to nothing: a move goes to the nearest control on the screen that way, a
// step across the way counting twice one along it; an explicit link still leads; disabled,
// unfocusable, hidden and deaf controls, and a toggle holding its entries, are passed over.
class GuiMoveTest : public GuiPickTest {
 public:
  GuiMoveTest() {
    // Four in a square, as the main screen's panels stand; the camera looks along +y, +z up.
    const struct {
      const char* name;
      float x, z;
    } places[] = {{"tl", -5, 5}, {"tr", 5, 5}, {"bl", -5, -5}, {"br", 5, -5}};
    for (const auto& p : places) {
      kGuiInputButton* b = control(p.name, first);
      b->setLocalTranslate(kVectorF3(p.x, 20, p.z));
      grid.push_back(b);
    }
  }
  // A button of the presentation's own, so that its handlers' actions find it as "self".
  kGuiInputButton* control(const char* name, kGuiGroup* parent) {
    kGuiInputButton* b = presentation.createInputButton(kToken(name));
    parent->addChild(b);
    b->changeToInitialState();
    return b;
  }
  kGuiInputButton* at(const char* name) {
    for (kGuiInputButton* b : grid)
      if (std::string(b->getName().str()) == name) return b;
    return nullptr;
  }
  std::string holders(u32 channel = 0) {
    std::string text;
    for (kGuiInputButton* b : grid)
      if (b->isFocused(channel)) text += std::string(text.empty() ? "" : " ") + b->getName().str();
    return text;
  }
  std::vector<kGuiInputButton*> grid;
};

TEST_F(GuiMoveTest, AMoveAlongNoLinkGoesToTheNearestControlThatWay) {
  kVectorF3 up;
  ASSERT_TRUE(presentation.getDefaultCamera()->getParams().worldToScreen(kVectorF3(0, 20, 5), up));
  ASSERT_GT(up.y, 0.0f) << "the screen's y grows upwards";
  const struct {
    const char* name;
    const char* from;
    u32 direction;
    const char* to;  // the holder afterwards
  } cases[] = {
      {"right along the top row", "tl", 1, "tr"},
      {"down the left column", "tl", 3, "bl"},
      {"up the right column", "br", 2, "tr"},
      {"left along the bottom row", "br", 0, "bl"},
      {"nothing further left: refused, focus stays", "tl", 0, "tl"},
      {"nothing further down", "br", 3, "br"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (kGuiInputButton* b : grid) b->setFocused(false, 0);
    at(c.from)->takeFocus(0, kGuiNamedArgs());
    move(c.direction);
    EXPECT_EQ(holders(), c.to);
    if (std::string(c.from) == c.to) {
      EXPECT_EQ(at(c.from)->getCurrentStateName(), kGuiInputObject::cRefuseDefocusState);
    } else {
      EXPECT_EQ(at(c.from)->getCurrentStateName(), kGuiInputObject::cDefocusingState);
      EXPECT_EQ(at(c.to)->getCurrentStateName(), kGuiInputObject::cFocusingState);
    }
  }
}

TEST_F(GuiMoveTest, LinksLeadAndControlsThatCannotTakeFocusArePassedOver) {
  const struct {
    const char* name;
    std::function<void(GuiMoveTest&)> setUp;
    const char* to;  // the holder after right from the top left
  } cases[] = {
      {"an explicit link leads past the nearer one",
       [](GuiMoveTest& t) { t.at("tl")->setNeighbourLink(1, t.at("br")); }, "br"},
      {"a disabled one", [](GuiMoveTest& t) { t.at("tr")->setEnabled(false); }, "br"},
      {"an unfocusable one",
       [](GuiMoveTest& t) { t.at("tr")->setBooleanProperty(kGuiProperties::focusable(), false, 0); }, "br"},
      {"a hidden one", [](GuiMoveTest& t) { t.at("tr")->setVisible(false); }, "br"},
      {"one deaf to events", [](GuiMoveTest& t) { t.at("tr")->setEventEnabled(false); }, "br"},
      // Last: the entry stays.
      {"a toggle holding an entry: the entry", [](GuiMoveTest& t) {
         kGuiInputButton* entry = t.control("entry", t.at("tr"));
         entry->setLocalTranslate(kVectorF3(0, 0, -3));
         t.grid.push_back(entry);
       },
       "entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp(*this);
    at("tl")->takeFocus(0, kGuiNamedArgs());
    move(1);
    EXPECT_EQ(holders(), c.to);
    // Back to the square as it was built.
    for (kGuiInputButton* b : grid) {
      b->setFocused(false, 0);
      b->setEnabled(true);
      b->setVisible(true);
      b->setEventEnabled(true);
      b->setBooleanProperty(kGuiProperties::focusable(), true, 0);
      b->setNeighbourLink(1, nullptr);
    }
  }
}

// With no control focused (the pointer has left the screen, say), a move gives focus to the
// control that held it last, or, when none ever did, to the first in reading order, and takes
// it from a control that cannot take moves; a focused control keeps it to itself.
TEST_F(GuiMoveTest, AMoveWithNothingFocusedFocusesTheLastHolderOrTheFirst) {
  move(1);
  EXPECT_EQ(holders(), "tl") << "the top left one: none was ever focused";
  at("tl")->setFocused(false, 0);
  at("br")->setFocused(true, 0);
  at("br")->setFocused(false, 0);
  move(2);
  EXPECT_EQ(holders(), "br") << "the last one that held focus";
  EXPECT_EQ(at("br")->getCurrentStateName(), kGuiInputObject::cFocusingState);
  // A disabled holder cannot answer: the move goes to another and the holder's focus ends.
  at("br")->setEnabled(false);
  at("br")->handleState(kGuiInputButton::cDisabledState, kGuiNamedArgs());
  at("tr")->setFocused(true, 0);
  at("tr")->setFocused(false, 0);
  at("br")->setFocused(true, 0);
  move(0);
  EXPECT_EQ(holders(), "tr");
  EXPECT_EQ(at("br")->getCurrentStateName(), kGuiInputObject::cDefocusingState);
  // Another channel is a focus of its own; the last holder is the last on any channel.
  move(3, 2);
  EXPECT_EQ(holders(2), "tr");
  EXPECT_EQ(holders(0), "tr");
  // A move outside a move event's dispatch finds no neighbour on the screen.
  EXPECT_EQ(presentation.findFocusNeighbour(*at("tr"), 3, 0), nullptr);
}

}  // namespace
