// Voice-over lines: the stream file picked by chance and number under the voice-over folder,
// and the voice bone's swing while a line plays, its new speed and size at each crossing, its
// finish after the line and its rest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::TestAvatar;
typedef aSoundCueResponseComponentFoundation::tStreamResponse tStream;

// The first seed whose first two draws pass the test.
template <class Test>
u32 seedWhere(Test test) {
  for (u32 seed = 1; seed < 2000000u; ++seed) {
    kSystem::srand(seed);
    const s32 first = kSystem::rand();
    const s32 second = kSystem::rand();
    if (test(first, second)) return seed;
  }
  ADD_FAILURE() << "no such seed";
  return 1u;
}

class VoiceOverFixture : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    aVoiceOverSystem::set(new aVoiceOverSystem());
    avatar = spawn();
    ASSERT_NE(avatar, nullptr);
    activate();
    kind = const_cast<aAvatarArchetype*>(avatar->getAvatarArchetype());
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(avatar->getAudioComponent(), nullptr);
  }
  void TearDown() override {
    aVoiceOverSystem::destroy();
    AvatarFixture::TearDown();
  }

  // The path of the stream the voice channel holds now, "" for none.
  static std::string voicePath() {
    const kStreamHandle handle = aVoiceOverSystem::get()->getChannelHandle(0);
    kStreamBase* stream = handle != -1 ? kSoundManager::get()->findStream(handle) : nullptr;
    return stream != nullptr ? soundtest::text(stream->getPath()) : "";
  }
  // The folders every line lies under.
  static std::string voiceFolder() {
    const aTranslationSystem* translation = aTranslationSystem::get();
    const std::string language = translation != nullptr ? translation->getVOLanguage().str() : "";
    return "VO/" + (language.empty() ? std::string() : kTokenPath(kString(language.c_str())).asString('/').str() +
                                                           std::string("/"));
  }
  // Plays the stream from a fresh channel; the path played, "" when silent.
  std::string play(void (aAvatar::*line)()) {
    avatar->getAudioComponent()->stopVOStream();
    aVoiceOverSystem::get()->setVOStreamChannelHandle(aVoiceOverSystem::eChannel0, -1);
    (avatar->*line)();
    return voicePath();
  }
  void setBone(float tolerance, float minSpeed, float maxSpeed, float minAmount, float maxAmount) {
    kind->voBoneToTranslate = kToken("jaw");
    kind->voBoneTranslateAxis = kVectorF3(0, 0, 2);
    kind->voBoneTolerance = tolerance;
    kind->voBoneBaseSpeed = kMath::K_PI;
    kind->voBoneMinVarianceSpeed = minSpeed;
    kind->voBoneMaxVarianceSpeed = maxSpeed;
    kind->voBoneBaseAmount = 0.5f;
    kind->voBoneMinVarianceAmount = minAmount;
    kind->voBoneMaxVarianceAmount = maxAmount;
  }

  TestAvatar* avatar = nullptr;
  aAvatarArchetype* kind = nullptr;
};

TEST_F(VoiceOverFixture, EachStreamPlaysOneNumberedFileUnderTheVoiceOverFolder) {
  aSoundCueResponseComponentFoundation& sounds = kind->soundCueResponseFoundation;
  sounds.idleStream = tStream{kTokenPath(kString("Sentry/IDLE")), 2.0f, 1.0f, 5};
  sounds.combatIdleStream = tStream{kTokenPath(kString("Sentry/FIGHT")), 2.0f, 1.0f, 1};
  sounds.sightedAlertStream = tStream{kTokenPath(kString("Sentry/SEEN.ogg")), 2.0f, 1.0f, 2};
  // Item 3 of 5: the second draw falls in [0.4, 0.6).
  const u32 third = seedWhere([](s32 a, s32 b) { return a < 32767 && 5 * b / 32767 == 2; });
  kSystem::srand(third);
  EXPECT_EQ(play(&aAvatar::playIdleStream), voiceFolder() + "SENTRY/IDLE_03");
  kSystem::srand(third);
  EXPECT_EQ(play(&aAvatar::playCombatIdleStream), voiceFolder() + "SENTRY/FIGHT_01");
  // The file name is numbered; its folders and extension stay.
  const u32 last = seedWhere([](s32 a, s32 b) { return a < 32767 && b == 32767; });
  kSystem::srand(last);
  EXPECT_EQ(play(&aAvatar::playSightedAlertStream), voiceFolder() + "SENTRY/SEEN_02.OGG") << "never past the count";
  for (u32 seed = 1; seed < 40; ++seed) {
    kSystem::srand(seed);
    const std::string path = play(&aAvatar::playIdleStream);
    ASSERT_EQ(path.size(), (voiceFolder() + "SENTRY/IDLE_0N").size()) << path;
    const char n = path.back();
    EXPECT_TRUE(n >= '1' && n <= '5') << path;
  }
}

