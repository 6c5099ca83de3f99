#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

class Recorder : public kABCConsoleReceiver {
 public:
  std::vector<std::string> lines;
  void onCommand(const kString& line) override { lines.push_back(line.str()); }
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console = new (kMemorySystem::getDefaultHeap()) kConsoleSystem();
    ASSERT_TRUE(console->initialise());
  }
  void TearDown() override {
    delete console;
    EXPECT_EQ(kRenderer::getDebugTextCount(), 0);  // every text given back
  }

  void open() {
    if (!console->isOpen()) console->onKeyPress(kConsoleSystem::TOGGLE_KEY, 0);
  }
  void type(const char* text) {
    for (const char* p = text; *p; ++p) {
      const char c = *p;
      kKeyCode key = eKeyNone;
      if (c >= 'a' && c <= 'z') key = static_cast<kKeyCode>(eKeyA + (c - 'a'));
      else if (c >= '1' && c <= '9') key = static_cast<kKeyCode>(eKey1 + (c - '1'));
      else if (c == '0') key = eKey0;
      else if (c == ' ') key = eKeySpace;
      ASSERT_NE(key, eKeyNone) << c;
      console->onKeyPress(key, 0);
    }
  }
  void key(kKeyCode k, int times = 1) {
    for (int i = 0; i < times; ++i) console->onKeyPress(k, 0);
  }
  std::string line() const { return console->getLine().str(); }
  std::string shown(s32 i) const { return console->getLineText(i)->m_text.str(); }

  kConsoleSystem* console = nullptr;
};

TEST_F(ConsoleTest, InitialiseAndShutdownPair) {
  EXPECT_FALSE(console->initialise());
  EXPECT_EQ(kRenderer::getDebugTextCount(), 5);
  const kDebugTextData* prompt = console->getPromptText();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->m_x, 10);
  EXPECT_EQ(prompt->m_y, 95);
  EXPECT_FALSE(prompt->isVisible());
  const s32 ys[] = {80, 65, 50, 35};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(console->getLineText(i)->m_x, 10);
    EXPECT_EQ(console->getLineText(i)->m_y, ys[i]);
    EXPECT_FALSE(console->getLineText(i)->m_mode & kDebugTextData::eModeNormalised);
    EXPECT_FALSE(console->getLineText(i)->m_mode & kDebugTextData::eModeFraction);
  }
  console->printLine("kept", kColour::RED);
  EXPECT_TRUE(console->shutdown());
  EXPECT_FALSE(console->shutdown());
  EXPECT_EQ(kRenderer::getDebugTextCount(), 0);
  EXPECT_EQ(console->getScrollBackCount(), 0);
  console->printLine("ignored", kColour::RED);
  console->addLine("ignored\ntoo", kColour::RED);
  EXPECT_EQ(console->getScrollBackCount(), 0);
  EXPECT_FALSE(console->tick(0.1f));
  EXPECT_TRUE(console->initialise());
}

TEST_F(ConsoleTest, AddLineSplitsAndTrims) {
  struct Case {
    const char* text;
    s32 lines;
  } cases[] = {{"one\ntwo\n", 2}, {"   \t ", 0}, {"", 0}, {"a\n\nb", 2}, {"\n\n\n", 0}, {"  padded  \r\n", 1}};
  for (const Case& c : cases) {
    const s32 before = console->getScrollBackCount();
    console->addLine(c.text, kColour::GREEN);
    EXPECT_EQ(console->getScrollBackCount() - before, c.lines) << c.text;
  }
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "padded");
  EXPECT_EQ(shown(1), "b");
  EXPECT_EQ(shown(2), "a");
  EXPECT_EQ(console->getLineText(0)->m_colour, kColour::GREEN);
}

TEST_F(ConsoleTest, ATextOfManyLinesDoesNotRunTheStackOut) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "x\n";
  console->addLine(text.c_str(), kColour::WHITE);
  EXPECT_EQ(console->getScrollBackCount(), 100);
}

TEST_F(ConsoleTest, ScrollBackKeepsTheLastHundredLines) {
  for (int i = 1; i <= 101; ++i) console->printLine(kString::format("line %d", i), kColour::WHITE);
  EXPECT_EQ(console->getScrollBackCount(), 100);
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 101");
  EXPECT_EQ(shown(3), "line 98");
  for (int i = 0; i < 30; ++i) key(eKeyPageUp);  // up to the oldest: but the console is closed
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 101");
}

