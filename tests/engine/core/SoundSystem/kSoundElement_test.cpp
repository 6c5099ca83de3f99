#include <gtest/gtest.h>

#include <regex>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kPebble.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/support/ScribeInMemory.h"
#include "tests/support/SoundDoubles.h"

namespace {

// A sound system whose banks also know "HUM", and a world with its sound component.
class SoundWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.banks->cues["HUM"] = &hum;
    system = rig.system;
    world = new (kMemorySystem::getDefaultHeap()) kWorld;
    world->registerWorldableSystem(*system);
    component = static_cast<kSoundComponent*>(world->getComponentOf(*system));
  }
  void TearDown() override { delete world; }

  kSoundInstance* place(kSoundElement& element) {
    kSoundInstance* instance = static_cast<kSoundInstance*>(element.createInstance(kTransform()));
    world->flushSceneDatabase();
    return instance;
  }
  void activate(kSoundInstance& instance) {
    instance.submitActivationTransaction();
    for (int f = 0; f < 20 && !instance.isActive(); ++f) world->flushSceneDatabase();
  }

  soundtest::SoundRig rig;
  soundtest::TestCue hum{1};
  kSoundSystem* system = nullptr;
  kWorld* world = nullptr;
  kSoundComponent* component = nullptr;
};

TEST_F(SoundWorld, ElementsKeepTheirRadiusAndListsAndGiveInactiveInstances) {
  ASSERT_NE(component, nullptr);
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  kSoundElement* element = component->loadSoundElement(2.5f, cues, ktArray<kStreamDesc>());
  ASSERT_NE(element, nullptr);
  EXPECT_FLOAT_EQ(element->getRadius(), 2.5f);
  ASSERT_EQ(element->getStartupCues().getCount(), 1);
  EXPECT_TRUE(element->getStartupCues()[0] == kToken("HUM"));
  EXPECT_TRUE(element->isElementLoaded());

  kSoundInstance* a = place(*element);
  kSoundInstance* b = place(*element);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a->isActive());
  EXPECT_FLOAT_EQ(a->getRadius(), 2.5f);
  EXPECT_EQ(static_cast<u32>(a->getPropertyMask()), kSoundElement::INSTANCE_PROPERTIES);
  EXPECT_NE(a->getOwner(), b->getOwner());
}

TEST_F(SoundWorld, InstancesPlayOnlyWhileActiveAndStopAllOnlyTheirOwnSounds) {
  kSoundElement* element = component->loadSoundElement(1.0f, ktArray<kToken>(), ktArray<kStreamDesc>());
  kSoundInstance* a = place(*element);
  kSoundInstance* b = place(*element);
  // Inactive: cue and stream requests answer -1; unknown handles read as stopped.
  EXPECT_EQ(a->playSound(kToken("HUM")), -1);
  kStreamDesc desc;
  desc.path = kTokenPath(kString("VO/line"));
  EXPECT_EQ(a->primeStream(desc), -1);
  EXPECT_EQ(a->getSoundState(-1), eSoundStopped);
  EXPECT_EQ(a->getStreamState(12345), eStreamStopped);

  activate(*a);
  activate(*b);
  ASSERT_TRUE(a->isActive());
  EXPECT_EQ(a->playSound(kToken("NOPE")), -1);
  const kSoundHandle mine = a->playSound(kToken("HUM"));
  const kSoundHandle theirs = b->playSound(kToken("HUM"));
  ASSERT_NE(mine, -1);
  ASSERT_NE(theirs, -1);
  EXPECT_EQ(a->getSoundState(mine), eSoundPending);

  // A handle is the sound manager's to resolve, whichever instance started it.
  a->setSoundVolume(theirs, -12.0f);
  EXPECT_FLOAT_EQ(kSoundManager::get()->findSound(theirs)->getVolume(), -12.0f);
  a->setSoundVolume(mine, -20.0f);
  EXPECT_FLOAT_EQ(kSoundManager::get()->findSound(mine)->getVolume(), -20.0f);

  // Stopping everything reaches only the instance's own sounds.
  a->stopAllSounds();
  kSoundManager::get()->update(0.0f);
  EXPECT_EQ(a->getSoundState(mine), eSoundStopped);
  EXPECT_NE(b->getSoundState(theirs), eSoundStopped);
  a->stopSound(theirs);
  kSoundManager::get()->update(0.0f);
  EXPECT_EQ(b->getSoundState(theirs), eSoundStopped);
}

