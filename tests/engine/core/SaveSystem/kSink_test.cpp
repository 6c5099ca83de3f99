#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SaveSystem/kSink.h"

namespace {

std::vector<unsigned char> bytesOf(kSink& sink) {
  char* buffer = nullptr;
  s32 length = -1;
  sink.getBuffer(&buffer, length);
  return std::vector<unsigned char>(buffer, buffer + length);
}

TEST(kSink, PutWritesBigEndianLengthThenCharacters) {
  kSink sink;
  EXPECT_TRUE(sink.isWriting());
  sink.put(kString("abc"));
  EXPECT_EQ(sink.getPosition(), 7);
  EXPECT_EQ(bytesOf(sink), (std::vector<unsigned char>{0, 0, 0, 3, 'a', 'b', 'c'}));
  EXPECT_TRUE(sink.isGood());

  kSink empty;
  empty.put(kString());
  EXPECT_EQ(bytesOf(empty), (std::vector<unsigned char>{0, 0, 0, 0}));
}

TEST(kSink, GetReadsBackAndFailsPastTheEnd) {
  const char bytes[] = {0, 0, 0, 3, 'a', 'b', 'c'};
  kSink sink(bytes, 7);
  EXPECT_FALSE(sink.isWriting());
  kString text("stale");
  sink.get(text);
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(sink.isGood());
  sink.get(text);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(sink.isGood());
  EXPECT_EQ(sink.getPosition(), 7);
}

TEST(kSink, StringsOfAnyLengthRoundTrip) {
  for (size_t length : {size_t(0), size_t(1), size_t(1011), size_t(1012), size_t(5000), size_t(70000)}) {
    std::string original(length, 'x');
    for (size_t i = 0; i < length; ++i) original[i] = static_cast<char>('a' + i % 26);
    kString text;
    text.set(original.data(), static_cast<s32>(length));
    kSink out;
    out.put(text);
    out.put(kString("after"));
    char* buffer = nullptr;
    s32 size = 0;
    out.getBuffer(&buffer, size);
    kSink in(buffer, size);
    kString back, after;
    in.get(back);
    in.get(after);
    EXPECT_TRUE(in.isGood()) << length;
    EXPECT_EQ(std::string(back.str(), static_cast<size_t>(back.length())), original) << length;
    EXPECT_EQ(after, "after");
  }
}

TEST(kSink, CorruptLengthsFailWithoutOverReading) {
  struct Case {
    const char* what;
    std::vector<char> bytes;
    s32 positionAfter;
  };
  const Case cases[] = {
      {"length beyond the record", {0, 0, 0, 9, 'a', 'b'}, 4},
      {"length of 2^31 and more", {char(0x80), 0, 0, 0, 'a'}, 4},
      {"all ones", {char(0xFF), char(0xFF), char(0xFF), char(0xFF)}, 4},
      {"fewer than four bytes", {0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    kSink sink(c.bytes.data(), static_cast<s32>(c.bytes.size()));
    kString text("stale");
    sink.get(text);
    EXPECT_FALSE(sink.isGood()) << c.what;
    EXPECT_TRUE(text.isEmpty()) << c.what;
    EXPECT_EQ(sink.getPosition(), c.positionAfter) << c.what;
  }
}

TEST(kSink, WriteGrowsExactlyAndOverwritesInPlace) {
  const char three[] = {1, 2, 3};
  kSink sink(three, 3);
  char two[2];
  sink.read(two, 2);
  sink.write("wxyz", 4);
  EXPECT_EQ(sink.getSize(), 6);
  EXPECT_EQ(sink.getPosition(), 6);
  EXPECT_EQ(bytesOf(sink), (std::vector<unsigned char>{1, 2, 'w', 'x', 'y', 'z'}));
  EXPECT_TRUE(sink.isGood());
}

TEST(kSink, ShortReadCopiesNothingAndGoodStaysCleared) {
  const char four[] = {1, 2, 3, 4};
  kSink sink(four, 4);
  char out[5] = {9, 9, 9, 9, 9};
  sink.read(out, 5);
  EXPECT_FALSE(sink.isGood());
  EXPECT_EQ(sink.getPosition(), 0);
  EXPECT_EQ(out[0], 9);
  sink.read(out, 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(sink.getPosition(), 2);
  EXPECT_FALSE(sink.isGood());
}

TEST(kSink, BadArgumentsClearGood) {
  kSink negative(nullptr, -1);
  EXPECT_FALSE(negative.isGood());
  EXPECT_EQ(negative.getSize(), 0);
  kSink nullData(nullptr, 4);
  EXPECT_FALSE(nullData.isGood());
  kSink sink;
  sink.write("ab", -1);
  EXPECT_FALSE(sink.isGood());
  EXPECT_EQ(sink.getPosition(), 0);
  kSink reader;
  char c;
  reader.read(&c, -3);
  EXPECT_FALSE(reader.isGood());
}

TEST(kSink, RestartingSwitchesDirectionAndKeepsTheStorage) {
  kSink sink;
  sink.write("abcdef", 6);
  sink.restartWriting();
  EXPECT_TRUE(sink.isWriting());
  EXPECT_EQ(sink.getSize(), 0);
  sink.write("xy", 2);
  EXPECT_EQ(bytesOf(sink), (std::vector<unsigned char>{'x', 'y'}));

  ASSERT_TRUE(sink.restartReading("pqr", 3));
  EXPECT_FALSE(sink.isWriting());
  char out[3] = {};
  sink.read(out, 3);
  EXPECT_TRUE(sink.isGood());
  EXPECT_EQ(std::string(out, 3), "pqr");
  sink.read(out, 1);
  EXPECT_FALSE(sink.isGood());

  // Bad arguments leave an empty sink that is not good; a restart makes it good again.
  EXPECT_FALSE(sink.restartReading(nullptr, 2));
  EXPECT_FALSE(sink.isGood());
  EXPECT_EQ(sink.getSize(), 0);
  sink.restartWriting();
  EXPECT_TRUE(sink.isGood());
}

// A record's one save-and-load function serves both directions.
struct Record {
  u32 version = 0;
  kString name;
  void transcribe(kSink& sink) {
    if (sink.isWriting()) {
      const unsigned char be[4] = {static_cast<unsigned char>(version >> 24), static_cast<unsigned char>(version >> 16),
                                   static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version)};
      sink.write(reinterpret_cast<const char*>(be), 4);
      sink.put(name);
    } else {
      unsigned char be[4] = {};
      sink.read(reinterpret_cast<char*>(be), 4);
      version = (u32(be[0]) << 24) | (u32(be[1]) << 16) | (u32(be[2]) << 8) | be[3];
      sink.get(name);
    }
  }
};

TEST(kSink, RecordRoundTripInBothDirections) {
  Record out;
  out.version = 4;
  out.name = "Quorvel";
  kSink writer;
  out.transcribe(writer);
  char* buffer = nullptr;
  s32 size = 0;
  writer.getBuffer(&buffer, size);
  EXPECT_EQ(size, 4 + 4 + 7);
  EXPECT_EQ(buffer[3], 4);
  kSink reader(buffer, size);
  Record in;
  in.transcribe(reader);
  EXPECT_TRUE(reader.isGood());
  EXPECT_EQ(in.version, 4u);
  EXPECT_EQ(in.name, "Quorvel");
}

}  // namespace