TEST_F(ConsoleTest, PagingThroughTheScrollBack) {
  for (int i = 1; i <= 10; ++i) console->printLine(kString::format("line %d", i), kColour::WHITE);
  open();
  key(eKeyPageUp);
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 6");
  EXPECT_EQ(shown(3), "line 3");
  key(eKeyPageUp);
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 2");
  EXPECT_EQ(shown(1), "line 1");
  EXPECT_EQ(shown(2), "");  // nothing above the oldest line
  key(eKeyPageUp);          // stops at the oldest
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "");
  // A new line keeps the view where it is relative to the newest.
  key(eKeyPageDown);
  console->printLine("line 11", kColour::WHITE);
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 5");
  key(eKeyPageDown, 5);
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 11");
}

TEST_F(ConsoleTest, DroppingTheOldestLineUnderTheView) {
  for (int i = 1; i <= 100; ++i) console->printLine(kString::format("line %d", i), kColour::WHITE);
  open();
  key(eKeyPageUp, 30);
  console->printLine("line 101", kColour::WHITE);
  EXPECT_EQ(console->getScrollBackCount(), 100);
  console->tick(0.0f);
  key(eKeyPageDown, 30);
  console->tick(0.0f);
  EXPECT_EQ(shown(0), "line 101");
}

TEST_F(ConsoleTest, ClosedConsoleIgnoresTypingButTheToggleOpensIt) {
  type("abc");
  key(eKeyEnter);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(console->getHistoryCount(), 0);
  key(kConsoleSystem::TOGGLE_KEY);
  EXPECT_TRUE(console->isOpen());
  type("abc");
  EXPECT_EQ(line(), "abc");
  key(kConsoleSystem::TOGGLE_KEY);
  EXPECT_FALSE(console->isOpen());
}

TEST_F(ConsoleTest, ToggleSwitchesThePassiveInput) {
  kInputSystem* input = new (kMemorySystem::getDefaultHeap()) kInputSystem();
  ktSingleton<kInputSystem>::set(input);
  input->addKeyboardReceiver(*console);
  key(kConsoleSystem::TOGGLE_KEY);
  EXPECT_TRUE(input->isPassive());
  key(kConsoleSystem::TOGGLE_KEY);
  EXPECT_FALSE(input->isPassive());
  ktSingleton<kInputSystem>::destroy();
}

TEST_F(ConsoleTest, LineEditing) {
  open();
  type("helo");
  key(eKeyLeft);
  type("l");
  EXPECT_EQ(line(), "hello");
  EXPECT_EQ(console->getCursor(), 4);
  key(eKeyHome);
  key(eKeyDelete);
  EXPECT_EQ(line(), "ello");
  key(eKeyBackspace);  // nothing before the cursor
  EXPECT_EQ(line(), "ello");
  key(eKeyEnd);
  key(eKeyDelete);  // nothing at the end
  key(eKeyBackspace);
  EXPECT_EQ(line(), "ell");
  key(eKeyRight, 5);
  EXPECT_EQ(console->getCursor(), 3);
  key(eKeyLeft, 9);
  EXPECT_EQ(console->getCursor(), 0);
  key(eKeyTab);
  key(eKeyEscape);
  key(eKeyF1);
  EXPECT_EQ(line(), "ell");
}

TEST_F(ConsoleTest, EnterHandsTheLineToEveryReceiverInOrder) {
  Recorder first, second;
  console->registerConsoleReceiver(&first);
  console->registerConsoleReceiver(&second);
  console->registerConsoleReceiver(&first);
  open();
  key(eKeyEnter);  // an empty line reaches nobody and is not kept
  EXPECT_TRUE(first.lines.empty());
  EXPECT_EQ(console->getHistoryCount(), 0);
  type("go 1");
  key(eKeyEnter);
  EXPECT_EQ(first.lines, (std::vector<std::string>{"go 1", "go 1"}));
  EXPECT_EQ(second.lines, (std::vector<std::string>{"go 1"}));
  EXPECT_EQ(line(), "");
  EXPECT_EQ(console->getCursor(), 0);
  EXPECT_EQ(console->getHistoryCount(), 1);
  console->unregisterConsoleReceiver(&first);
  type("x");
  key(eKeyEnter);
  EXPECT_EQ(first.lines.size(), 2u);
  EXPECT_EQ(second.lines.size(), 2u);
}