TEST_F(SoundWorld, ActivationPlaysTheStartupCues) {
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  cues.add(kToken("NOPE"));
  kSoundElement* element = component->loadSoundElement(1.0f, cues, ktArray<kStreamDesc>());
  kSoundInstance* instance = place(*element);
  activate(*instance);
  ktArray<kSoundHandle> owned;
  kSoundManager::get()->getActiveSounds(owned, instance->getOwner());
  EXPECT_EQ(owned.getCount(), 1);
}

// A sound effect with 3-D parameters of its own, so that what an instance overrides shows.
class OwnParametersCue : public kSoundCue {
 public:
  OwnParametersCue() {
    own.MinRolloff = 3.0f;
    own.MaxRolloff = 77.0f;
    own.DistanceFactor = 0.5f;
    own.RolloffFactor = 2.0f;
    own.Disable3d = true;
    effect.set3dParameters(&own);
  }
  kSoundEffect* getVariedSound() override { return &effect; }
  k3dParameters own;
  soundtest::TestEffect effect{1};
};

class SoundEmitter : public SoundWorld {
 protected:
  void SetUp() override {
    SoundWorld::SetUp();
    rig.banks->cues["OWN"] = &ownCue;
    desc.path = kTokenPath(kString("AMB/wind"));
    desc.parameters.MinRolloff = 2.0f;
    desc.parameters.MaxRolloff = 90.0f;
    desc.parameters.DistanceFactor = 0.25f;
    desc.parameters.RolloffFactor = 4.0f;
    element = component->loadSoundElement(12.0f, ktArray<kToken>(), ktArray<kStreamDesc>());
    instance = static_cast<kSoundInstance*>(element->createInstance(kTransform(kVectorF3(1, 2, 3), kQuatF4(), 2.0f)));
    world->flushSceneDatabase();
    activate(*instance);
  }
  kSound* sound(kSoundHandle h) { return kSoundManager::get()->findSound(h); }
  kVorbisStream* stream(kStreamHandle h) { return kSoundManager::get()->findStream(h); }
  void setProperty(u32 bits, bool on) {
    instance->submitPropertyChangeTransaction(bits, on);
    world->flushSceneDatabase();
  }

  OwnParametersCue ownCue;
  kStreamDesc desc;
  kSoundElement* element = nullptr;
  kSoundInstance* instance = nullptr;
};

