#include "engine/core/SoundSystem/kStream.h"

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

namespace {
// The 3-D parameters as their own section.
struct tStreamParametersSection {
  k3dParameters& parameters;
  void scribecall_transcribe(kScribe& scribe) {
    scribe.transcribe("MinRolloff", parameters.MinRolloff);
    scribe.transcribe("MaxRolloff", parameters.MaxRolloff);
    scribe.transcribe("DistanceFactor", parameters.DistanceFactor);
    scribe.transcribe("RolloffFactor", parameters.RolloffFactor);
    scribe.transcribe("Disable3d", parameters.Disable3d);
  }
};

void transcribeStreamFlag(kScribe& scribe, const char* name, u8& flags, u8 bit) {
  bool set = (flags & bit) != 0;
  scribe.transcribe(name, set);
  if (scribe.loading() && !scribe.failed()) flags = static_cast<u8>(set ? (flags | bit) : (flags & ~bit));
}
}  // namespace

void kStreamDesc::scribecall_transcribe(kScribe& scribe) {
  scribe.transcribe("Filename", path);
  tStreamParametersSection section{parameters};
  scribe.transcribe("Parameters", section);
  transcribeStreamFlag(scribe, "Loop", flags, eLoop);
  transcribeStreamFlag(scribe, "Music", flags, eMusic);
  transcribeStreamFlag(scribe, "Mono", flags, eMono);
}

#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"

kStreamBase::~kStreamBase() { giveBackHardwareStream(); }

bool kStreamBase::initialise(const kStreamDesc& desc, kOwnerHandle owner) {
  m_path = desc.path;
  m_descParameters = desc.parameters;
  m_parameters = desc.parameters;
  m_flags = static_cast<u8>((m_flags & ~kStreamDesc::eStoredFlags) | (desc.flags & kStreamDesc::eStoredFlags));
  m_owner = owner;
  return true;
}

void kStreamBase::acquireHardware() {
  if (m_pHardwareStream != nullptr) return;
  kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  if (hardware == nullptr) return;
  m_pHardwareStream = hardware->acquireHardwareStream();
  if (m_pHardwareStream == nullptr) return;
  m_pHardwareStream->setVolume(m_volume);
  m_pHardwareStream->setPitch(m_pitch);
  m_pHardwareStream->setPositional(m_owner != -1);
  m_pHardwareStream->setPosition(m_position);
  m_pHardwareStream->setParameters(m_parameters);
}

void kStreamBase::giveBackHardwareStream() {
  if (m_pHardwareStream != nullptr) {
    m_pHardwareStream->stop();
    if (kHardwareManagerBase* hardware = kHardwareManagerBase::get())
      hardware->returnHardwareStream(*m_pHardwareStream);
    m_pHardwareStream = nullptr;
  }
}

void kStreamBase::relinquishHardware() {
  giveBackHardwareStream();
  if (!testFlag(kStreamDesc::eLoop)) {
    stop();
    return;
  }
  if (m_state == kVorbisStream::ePriming || m_state == kVorbisStream::ePrimed) return;
  setFlag(eRestartPending);
  stop();
}

void kStreamBase::setPosition(const kVectorF3& position) {
  m_position = position;
  if (m_pHardwareStream != nullptr) m_pHardwareStream->setPosition(position);
}

void kStreamBase::setVolume(float db) {
  m_volume = db;
  if (m_pHardwareStream != nullptr) m_pHardwareStream->setVolume(db);
}

kVorbisStream::~kVorbisStream() {
  if (m_file >= 0)
    if (kNativeAsyncFileRequestsWii* files = kNativeAsyncFileRequestsWii::get()) files->removeAsyncFile(m_file);
}

bool kVorbisStream::initialise(const kStreamDesc& desc, kOwnerHandle owner) {
  kStreamBase::initialise(desc, owner);
  kNativeAsyncFileRequestsWii* files = kNativeAsyncFileRequestsWii::get();
  if (files == nullptr || m_path.isEmpty()) return false;
  kTokenPath file = m_path;
  file.setExtension("OGG");
  m_file = files->addAsyncFile(file);
  if (m_file < 0) return false;
  m_state = eOpen;
  return true;
}

void kVorbisStream::prime() {
  if (m_state == eOpen) m_state = ePriming;
}

// Reading and decoding come with the streams issue: until then an open stream cannot be
// played and fails at its first update, as a file the decoder refuses would.
void kVorbisStream::update() {
  if (m_state >= eOpen && m_state <= eStopping) finish(eFailed);
}

void kVorbisStream::start() {
  if (m_state == ePrimed) m_state = ePlaying;
}

void kVorbisStream::stop() {
  if (m_state != eFailed) finish(eStoppedState);
}

void kVorbisStream::kill() { stop(); }

void kVorbisStream::finish(s32 state) {
  giveBackHardwareStream();
  m_state = state;
}