TEST_F(ConsoleTest, HistoryUpAndDown) {
  open();
  key(eKeyUp);  // empty history
  EXPECT_EQ(line(), "");
  type("one");
  key(eKeyEnter);
  type("two");
  key(eKeyEnter);
  type("draft");
  key(eKeyUp);
  EXPECT_EQ(line(), "two");
  EXPECT_EQ(console->getCursor(), 3);
  key(eKeyUp);
  EXPECT_EQ(line(), "one");
  key(eKeyUp);  // already the oldest
  EXPECT_EQ(line(), "one");
  key(eKeyDown);
  EXPECT_EQ(line(), "two");
  key(eKeyDown);  // past the newest: an empty line, the cursor with it
  EXPECT_EQ(line(), "");
  EXPECT_EQ(console->getCursor(), 0);
  type("z");
  EXPECT_EQ(line(), "z");
  key(eKeyDown);  // already at the end
  EXPECT_EQ(line(), "z");
}

TEST_F(ConsoleTest, TheCursorNeverPassesTheLineEnd) {
  open();
  type("longcommand");
  key(eKeyEnter);
  key(eKeyUp);
  EXPECT_EQ(console->getCursor(), 11);
  key(eKeyDown);
  EXPECT_EQ(console->getCursor(), 0);
  key(eKeyBackspace);
  key(eKeyDelete);
  type("ab");
  EXPECT_EQ(line(), "ab");
  const kString prompt = console->getCommandPrompt();
  EXPECT_EQ(std::string(prompt.str()), "> ab|");
}

TEST_F(ConsoleTest, CharacterMap) {
  struct Case {
    kKeyCode key;
    u32 modifiers;
    char expected;
  } cases[] = {
      {eKeySpace, 0, ' '},       {eKeyNumPad0, 0, '0'},       {eKeyNumPad9, 0x40, '9'},  {eKeyMultiply, 0, '*'},
      {eKeyAdd, 0, '+'},         {eKeySubtract, 0, '-'},      {eKeyDecimal, 0, '.'},     {eKeyDivide, 0x80, '/'},
      {eKeyA, 0, 'a'},           {eKeyZ, 0x40, 'Z'},          {eKeyA, 0x80, 'A'},        {eKeyA, 0x100, 'A'},
      {eKeyA, 0x140, 'a'},       {eKeyA, 0x1C0, 'a'},         {eKey1, 0, '1'},           {eKey1, 0x40, '!'},
      {eKey9, 0x40, '('},        {eKey0, 0, '0'},             {eKey0, 0x80, ')'},        {static_cast<kKeyCode>(eKey1 + 4), 0x100, '5'},
      {eKeyMinus, 0, '-'},       {eKeyMinus, 0x40, '_'},      {eKeyEquals, 0x40, '+'},   {eKeyBackslash, 0, '\\'},
      {eKeyBackslash, 0x40, '|'}, {eKeyOpenBracket, 0x40, '{'}, {eKeyCloseBracket, 0, ']'}, {eKeySemicolon, 0x40, ':'},
      {eKeyQuote, 0, '\''},      {eKeyQuote, 0x40, '"'},      {eKeyComma, 0x40, '<'},    {eKeyFullStop, 0, '.'},
      {eKeyForwardSlash, 0x40, '?'}, {eKeyTilde, 0, 0},       {eKeyEnter, 0, 0},         {eKeyF12, 0, 0},
      {static_cast<kKeyCode>(200), 0, 0}, {static_cast<kKeyCode>(-3), 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kConsoleSystem::keyToChar(c.key, c.modifiers), c.expected) << c.key << " " << c.modifiers;
}

TEST_F(ConsoleTest, PromptBlinksEveryElevenFrames) {
  open();
  type("ab");
  key(eKeyLeft);
  console->tick(0.0f);
  const kDebugTextData* prompt = console->getPromptText();
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_EQ(prompt->m_colour, kColour::WHITE);
  EXPECT_EQ(std::string(prompt->m_text.str()), "> a|b");
  for (int i = 0; i < 10; ++i) console->tick(0.0f);  // the 11th frame flips it
  EXPECT_EQ(std::string(prompt->m_text.str()), "> a b");
  for (int i = 0; i < 11; ++i) console->tick(0.0f);
  EXPECT_EQ(std::string(prompt->m_text.str()), "> a|b");
  key(kConsoleSystem::TOGGLE_KEY);
  console->tick(0.0f);
  EXPECT_FALSE(prompt->isVisible());
}

}  // namespace
