#include "engine/core/Foundation/kCommandLine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
ktArray<kString> stringList(std::initializer_list<const char*> texts) {
  ktArray<kString> list;
  for (const char* t : texts) list.add(kString(t));
  return list;
}
}  // namespace

TEST(kCommandLineTest, NoArgumentsLeaveNoTable) {
  kCommandLine line;
  line.setMainArgs(ktArray<kString>());
  EXPECT_EQ(line.getArgCount(), 0);
  EXPECT_EQ(line.getArgv(), nullptr);
  EXPECT_EQ(line.getArgs().getCount(), 0);
}

TEST(kCommandLineTest, ArgumentsAreCopiedWithATableOfTheirTexts) {
  kCommandLine line;
  {
    ktArray<kString> args = stringList({"game.elf", "", "lang3"});
    line.setMainArgs(args);
  }  // the caller's list is gone: the command line keeps its own copies
  ASSERT_EQ(line.getArgCount(), 3);
  ASSERT_NE(line.getArgv(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(line.getArgv()) % 64, 0u);
  EXPECT_STREQ(line.getArgv()[0], "game.elf");
  EXPECT_STREQ(line.getArgv()[1], "");  // an argument without text is an empty C string
  EXPECT_STREQ(line.getArgv()[2], "lang3");
  EXPECT_TRUE(line.getArgs()[2] == "lang3");

  // A second call replaces everything; then no arguments clears the table.
  line.setMainArgs(stringList({"other"}));
  ASSERT_EQ(line.getArgCount(), 1);
  EXPECT_STREQ(line.getArgv()[0], "other");
  line.setMainArgs(ktArray<kString>());
  EXPECT_EQ(line.getArgCount(), 0);
  EXPECT_EQ(line.getArgv(), nullptr);
}

TEST(kCommandLineTest, HandingBackItsOwnListKeepsTheArguments) {
  kCommandLine line;
  line.setMainArgs(stringList({"a", "bc"}));
  line.setMainArgs(line.getArgs());
  ASSERT_EQ(line.getArgCount(), 2);
  EXPECT_STREQ(line.getArgv()[0], "a");
  EXPECT_STREQ(line.getArgv()[1], "bc");
}

TEST(kCommandLineTest, TheMainInstanceStartsEmpty) {
  EXPECT_EQ(kCommandLine::s_mainCommandLine.getArgCount(), 0);
  EXPECT_EQ(kCommandLine::s_mainCommandLine.getArgv(), nullptr);
}