TEST_F(VoiceOverFixture, ChanceItemsAndAnEmptyBaseCanKeepAStreamSilent) {
  const u32 one = seedWhere([](s32 a, s32) { return a == 32767; });
  const struct {
    const char* what;
    const char* base;
    float chance;
    s32 items;
    u32 seed;
  } silent[] = {
      {"chance 1 against a draw of exactly 1", "IDLE", 1.0f, 3, one},
      {"chance 0", "IDLE", 0.0f, 3, 5u},
      {"no items", "IDLE", 1.0f, 0, 5u},
      {"negative items", "IDLE", 1.0f, -2, 5u},
      {"no base", "", 1.0f, 3, 5u},
  };
  for (const auto& c : silent) {
    kind->soundCueResponseFoundation.idleStream =
        tStream{c.base[0] != '\0' ? kTokenPath(kString(c.base)) : kTokenPath(), 2.0f, c.chance, c.items};
    kSystem::srand(c.seed);
    EXPECT_EQ(play(&aAvatar::playIdleStream), "") << c.what;
  }
  // An empty base draws nothing.
  kSystem::srand(9);
  const s32 next = kSystem::rand();
  kSystem::srand(9);
  play(&aAvatar::playIdleStream);
  EXPECT_EQ(kSystem::rand(), next);
}

