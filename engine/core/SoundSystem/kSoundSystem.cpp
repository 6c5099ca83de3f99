#include "engine/core/SoundSystem/kSoundSystem.h"

#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/SoundSystem/kSoundUtil.h"

const kToken kSoundSystem::SYSTEM_NAME("kSoundSystem");

namespace {

// A singleton of the sound engine, 16-byte aligned in the heap that holds the facade; one
// that already exists is destroyed first.
template <class Base, class T>
void makeSingleton(kABCHeap& heap) {
  ktSingleton<Base>::destroy();
  void* memory = kMemorySystem::malloc(sizeof(T), 16, heap);
  ktSingleton<Base>::set(memory != nullptr ? ::new (memory) T() : nullptr);
}

}  // namespace

kSoundSystem::kSoundSystem() {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  makeSingleton<kHardwareManagerBase, kHardwareManagerWii>(heap);
  makeSingleton<kBankManager, kBankManager>(heap);
  makeSingleton<kSoundManager, kSoundManager>(heap);
}

kSoundSystem::~kSoundSystem() {
  ktSingleton<kSoundManager>::destroy();
  ktSingleton<kBankManager>::destroy();
  ktSingleton<kHardwareManagerBase>::destroy();
}

bool kSoundSystem::initialise() {
  kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  return hardware != nullptr && kBankManager::get() != nullptr && kSoundManager::get() != nullptr &&
         hardware->initialise();
}

bool kSoundSystem::tick(float timeStep) {
  kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  if (hardware != nullptr) hardware->startUpdate(timeStep);
  if (kBankManager* banks = kBankManager::get()) banks->update();
  if (kSoundManager* sounds = kSoundManager::get()) sounds->update(timeStep);
  if (hardware != nullptr) hardware->endUpdate();
  return false;
}

void kSoundSystem::stopAll() {
  if (kSoundManager* sounds = kSoundManager::get()) {
    sounds->stopAllSounds();
    sounds->stopAllStreams();
  }
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get()) hardware->flush();
}

float kSoundSystem::gainToDecibels(float gain) { return kSoundUtil::linearToDecibels(gain); }

void kSoundSystem::setMasterSoundVolume(float db) {
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get()) hardware->setMasterSoundVolume(db);
}

void kSoundSystem::setMasterStreamVolume(float db) {
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get()) hardware->setMasterStreamVolume(db);
}

float kSoundSystem::getMasterSoundVolume() const {
  const kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  return hardware != nullptr ? hardware->getMasterSoundVolume() : 0.0f;
}

float kSoundSystem::getMasterStreamVolume() const {
  const kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  return hardware != nullptr ? hardware->getMasterStreamVolume() : 0.0f;
}

bool kSoundSystem::loadWaveBank(const kTokenPath& path) {
  kBankManager* banks = kBankManager::get();
  return banks == nullptr || banks->loadWaveBank(path);
}

void kSoundSystem::unloadWaveBank(const kTokenPath& path) {
  if (kSoundManager* sounds = kSoundManager::get()) sounds->stopAllSounds();
  if (kBankManager* banks = kBankManager::get()) banks->unloadWaveBank(path);
}

bool kSoundSystem::loadSoundBank(const kTokenPath& path) {
  kBankManager* banks = kBankManager::get();
  return banks == nullptr || banks->loadSoundBank(path);
}

void kSoundSystem::unloadSoundBank(const kTokenPath& path) {
  if (kSoundManager* sounds = kSoundManager::get()) sounds->stopAllSounds();
  if (kBankManager* banks = kBankManager::get()) banks->unloadSoundBank(path);
}

bool kSoundSystem::cueExists(const kToken& cue) const {
  const kBankManager* banks = kBankManager::get();
  return banks != nullptr && banks->getSoundCue(cue) != nullptr;
}

kSoundHandle kSoundSystem::playSound(const kToken& cue) {
  kSoundManager* sounds = kSoundManager::get();
  const kSoundHandle handle = sounds != nullptr ? sounds->playSound(cue, -1) : -1;
  traceRequest(kSoundRequest::ePlayCue, handle, cue.str(), 0.0f);
  return handle;
}

void kSoundSystem::stopSound(kSoundHandle sound) {
  if (kSoundManager* sounds = kSoundManager::get()) sounds->stopSound(sound);
  traceRequest(kSoundRequest::eStopCue, sound, nullptr, 0.0f);
}

keSoundState kSoundSystem::getSoundState(kSoundHandle sound) const {
  const kSoundManager* sounds = kSoundManager::get();
  return sounds != nullptr ? sounds->getSoundState(sound) : eSoundStopped;
}

