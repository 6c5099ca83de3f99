#pragma once
// Music and voice streamed from disc. A stream description names the file and its 3-D
// parameters and flags; a stream holds it, its owner, level and placement, and the hardware
// stream the budget lends it. The Ogg Vorbis stream is the only kind.
#include <cstddef>
#include <cstdint>

#include "engine/core/FileSystem/kAsyncFileHandle.h"
#include "engine/core/FileSystem/kAsyncReadHandle.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundTypes.h"

class kScribe;
struct OggVorbis_File;

struct kStreamDesc {
  enum : u8 { eLoop = 0x80, eMusic = 0x40, eMono = 0x20, eStoredFlags = 0xE0 };

  // Without extension; the stream sets its own.
  kTokenPath path;
  k3dParameters parameters;
  u8 flags = 0;

  // "Filename" (a "Path"), "Parameters", then the "Loop", "Music" and "Mono" flags.
  void scribecall_transcribe(kScribe& scribe);
};

class kStreamBase {
 public:
  // Own flags beyond the description's loop, music and mono bits.
  enum : u8 { eStartRequested = 0x10, eRestartPending = 0x08 };

  kStreamBase() = default;
  // Gives back a hardware stream still held, so that the pool never loses one.
  virtual ~kStreamBase();
  kStreamBase(const kStreamBase&) = delete;
  kStreamBase& operator=(const kStreamBase&) = delete;

  virtual bool initialise(const kStreamDesc& desc, kOwnerHandle owner);
  virtual void update() = 0;
  virtual void prime() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void kill() = 0;
  virtual float getChannelVolume(u32) const { return 0.0f; }

  // Borrows a hardware stream unless it holds one; stays without when the pool is empty.
  void acquireHardware();
  // Gives any hardware stream back; then a stream that does not loop stops, a looping one
  // priming or primed waits, and any other looping one stops to start again from the top.
  void relinquishHardware();

  // The concrete stream's own state.
  s32 getState() const { return m_state; }
  u8 getFlags() const { return m_flags; }
  bool testFlag(u8 bits) const { return (m_flags & bits) != 0; }
  void setFlag(u8 bits) { m_flags = static_cast<u8>(m_flags | bits); }
  bool isMono() const { return testFlag(kStreamDesc::eMono); }
  kOwnerHandle getOwner() const { return m_owner; }
  const kTokenPath& getPath() const { return m_path; }
  const kVectorF3& getPosition() const { return m_position; }
  void setPosition(const kVectorF3& position);
  float getVolume() const { return m_volume; }
  // Also on the hardware stream it holds, marking its parameters changed.
  void setVolume(float db);
  float getWeight() const { return m_weight; }
  void setWeight(float weight) { m_weight = weight; }
  kHardwareStreamWii* getHardwareStream() const { return m_pHardwareStream; }
  // The description's parameters with the owner's overrides.
  const k3dParameters& get3dParameters() const { return m_parameters; }
  // Mask bits 0x01 MinRolloff, 0x02 MaxRolloff, 0x04 DistanceFactor, 0x08 RolloffFactor and
  // 0x10 Disable3d come from parameters, the rest from the description; also on the
  // hardware stream it holds.
  void set3dParameters(const k3dParameters& parameters, const ktPrimitiveMask<u32>& mask);

 protected:
  // Stops the hardware stream it holds and returns it to the pool.
  void giveBackHardwareStream();

  kVectorF3 m_position;
  k3dParameters m_descParameters;
  k3dParameters m_parameters;
  kTokenPath m_path;
  kOwnerHandle m_owner = -1;
  float m_volume = 0.0f;
  float m_pitch = 1.0f;
  float m_weight = 0.0f;
  kHardwareStreamWii* m_pHardwareStream = nullptr;
  s32 m_state = 0;
  u8 m_flags = 0;
};

// Reads its file in 8192-byte pieces into a ring of four through the asynchronous file
// service, decodes into the staging buffer of the hardware stream it is lent, and loops by
// priming again from the top of the file.
class kVorbisStream : public kStreamBase {
 public:
  enum keState : s32 {
    eConstructed = 0,
    eOpen = 1,
    ePriming = 2,
    ePrimed = 3,
    ePlaying = 4,
    eFinishing = 5,
    eStopping = 6,
    eStoppedState = 7,
    eFailed = 8,
  };
  static constexpr u32 cReadBuffers = 4;
  static constexpr u32 cReadSectors = 4;
  static constexpr u32 cReadBytes = 8192;

  kVorbisStream() = default;
  // Waits for a read under way, releases the decoder and closes the file.
  ~kVorbisStream() override;

  // Opens the path with the extension "OGG" for asynchronous reads; false when it cannot.
  bool initialise(const kStreamDesc& desc, kOwnerHandle owner) override;
  void update() override;
  void prime() override;
  void start() override;
  void stop() override;
  void kill() override;

  u32 getCompletedReads() const { return m_completedReads; }
  u32 getChannels() const { return m_channels; }
  u32 getSampleRate() const { return m_sampleRate; }
  bool isEndOfData() const { return m_endOfData; }
  bool isReadPending() const { return m_pendingRead >= 0; }
  // Bytes held by a ring buffer: -1 empty, 0 the end marker.
  s32 getBufferLength(u32 i) const { return m_lengths[i]; }

  // Decoder callbacks; the source is the stream.
  static size_t oggRead(void* destination, size_t size, size_t count, void* source);
  static int oggSeek(void* source, std::int64_t offset, int whence);
  static int oggClose(void* source);
  static long oggTell(void* source);

 protected:
  // True when a read completed in this call (while stopping: when none is under way).
  bool updateAsyncRead();
  void updateDecode();
  u32 decodeInto(u8* destination, u32 size, u32& channels, u32& sampleRate);
  void releaseDecoder();
  void releaseHardware();
  void resetReads();
  // After the stopped state is reached: primes again from the top when a restart is pending.
  void restartCheck();
  void fail();

  alignas(32) u8 m_readBuffers[cReadBuffers][cReadBytes] = {};
  s32 m_lengths[cReadBuffers] = {-1, -1, -1, -1};
  u32 m_fillPosition = 0;
  u32 m_writeIndex = 0;
  u32 m_readIndex = 0;
  // Bytes of the buffer at the read index already handed to the decoder.
  u32 m_readOffset = 0;
  OggVorbis_File* m_pDecoder = nullptr;
  kAsyncFileHandle m_file;
  kAsyncReadHandle m_pendingRead;
  u32 m_nextSector = 0;
  u32 m_completedReads = 0;
  u32 m_readDelay = 0;
  u32 m_channels = 0;
  u32 m_sampleRate = 0;
  bool m_endOfData = false;
  // Whether the decoder has given any audio since the stream was last started.
  bool m_audioDecoded = false;
  // The decoder failed in a way it cannot be asked again after.
  bool m_decoderBroken = false;
};