TEST_F(VoiceOverFixture, TheBoneSwingsWhileALinePlaysFinishesItsSwingAndRests) {
  // Speed pi with no speed variance; the amount gains 0.25 at each crossing.
  setBone(0.1f, 0.0f, 0.0f, 0.25f, 0.25f);
  const float half = std::sqrt(0.5f);
  struct tStep {
    float seconds;
    bool talking;
    float phase;
    float offsetZ;
    float amountVariance;
    bool active;
  };
  const tStep steps[] = {
      {0.25f, true, kMath::K_PI * 0.25f, 2.0f * half * 0.5f, 0.0f, true},  // no crossing yet
      {0.75f, true, kMath::K_PI, 0.0f, 0.25f, true},                       // a crossing: the amount grows
      {0.5f, true, kMath::K_PI * 1.5f, 2.0f * 0.75f, 0.25f, true},
      {0.25f, false, kMath::K_PI * 1.75f, 2.0f * half * 0.75f, 0.25f, false},  // the line ended: finishing
      {0.25f, false, 0.0f, 0.0f, 0.0f, false},                                 // the next crossing: rest
      {0.25f, false, 0.0f, 0.0f, 0.0f, false},                                 // resting stays still
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const tStep& s = steps[i];
    const kTransform offset = avatar->advanceVOBoneMotion(s.seconds, s.talking);
    EXPECT_NEAR(avatar->getVOPhase(), s.phase, 1e-4f) << "step " << i;
    EXPECT_NEAR(offset.getTranslate().z, s.offsetZ, 1e-4f) << "step " << i;
    EXPECT_NEAR(offset.getTranslate().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(offset.getScale(), 1.0f);
    EXPECT_EQ(offset.getRotate(), kQuatF4());
    EXPECT_FLOAT_EQ(avatar->getVOAmountVariance(), s.amountVariance) << "step " << i;
    EXPECT_EQ(avatar->isVOBoneActive(), s.active) << "step " << i;
  }
  // A new line starts the swing from 0.
  avatar->advanceVOBoneMotion(0.25f, true);
  avatar->advanceVOBoneMotion(0.25f, false);
  avatar->advanceVOBoneMotion(0.1f, true);
  EXPECT_NEAR(avatar->getVOPhase(), kMath::K_PI * 0.1f, 1e-4f);
}

TEST_F(VoiceOverFixture, VariancesAreDrawnAtEachCrossingSpeedFirst) {
  setBone(0.5f, 1.0f, 3.0f, 0.2f, 0.6f);
  kSystem::srand(17);
  const float r1 = static_cast<float>(kSystem::rand()) / 32767.0f;
  const float r2 = static_cast<float>(kSystem::rand()) / 32767.0f;
  kSystem::srand(17);
  avatar->advanceVOBoneMotion(0.1f, true);  // sin(0.1 pi) = 0.31: a crossing
  EXPECT_FLOAT_EQ(avatar->getVOSpeedVariance(), 1.0f + r1 * 2.0f);
  EXPECT_FLOAT_EQ(avatar->getVOAmountVariance(), 0.2f + r2 * 0.4f);
}

TEST_F(VoiceOverFixture, WithNoToleranceTheVariancesStayAndTheBoneNeverRestsUntilAReset) {
  for (float tolerance : {0.0f, -1.0f}) {
    setBone(tolerance, 1.0f, 3.0f, 0.2f, 0.6f);
    avatar->processResetMessage(false);
    for (int i = 0; i < 20; ++i) avatar->advanceVOBoneMotion(0.1f, true);
    EXPECT_EQ(avatar->getVOSpeedVariance(), 0.0f) << tolerance;
    EXPECT_EQ(avatar->getVOAmountVariance(), 0.0f) << tolerance;
    float phase = avatar->getVOPhase();
    for (int i = 0; i < 20; ++i) {
      avatar->advanceVOBoneMotion(0.1f, false);
      EXPECT_GT(avatar->getVOPhase(), phase) << "keeps swinging";
      phase = avatar->getVOPhase();
    }
    avatar->processResetMessage(false);
    EXPECT_EQ(avatar->getVOPhase(), 0.0f);
    EXPECT_FALSE(avatar->isVOBoneActive());
  }
}

TEST_F(VoiceOverFixture, TheBoneMovesWhileTheLinePlaysAndNotWithoutAVoiceBone) {
  // Without a bone name nothing changes; with one, the phase follows the voice channel.
  kind->voBoneToTranslate = kToken();
  avatar->tick(0.1f);
  EXPECT_EQ(avatar->getVOPhase(), 0.0f);
  setBone(0.1f, 0.0f, 0.0f, 0.0f, 0.0f);
  kind->soundCueResponseFoundation.idleStream = tStream{kTokenPath(kString("IDLE")), 2.0f, 1.0f, 1};
  kSystem::srand(seedWhere([](s32 a, s32) { return a < 32767; }));
  avatar->playIdleStream();
  const kStreamHandle handle = aVoiceOverSystem::get()->getChannelHandle(0);
  ASSERT_NE(handle, -1);
  static_cast<soundtest::TestStream*>(kSoundManager::get()->findStream(handle))->setState(kVorbisStream::ePlaying);
  ASSERT_TRUE(avatar->getAudioComponent()->isVOPlaying());
  avatar->tick(0.1f);
  EXPECT_TRUE(avatar->isVOBoneActive()) << "the character has no model: the motion still runs";
  EXPECT_GT(avatar->getVOPhase(), 0.0f);
}

TEST(AvatarVoiceBone, TheOffsetGoesOnlyOnABoneTheModelHasWithinItsOffsetBits) {
  std::string manyBones = "bone root -1 0 0 0\n";
  for (int i = 1; i < 130; ++i) manyBones += "bone b" + std::to_string(i) + " 0 0 0 0\n";
  manyBones += "bone jaw 0 0 0 0\nclip talk 1\npos root 0 0 0 0\n";
  qvtest::PlayingModel small;
  small.start("bone root -1 0 0 0\nbone jaw 0 0 0 0\nclip talk 1\npos root 0 0 0 0\n", "small.kmf", "talk");
  const kTransform offset(kVectorF3(0, 0, 1), kQuatF4(), 1.0f);
  EXPECT_TRUE(aAvatar::applyVOBoneOffset(small.model.get(), kToken("jaw"), offset));
  EXPECT_FALSE(aAvatar::applyVOBoneOffset(small.model.get(), kToken("tongue"), offset)) << "a bone the model lacks";
  EXPECT_FALSE(aAvatar::applyVOBoneOffset(nullptr, kToken("jaw"), offset)) << "no model";
  small.stop();
  qvtest::PlayingModel large;
  large.start(manyBones.c_str(), "large.kmf", "talk");
  ASSERT_EQ(large.model->getBoneIndex(kToken("jaw")), 130u);
  EXPECT_FALSE(aAvatar::applyVOBoneOffset(large.model.get(), kToken("jaw"), offset)) << "beyond the 128 offset bits";
  EXPECT_TRUE(aAvatar::applyVOBoneOffset(large.model.get(), kToken("b100"), offset));
  large.stop();
}

}  // namespace