// Radius 12 at scale 2 gives everything the instance plays MaxRolloff 24 and leaves the
// cue's or description's other values; PROPERTY_DEFAULT_3D leaves even MaxRolloff to them.
TEST_F(SoundEmitter, CuesAndStreamsTakeTheInstancesPositionAndAudibleDistance) {
  ASSERT_TRUE(instance->isActive());
  EXPECT_FLOAT_EQ(instance->get3dParameters().MaxRolloff, 24.0f);
  EXPECT_FLOAT_EQ(instance->get3dParameters().MinRolloff, 1.0f);
  EXPECT_EQ(static_cast<u32>(instance->get3dOverridden()), 0x02u);

  const kSoundHandle cue = instance->playSound(kToken("OWN"));
  const kStreamHandle wind = instance->primeStream(desc);
  ASSERT_NE(sound(cue), nullptr);
  ASSERT_NE(stream(wind), nullptr);
  EXPECT_EQ(sound(cue)->getPosition(), kVectorF3(1, 2, 3));
  EXPECT_EQ(stream(wind)->getPosition(), kVectorF3(1, 2, 3));
  const k3dParameters& c = sound(cue)->get3dParameters();
  EXPECT_FLOAT_EQ(c.MaxRolloff, 24.0f);
  EXPECT_FLOAT_EQ(c.MinRolloff, 3.0f);
  EXPECT_FLOAT_EQ(c.DistanceFactor, 0.5f);
  EXPECT_FLOAT_EQ(c.RolloffFactor, 2.0f);
  EXPECT_TRUE(c.Disable3d);
  const k3dParameters& w = stream(wind)->get3dParameters();
  EXPECT_FLOAT_EQ(w.MaxRolloff, 24.0f);
  EXPECT_FLOAT_EQ(w.MinRolloff, 2.0f);
  EXPECT_FLOAT_EQ(w.DistanceFactor, 0.25f);
  EXPECT_FLOAT_EQ(w.RolloffFactor, 4.0f);

  // A change that does not include the bit leaves values set since alone.
  k3dParameters five;
  five.MaxRolloff = 5.0f;
  sound(cue)->set3dParameters(five, ktPrimitiveMask<u32>(0x02u));
  setProperty(0x1000, true);
  EXPECT_FLOAT_EQ(sound(cue)->get3dParameters().MaxRolloff, 5.0f);

  setProperty(kSoundInstance::PROPERTY_DEFAULT_3D, true);
  EXPECT_FLOAT_EQ(instance->get3dParameters().MaxRolloff, 40.0f);
  EXPECT_EQ(static_cast<u32>(instance->get3dOverridden()), 0u);
  EXPECT_FLOAT_EQ(sound(cue)->get3dParameters().MaxRolloff, 77.0f);
  EXPECT_FLOAT_EQ(stream(wind)->get3dParameters().MaxRolloff, 90.0f);
  const kSoundHandle later = instance->playSound(kToken("OWN"));
  EXPECT_FLOAT_EQ(sound(later)->get3dParameters().MaxRolloff, 77.0f);

  setProperty(kSoundInstance::PROPERTY_DEFAULT_3D, false);
  EXPECT_FLOAT_EQ(sound(later)->get3dParameters().MaxRolloff, 24.0f);
  // A new radius reaches everything owned.
  instance->submitRadiusTransaction(5.0f);
  world->flushSceneDatabase();
  EXPECT_FLOAT_EQ(sound(cue)->get3dParameters().MaxRolloff, 10.0f);
  EXPECT_FLOAT_EQ(stream(wind)->get3dParameters().MaxRolloff, 10.0f);
  EXPECT_FLOAT_EQ(stream(wind)->get3dParameters().MinRolloff, 2.0f);
}

// Moving the instance moves what it owns, including after it went inactive, and nothing
// started without an owner.
TEST_F(SoundEmitter, MovesReachOwnedCuesAndStreamsOnly) {
  const kSoundHandle cue = instance->playSound(kToken("HUM"));
  const kStreamHandle wind = instance->primeStream(desc);
  const kSoundHandle loose = system->playSound(kToken("HUM"));
  const kStreamHandle looseStream = system->primeStream(kTokenPath(kString("AMB/rain")), true, false, false);
  ASSERT_NE(sound(loose), nullptr);
  ASSERT_NE(stream(looseStream), nullptr);
  const kVectorF3 loosePosition = sound(loose)->getPosition();

  instance->submitTransformTransaction(kTransform(kVectorF3(7, 8, 9), kQuatF4(), 2.0f));
  world->flushSceneDatabase();
  EXPECT_EQ(sound(cue)->getPosition(), kVectorF3(7, 8, 9));
  EXPECT_EQ(stream(wind)->getPosition(), kVectorF3(7, 8, 9));
  EXPECT_EQ(sound(loose)->getPosition(), loosePosition);
  EXPECT_EQ(stream(looseStream)->getPosition(), kVectorF3());

  // A stream holding a hardware stream hears the move and the new distance there too.
  stream(wind)->acquireHardware();
  kHardwareStreamWii* hardware = stream(wind)->getHardwareStream();
  ASSERT_NE(hardware, nullptr);
  instance->submitTransformTransaction(kTransform(kVectorF3(0, 0, 1), kQuatF4(), 3.0f));
  world->flushSceneDatabase();
  EXPECT_EQ(hardware->getPosition(), kVectorF3(0, 0, 1));
  instance->submitRadiusTransaction(1.0f);
  world->flushSceneDatabase();
  EXPECT_FLOAT_EQ(hardware->getParameters().MaxRolloff, 3.0f);
  EXPECT_TRUE(hardware->getParametersChanged());

  // Deactivation stops every owned stream and cue, and only those.
  instance->submitDeactivationTransaction();
  world->flushSceneDatabase();
  kSoundManager::get()->update(0.0f);
  EXPECT_EQ(instance->getSoundState(cue), eSoundStopped);
  EXPECT_EQ(instance->getStreamState(wind), eStreamStopped);
  EXPECT_NE(system->getStreamState(looseStream), eStreamStopped);
}

