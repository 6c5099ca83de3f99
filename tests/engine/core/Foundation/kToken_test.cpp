#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenManager.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktGenHash.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

namespace {

u32 tokenCount() { return getTokenManager().getTokenCount(); }

}  // namespace

TEST(kToken, EmptyTokensFromEveryEmptySource) {
  const kString noText;
  const kToken tokens[] = {kToken(), kToken(static_cast<const char*>(nullptr)), kToken(""), kToken(noText),
                           kToken(kStaticString(""))};
  for (const kToken& t : tokens) {
    EXPECT_EQ(t.getData(), nullptr);
    EXPECT_EQ(t.length(), 0u);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_STREQ(t.str(), "");
    EXPECT_EQ(t.getHash(), 0u);
    EXPECT_EQ(t[0], 0);
    EXPECT_TRUE(t == kToken::EMPTY);
    EXPECT_TRUE(t == "");
  }
}

TEST(kToken, CaseSensitiveNames) {
  const kToken upper("Door");
  const kToken lower("door");
  EXPECT_NE(upper.getData(), lower.getData());
  EXPECT_FALSE(upper == lower);
  EXPECT_FALSE(upper == "door");
  EXPECT_TRUE(upper == "Door");
  EXPECT_TRUE(upper == kString("Door"));
  EXPECT_TRUE(kString("Door") == upper);
  EXPECT_FALSE(kString("DOOR") == upper);
}

TEST(kToken, SameTextSharesOneEntryFreedAtLastReference) {
  const char* text = "kToken_test.shared.entry";
  const u32 before = tokenCount();
  const kTokenData* first = nullptr;
  {
    kToken a(text);
    kString built("kToken_test.shared.");
    built += "entry";
    kToken b(built);
    EXPECT_EQ(a.getData(), b.getData());
    EXPECT_TRUE(a == b);
    EXPECT_EQ(tokenCount(), before + 1);
    EXPECT_EQ(a.getData()->getRefCount(), 2u);
    first = a.getData();
    EXPECT_NE(a.str(), text);  // a copy, not the caller's text
    {
      kToken c(a);
      EXPECT_EQ(a.getData()->getRefCount(), 3u);
    }
    EXPECT_EQ(a.getData()->getRefCount(), 2u);
  }
  EXPECT_EQ(tokenCount(), before);
  kToken again(text);
  EXPECT_EQ(tokenCount(), before + 1);
  EXPECT_EQ(again.getData()->getRefCount(), 1u);
  EXPECT_STREQ(again.str(), text);
  (void)first;
}

TEST(kToken, StaticTextIsNotCopied) {
  static const char s_text[] = "kToken_test.static";
  const kToken a{kStaticString(s_text)};
  EXPECT_EQ(a.str(), s_text);
  EXPECT_TRUE(a.getData()->isStatic());
  // A later copying request shares the static entry.
  const kToken b("kToken_test.static");
  EXPECT_EQ(a.getData(), b.getData());
  EXPECT_EQ(b.str(), s_text);

  // An entry made by a copying request stays a copy.
  const kToken c("kToken_test.copied");
  static const char s_other[] = "kToken_test.copied";
  const kToken d{kStaticString(s_other)};
  EXPECT_EQ(c.getData(), d.getData());
  EXPECT_NE(d.str(), s_other);
  EXPECT_FALSE(d.getData()->isStatic());
}

TEST(kToken, ManagerLivesInTokenHeap) {
  kTokenManager& manager = getTokenManager();
  EXPECT_EQ(&getTokenManager(), &manager);
  EXPECT_EQ(ktSingleton<kTokenManager>::get(), &manager);
  kABCHeap* heap = kMemorySystem::getHeap("TokenHeap");
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(&kMemorySystem::whatHeap(&manager), heap);
  const kToken shortText("kToken_test.short");
  const kToken longText("kToken_test.a.text.longer.than.any.size.class");
  EXPECT_EQ(&kMemorySystem::whatHeap(shortText.str()), heap);
  EXPECT_EQ(&kMemorySystem::whatHeap(longText.str()), heap);
}

