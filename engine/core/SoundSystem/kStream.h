#pragma once
// Music and voice streamed from disc. A stream description names the file and its 3-D
// parameters and flags; a stream holds it, its owner, level and placement, and the hardware
// stream the budget lends it. The Ogg Vorbis stream is the only kind; its reading and
// decoding arrive with the streams issue.
#include "engine/core/FileSystem/kAsyncFileHandle.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundTypes.h"

class kScribe;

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

  kVorbisStream() = default;
  // Closes the file when it is open.
  ~kVorbisStream() override;

  // Opens the path with the extension "OGG" for asynchronous reads; false when it cannot.
  bool initialise(const kStreamDesc& desc, kOwnerHandle owner) override;
  void update() override;
  void prime() override;
  void start() override;
  void stop() override;
  void kill() override;

 protected:
  // Gives back its hardware stream and ends in the given state.
  void finish(s32 state);

  kAsyncFileHandle m_file;
};