// Each activation plays the startup cues and starts the startup streams again.
TEST_F(SoundWorld, EveryActivationStartsTheStartupListAgain) {
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  ktArray<kStreamDesc> streams;
  kStreamDesc desc;
  desc.path = kTokenPath(kString("AMB/wind"));
  desc.flags = kStreamDesc::eLoop;
  streams.add(desc);
  desc.path = kTokenPath(kString("MISSING"));
  streams.add(desc);
  kSoundElement* element = component->loadSoundElement(3.0f, cues, streams);
  kSoundInstance* instance = place(*element);
  for (int round = 0; round < 2; ++round) {
    activate(*instance);
    ktArray<kSoundHandle> owned;
    ktArray<kStreamHandle> ownedStreams;
    kSoundManager::get()->getActiveSounds(owned, instance->getOwner());
    kSoundManager::get()->getActiveStreams(ownedStreams, instance->getOwner());
    EXPECT_EQ(owned.getCount(), 1) << round;
    ASSERT_EQ(ownedStreams.getCount(), 1) << round;
    EXPECT_FLOAT_EQ(kSoundManager::get()->findStream(ownedStreams[0])->get3dParameters().MaxRolloff, 3.0f);
    instance->submitDeactivationTransaction();
    world->flushSceneDatabase();
    kSoundManager::get()->update(0.0f);
    owned.clear();
    ownedStreams.clear();
    kSoundManager::get()->getActiveSounds(owned, instance->getOwner());
    kSoundManager::get()->getActiveStreams(ownedStreams, instance->getOwner());
    EXPECT_EQ(owned.getCount() + ownedStreams.getCount(), 0) << round;
  }
}

// Channel 0 goes to a strictly greater claim, or to any claim once its stream has ended;
// the loser's stream is stopped.
TEST_F(SoundWorld, TheVoiceOverChannelGoesToAStrictlyGreaterClaimOrWhenItsHolderEnded) {
  aVoiceOverSystem vo;
  EXPECT_EQ(vo.getChannelHandle(0), -1);
  EXPECT_FLOAT_EQ(vo.getChannelPriority(0), -1.0f);
  const kStreamHandle first = system->primeStream(kTokenPath(kString("VO/a")), false, false, true);
  ASSERT_NE(first, -1);

  struct tCase {
    const char* what;
    float priority;
    bool holderEnded;
    s32 answer;
    float heldPriority;
  };
  const tCase cases[] = {
      {"free channel", 10.0f, false, 0, 10.0f},
      {"equal claim", 10.0f, false, -1, 10.0f},
      {"lower claim", 5.0f, false, -1, 10.0f},
      {"greater claim", 12.0f, false, 0, 12.0f},
      {"lower claim after the holder ended", 1.0f, true, 0, 1.0f},
  };
  bool channelFree = true;
  for (const tCase& c : cases) {
    // After the first grant the winner registers a stream on the channel.
    const kStreamHandle held = c.holderEnded ? 99999 : system->primeStream(kTokenPath(kString("VO/b")), false, false, true);
    if (!channelFree) vo.setVOStreamChannelHandle(aVoiceOverSystem::eChannel0, held);
    channelFree = false;
    const s32 answer = vo.requestVOStreamChannel(c.priority);
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_FLOAT_EQ(vo.getChannelPriority(0), c.heldPriority) << c.what;
    if (answer == 0) {
      EXPECT_EQ(vo.getChannelHandle(0), -1) << c.what;
    } else {
      EXPECT_EQ(vo.getChannelHandle(0), held) << c.what;
      EXPECT_NE(system->getStreamState(held), eStreamStopped) << c.what;
    }
  }
  // A granted claim stops the stream it displaces.
  vo.setVOStreamChannelHandle(aVoiceOverSystem::eChannel0, first);
  ASSERT_EQ(vo.requestVOStreamChannel(50.0f), 0);
  kSoundManager::get()->update(0.0f);
  EXPECT_EQ(system->getStreamState(first), eStreamStopped);

  // Channels beyond the three are ignored.
  vo.setVOStreamChannelHandle(static_cast<aVoiceOverSystem::eVoiceOverChannel>(7), 5);
  vo.setVOStreamChannelHandle(aVoiceOverSystem::eChannel2, 5);
  EXPECT_EQ(vo.getChannelHandle(2), 5);
  EXPECT_EQ(vo.getChannelHandle(7), -1);
}