TEST(kToken, ShortTextsUsePoolsLongerOnesTheHeap) {
  // Texts that do not fit a size class come from the heap that holds the manager.
  kABCHeap* heap = &kMemorySystem::whatHeap(&getTokenManager());
  // 23 characters + terminator fill size class 24; the first one may open a pool block.
  const kToken first("kToken_test.23chars.aaa");
  ASSERT_EQ(first.length(), 23u);
  const s32 withBlock = heap->getAllocationBytes();
  {
    const kToken second("kToken_test.23chars.bbb");
    ASSERT_EQ(second.length(), 23u);
    EXPECT_EQ(heap->getAllocationBytes(), withBlock);
    const kToken third("kToken_test.24chars.cccc");
    ASSERT_EQ(third.length(), 24u);
    EXPECT_GT(heap->getAllocationBytes(), withBlock);
  }
  EXPECT_EQ(heap->getAllocationBytes(), withBlock);
}

TEST(kToken, AssignmentAndSelfAssignment) {
  kToken t("kToken_test.self");
  const kTokenData* data = t.getData();
  t = t.str();
  EXPECT_EQ(t.getData(), data);
  EXPECT_STREQ(t.str(), "kToken_test.self");
  EXPECT_EQ(t.getData()->getRefCount(), 1u);

  const kToken& alias = t;
  t = alias;
  EXPECT_EQ(t.getData(), data);
  EXPECT_EQ(t.getData()->getRefCount(), 1u);

  t = kString("kToken_test.other");
  EXPECT_TRUE(t == "kToken_test.other");
  t = static_cast<const char*>(nullptr);
  EXPECT_TRUE(t.isEmpty());
}

TEST(kToken, Appending) {
  kToken t;
  t += "";
  EXPECT_TRUE(t.isEmpty());
  t += "abc";
  EXPECT_TRUE(t == kToken("abc"));
  t += "";
  EXPECT_TRUE(t == "abc");
  t += static_cast<const char*>(nullptr);
  EXPECT_TRUE(t == "abc");
  t += "def";
  EXPECT_TRUE(t == kToken("abcdef"));

  const kToken right("kToken_test.right");
  kToken empty;
  empty += right;
  EXPECT_EQ(empty.getData(), right.getData());
  kToken left("L.");
  left += kToken();
  EXPECT_TRUE(left == "L.");
  left += right;
  EXPECT_TRUE(left == "L.kToken_test.right");

  EXPECT_TRUE(kToken("ab") + "cd" == kToken("abcd"));
  EXPECT_TRUE(kToken("ab") + kToken("cd") == kToken("abcd"));
  EXPECT_TRUE("ab" + kToken("cd") == kToken("abcd"));
  EXPECT_TRUE(kToken("ab") + kString("cd") == "abcd");
  EXPECT_TRUE(kString("ab") + kToken("cd") == "abcd");
  EXPECT_TRUE(kToken() + "x" == "x");
}

TEST(kToken, Ordering) {
  const kToken a("a");
  const kToken capitalB("B");
  const kToken empty;
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(empty < empty);
  EXPECT_TRUE(empty < a);
  EXPECT_FALSE(a < empty);
  EXPECT_TRUE(capitalB < a);  // byte order
  EXPECT_FALSE(a < capitalB);
  EXPECT_TRUE(kToken("ab") < kToken("abc"));
}

TEST(kToken, CharactersAndHashPolicy) {
  const kToken t("x\xC8y");
  EXPECT_EQ(t[0], 'x');
  EXPECT_EQ(t[1], static_cast<s8>(0xC8));  // signed
  EXPECT_EQ(t[3], 0);
  EXPECT_EQ(ktGenHash<kToken>::hash(t), t.getHash());
}