void kSoundSystem::setSoundVolume(kSoundHandle handle, float db) {
  const kSoundManager* sounds = kSoundManager::get();
  if (kSound* sound = sounds != nullptr ? sounds->findSound(handle) : nullptr) sound->setVolume(db);
}

kStreamHandle kSoundSystem::primeStream(const kTokenPath& track, bool loop, bool music, bool mono) {
  kSoundManager* sounds = kSoundManager::get();
  if (sounds == nullptr) {
    if (s_requestTrace != nullptr) traceRequest(kSoundRequest::ePrimeStream, -1, track.asString('/').str(), 0.0f);
    return -1;
  }
  kStreamDesc desc;
  desc.path = track;
  desc.flags = static_cast<u8>((loop ? kStreamDesc::eLoop : 0) | (music ? kStreamDesc::eMusic : 0) |
                               (mono ? kStreamDesc::eMono : 0));
  const kStreamHandle handle = sounds->primeStream(desc, -1);
  if (s_requestTrace != nullptr) traceRequest(kSoundRequest::ePrimeStream, handle, track.asString('/').str(), 0.0f);
  return handle;
}

void kSoundSystem::startStream(kStreamHandle stream) {
  if (kSoundManager* sounds = kSoundManager::get()) sounds->startStream(stream);
  traceRequest(kSoundRequest::eStartStream, stream, nullptr, 0.0f);
}

void kSoundSystem::stopStream(kStreamHandle stream) {
  if (kSoundManager* sounds = kSoundManager::get()) sounds->stopStream(stream);
  traceRequest(kSoundRequest::eStopStream, stream, nullptr, 0.0f);
}

keStreamState kSoundSystem::getStreamState(kStreamHandle stream) const {
  const kSoundManager* sounds = kSoundManager::get();
  return sounds != nullptr ? sounds->getStreamState(stream) : eStreamStopped;
}

void kSoundSystem::setStreamVolume(kStreamHandle handle, float db) {
  const kSoundManager* sounds = kSoundManager::get();
  if (kVorbisStream* stream = sounds != nullptr ? sounds->findStream(handle) : nullptr) stream->setVolume(db);
  traceRequest(kSoundRequest::eStreamVolume, handle, nullptr, db);
}

void kSoundSystem::traceRequest(kSoundRequest::eWhat what, s32 handle, const char* name, float decibels) {
  if (s_requestTrace == nullptr) return;
  const kSoundRequest request{what, handle, name != nullptr ? name : "", decibels};
  s_requestTrace(request, s_requestTraceContext);
}

void kSoundSystem::traceRequest(const kSoundRequest& request) {
  if (s_requestTrace != nullptr) s_requestTrace(request, s_requestTraceContext);
}

kString kSoundSystem::describeRequest(const kSoundRequest& request) {
  static const char* const kWhat[] = {"prime", "start", "stop", "volume", "play", "stop-cue", "cue-starts", "stream-starts"};
  const s32 what = static_cast<s32>(request.what);
  kString line(what >= 0 && what < 8 ? kWhat[what] : "?");
  line += kString::format(" %d", static_cast<int>(request.handle));
  if (request.name != nullptr && request.name[0] != '\0') {
    line += ' ';
    line += request.name;
  }
  if (request.what == kSoundRequest::eStreamVolume) line += kString::format(" %.2f dB", static_cast<double>(request.decibels));
  if (request.owner != -1) line += kString::format(" owner %d", static_cast<int>(request.owner));
  if (request.positioned) {
    const float* p = request.position;
    const float* l = request.listener;
    const float* s = request.listenerRight;
    const float* r = request.rolloff;
    line += kString::format(" at (%.2f, %.2f, %.2f) listener (%.2f, %.2f, %.2f) right (%.2f, %.2f, %.2f)",
                            static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]),
                            static_cast<double>(l[0]), static_cast<double>(l[1]), static_cast<double>(l[2]),
                            static_cast<double>(s[0]), static_cast<double>(s[1]), static_cast<double>(s[2]));
    line += kString::format(" rolloff %.2f-%.2f x%.2f",
                            static_cast<double>(r[0]), static_cast<double>(r[1]), static_cast<double>(r[2]));
  }
  return line;
}

void kSoundSystem::setListenerCount(u32 count) {
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get()) hardware->setListenerCount(count);
}

void kSoundSystem::setListener(u32 index, const kVectorF3& position, const kVectorF3& forward, const kVectorF3& up) {
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get())
    hardware->setListener(index, position, forward, up);
}

u32 kSoundSystem::getListenerCount() const {
  const kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  return hardware != nullptr ? hardware->getListenerCount() : 0;
}

const kListener& kSoundSystem::getListener(u32 index) const { return kHardwareManagerBase::get()->getListener(index); }