// A grant records no stream: until the winner sets its handle any claim is granted, and the
// stored priority is the last granted one.
TEST_F(SoundWorld, AGrantedChannelStaysFreeUntilItsStreamIsSet) {
  aVoiceOverSystem vo;
  EXPECT_EQ(vo.requestVOStreamChannel(0.5f), 0);
  EXPECT_FLOAT_EQ(vo.getChannelPriority(0), 0.5f);
  EXPECT_EQ(vo.getChannelHandle(0), -1);
  EXPECT_EQ(vo.requestVOStreamChannel(0.1f), 0);
  EXPECT_FLOAT_EQ(vo.getChannelPriority(0), 0.1f);
  vo.setVOStreamChannelHandle(static_cast<aVoiceOverSystem::eVoiceOverChannel>(-1), 7);
  vo.setVOStreamChannelHandle(static_cast<aVoiceOverSystem::eVoiceOverChannel>(3), 7);
  for (s32 channel = 0; channel < 3; ++channel) EXPECT_EQ(vo.getChannelHandle(channel), -1) << channel;
}

// A stream description in its own section: every flag and parameter comes back.
TEST(kStreamDesc, RoundTripsItsPathParametersAndFlags) {
  const u8 flagSets[] = {0, kStreamDesc::eLoop, kStreamDesc::eMusic | kStreamDesc::eMono, kStreamDesc::eStoredFlags};
  for (auto modes : {std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead},
                     std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead}}) {
    for (u8 flags : flagSets) {
      kStreamDesc desc;
      desc.path = kTokenPath(kString("MUSIC/THEME"));
      desc.parameters.MinRolloff = 2.0f;
      desc.parameters.MaxRolloff = 90.0f;
      desc.parameters.DistanceFactor = 0.5f;
      desc.parameters.RolloffFactor = 3.0f;
      desc.parameters.Disable3d = (flags & kStreamDesc::eLoop) != 0;
      desc.flags = flags;
      const std::string bytes = scribetest::saveArchive(modes.first, [&](kScribe& s) { s.transcribe("Stream", desc); });
      kStreamDesc read;
      EXPECT_EQ(scribetest::loadArchive(modes.second, bytes, [&](kScribe& s) { s.transcribe("Stream", read); }), "");
      EXPECT_EQ(std::string(read.path.asString('/').str()), "MUSIC/THEME");
      EXPECT_EQ(read.flags, flags);
      EXPECT_FLOAT_EQ(read.parameters.MinRolloff, 2.0f);
      EXPECT_FLOAT_EQ(read.parameters.MaxRolloff, 90.0f);
      EXPECT_FLOAT_EQ(read.parameters.DistanceFactor, 0.5f);
      EXPECT_FLOAT_EQ(read.parameters.RolloffFactor, 3.0f);
      EXPECT_EQ(read.parameters.Disable3d, desc.parameters.Disable3d);
    }
  }
  // A description missing its flags fails the load.
  const std::string partial = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) {
    kTokenPath path(kString("A"));
    s.section("Stream", &path, [&] { s.transcribe("Filename", path); });
  });
  kStreamDesc read;
  EXPECT_NE(scribetest::loadArchive(kScribe::eScribeTextRead, partial, [&](kScribe& s) { s.transcribe("Stream", read); }),
            "");
}