// A reference count that wrapped past 65,535 would free an entry still in use: the count
// stops at its maximum instead and the entry lives on.
TEST(kToken, ReferenceCountSaturates) {
  const u32 before = tokenCount();
  const kTokenData* data = nullptr;
  {
    std::vector<kToken> refs;
    refs.reserve(70000);
    refs.emplace_back("kToken_test.pinned");
    data = refs[0].getData();
    while (refs.size() < 65534) refs.push_back(refs[0]);
    EXPECT_EQ(data->getRefCount(), 65534u);
    refs.push_back(refs[0]);
    EXPECT_EQ(data->getRefCount(), 65535u);
    for (int i = 0; i < 3000; ++i) refs.push_back(refs[0]);
    EXPECT_EQ(data->getRefCount(), 65535u);
    EXPECT_STREQ(refs.back().str(), "kToken_test.pinned");
  }
  // Every holder is gone; the pinned entry stays, intact, for the rest of the run.
  EXPECT_EQ(tokenCount(), before + 1);
  const kToken again("kToken_test.pinned");
  EXPECT_EQ(again.getData(), data);
  EXPECT_STREQ(again.str(), "kToken_test.pinned");

  // Below the maximum the entry still goes with its last reference.
  {
    std::vector<kToken> refs(65533, kToken("kToken_test.unpinned"));
    EXPECT_EQ(refs[0].getData()->getRefCount(), 65533u);
  }
  EXPECT_EQ(tokenCount(), before + 1);
}

TEST(kToken, OverlongTextKeepsItsFirst32767Characters) {
  std::vector<char> text(40000, 'q');
  text.back() = 0;
  const kToken t(text.data());
  EXPECT_EQ(t.length(), 32767u);
  EXPECT_EQ(std::strlen(t.str()), 32767u);
  const kToken same(text.data());
  EXPECT_EQ(t.getData(), same.getData());
  text[32767] = 0;
  const kToken exact(text.data());
  EXPECT_EQ(exact.getData(), t.getData());
}

namespace {

constexpr int kThreads = 8;
constexpr int kShared = 400;
constexpr int kOwn = 300;
constexpr int kRounds = 20;

struct InternWork {
  int id;
  kToken* shared;  // kShared slots, filled by the thread
  kToken* own;     // kOwn slots
};

void* internWorker(void* arg) {
  InternWork& w = *static_cast<InternWork*>(arg);
  char text[64];
  // Churn: every thread makes and drops the same names many times, racing other threads'
  // first references and last releases.
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kShared; ++i) {
      std::snprintf(text, sizeof(text), "mt.shared.%d", (i * 7 + w.id * 13 + round) % kShared);
      kToken a(text);
      kToken b(a);
      b = text;
    }
  }
  for (int i = 0; i < kShared; ++i) {
    std::snprintf(text, sizeof(text), "mt.shared.%d", (i + w.id * 50) % kShared);
    w.shared[(i + w.id * 50) % kShared] = text;
  }
  for (int i = 0; i < kOwn; ++i) {
    std::snprintf(text, sizeof(text), "mt.own.%d.%d", w.id, i);
    w.own[i] = text;
  }
  return nullptr;
}

}  // namespace

TEST(kToken, ConcurrentInterningLosesAndDoublesNothing) {
  const u32 before = tokenCount();
  std::vector<kToken> shared(kThreads * kShared);
  std::vector<kToken> own(kThreads * kOwn);
  InternWork work[kThreads];
  pthread_t threads[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    work[t] = {t, &shared[t * kShared], &own[t * kOwn]};
    ASSERT_EQ(pthread_create(&threads[t], nullptr, &internWorker, &work[t]), 0);
  }
  for (int t = 0; t < kThreads; ++t) pthread_join(threads[t], nullptr);

  // Exactly one entry per distinct text.
  EXPECT_EQ(tokenCount(), before + kShared + kThreads * kOwn);
  char text[64];
  for (int i = 0; i < kShared; ++i) {
    std::snprintf(text, sizeof(text), "mt.shared.%d", i);
    const kToken probe(text);
    for (int t = 0; t < kThreads; ++t) {
      ASSERT_EQ(shared[t * kShared + i].getData(), probe.getData()) << text;
    }
    EXPECT_EQ(probe.getData()->getRefCount(), static_cast<u32>(kThreads + 1));
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kOwn; ++i) {
      std::snprintf(text, sizeof(text), "mt.own.%d.%d", t, i);
      ASSERT_STREQ(own[t * kOwn + i].str(), text);
      ASSERT_EQ(own[t * kOwn + i].getData()->getRefCount(), 1u);
    }
  }
  shared.clear();
  own.clear();
  EXPECT_EQ(tokenCount(), before);
}