// A world holding a sound element and one of its instances saves and reads back.
TEST(kSoundElement, ElementsAndInstancesRoundTripWithTheirWorld) {
  registerFactory_kWorld();
  registerFactory_kSphereView();
  registerFactory_kPebble();
  registerFactory_kViewerSetup();
  registerFactory_kSoundComponent();
  registerFactory_kSoundElement();
  registerFactory_kSoundInstance();
  soundtest::SoundRig rig;
  kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
  kWorldSystem& worlds = *kWorldSystem::get();
  worlds.registerWorldableSystem(*rig.system);
  kWorld* world = worlds.createWorld(kViewerSetup(), 1024.0f, kTokenPath());
  ASSERT_NE(world, nullptr);
  kSoundComponent* component = world->getWorldComponent<kSoundSystem>();
  ASSERT_NE(component, nullptr);
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  cues.add(kToken("GRIND"));
  ktArray<kStreamDesc> streams;
  kStreamDesc stream;
  stream.path = kTokenPath(kString("MUSIC/THEME"));
  stream.flags = kStreamDesc::eLoop | kStreamDesc::eMono;
  streams.add(stream);
  kSoundElement* element = component->loadSoundElement(2.5f, cues, streams);
  ASSERT_NE(element, nullptr);
  kSoundInstance* placed = static_cast<kSoundInstance*>(element->createInstance(kTransform(kVectorF3(1, 2, 3), kQuatF4(), 1.0f)));
  ASSERT_NE(placed, nullptr);
  world->flushSceneDatabase();

  for (auto modes : {std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead},
                     std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead}}) {
    const std::string bytes = scribetest::saveArchive(modes.first, [&](kScribe& s) { EXPECT_TRUE(worlds.saveWorld(*world, s)); });
    kWorld* read = nullptr;
    EXPECT_EQ(scribetest::loadArchive(modes.second, bytes, [&](kScribe& s) { read = worlds.loadWorld(s); }), "");
    ASSERT_NE(read, nullptr);
    ktArray<kInstance*> instances;
    read->getInstances(instances);
    ASSERT_EQ(instances.getCount(), 1);
    ASSERT_EQ(std::string(instances[0]->getScribeName()), "kSoundInstance");
    const kSoundInstance& instance = *static_cast<kSoundInstance*>(instances[0]);
    EXPECT_EQ(instance.getPosition(), kVectorF3(1, 2, 3));
    EXPECT_FALSE(instance.isActive());
    // The owner handle is never stored: the read instance takes a fresh one.
    EXPECT_NE(instance.getOwner(), placed->getOwner());
    ASSERT_NE(instance.getElement(), nullptr);
    kSoundElement& readElement = *static_cast<kSoundElement*>(instance.getElement());
    EXPECT_TRUE(readElement.isElementLoaded());
    EXPECT_FLOAT_EQ(readElement.getRadius(), 2.5f);
    ASSERT_EQ(readElement.getStartupCues().getCount(), 2);
    EXPECT_EQ(readElement.getStartupCues()[1], kToken("GRIND"));
    ASSERT_EQ(readElement.getStartupStreams().getCount(), 1);
    EXPECT_EQ(std::string(readElement.getStartupStreams()[0].path.asString('/').str()), "MUSIC/THEME");
    EXPECT_EQ(readElement.getStartupStreams()[0].flags, kStreamDesc::eLoop | kStreamDesc::eMono);
    EXPECT_NE(read->getWorldComponent<kSoundSystem>(), nullptr);
  }
  worlds.releaseAllWorlds();
  worlds.deregisterWorldableSystem(*rig.system);
  kWorldSystem::destroy();
}

// An element stored at the first revision (no startup streams) reads with none and is
// written again at the second; revisions outside 1 to 2 and missing keys fail the load.
TEST(kSoundElement, ReadsTheFirstRevisionAndRefusesOthers) {
  registerFactory_kWorld();
  registerFactory_kSphereView();
  registerFactory_kPebble();
  registerFactory_kViewerSetup();
  registerFactory_kSoundComponent();
  registerFactory_kSoundElement();
  registerFactory_kSoundInstance();
  soundtest::SoundRig rig;
  kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
  kWorldSystem& worlds = *kWorldSystem::get();
  worlds.registerWorldableSystem(*rig.system);
  kWorld* world = worlds.createWorld(kViewerSetup(), 1024.0f, kTokenPath());
  ASSERT_NE(world, nullptr);
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  ktArray<kStreamDesc> streams;
  kStreamDesc stream;
  stream.path = kTokenPath(kString("AMB/WIND"));
  streams.add(stream);
  kSoundElement* element = world->getWorldComponent<kSoundSystem>()->loadSoundElement(4.0f, cues, streams);
  element->createInstance(kTransform());
  world->flushSceneDatabase();
  const std::string text =
      scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { EXPECT_TRUE(worlds.saveWorld(*world, s)); });
  const std::regex revision("(kSoundElement Version\\W*)2");
  ASSERT_TRUE(std::regex_search(text, revision)) << text;

  // The first revision's element: no streams section (from its line to the end of its last
  // flag's line).
  std::string firstRevision = text;
  const size_t streamsAt = firstRevision.find("StartupStreams:");
  ASSERT_NE(streamsAt, std::string::npos);
  const size_t from = firstRevision.rfind('\n', streamsAt) + 1;
  const size_t to = firstRevision.find('\n', firstRevision.find("Mono:", streamsAt));
  firstRevision.erase(from, to - from + 1);
  struct tCase {
    const char* what;
    std::string archive;
    bool loads;
  };
  const tCase cases[] = {
      {"revision 1", std::regex_replace(firstRevision, revision, "$011"), true},
      {"revision 3", std::regex_replace(text, revision, "$013"), false},
      {"revision 0", std::regex_replace(text, revision, "$010"), false},
      {"no radius", std::regex_replace(text, std::regex("Radius"), "Radiux"), false},
      {"no startup cues", std::regex_replace(text, std::regex("StartupCues"), "StartupQues"), false},
      {"no startup streams at revision 2", std::regex_replace(text, std::regex("StartupStreams"), "StartupStreamz"), false},
  };
  for (const tCase& c : cases) {
    kWorld* read = nullptr;
    const std::string error =
        scribetest::loadArchive(kScribe::eScribeTextRead, c.archive, [&](kScribe& s) { read = worlds.loadWorld(s); });
    EXPECT_EQ(read != nullptr, c.loads) << c.what << ": " << error;
    // A readable older revision only warns.
    if (c.loads) {
      EXPECT_TRUE(error.empty() || error.find("Mismatched revision") != std::string::npos) << error;
    }
    if (!c.loads || read == nullptr) continue;
    ktArray<kInstance*> instances;
    read->getInstances(instances);
    ASSERT_EQ(instances.getCount(), 1) << c.what;
    kSoundElement& readElement = *static_cast<kSoundElement*>(instances[0]->getElement());
    EXPECT_FLOAT_EQ(readElement.getRadius(), 4.0f);
    EXPECT_EQ(readElement.getStartupCues().getCount(), 1);
    EXPECT_EQ(readElement.getStartupStreams().getCount(), 0) << "the first revision has no streams";
    const std::string again =
        scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { EXPECT_TRUE(worlds.saveWorld(*read, s)); });
    EXPECT_TRUE(std::regex_search(again, revision)) << "written at revision 2";
    EXPECT_NE(again.find("StartupStreams"), std::string::npos);
  }
  worlds.releaseAllWorlds();
  worlds.deregisterWorldableSystem(*rig.system);
  kWorldSystem::destroy();
}

}  // namespace
