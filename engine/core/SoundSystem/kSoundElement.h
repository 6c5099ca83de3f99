#pragma once
// Placed sound emitters. An element describes a kind of emitter (audible radius, cues and
// streams started whenever one of its instances becomes active); an instance is one placed
// emitter that owns every cue and stream it starts and plays only while the world has it
// active. Made by game code through kSoundComponent::loadSoundElement.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/SoundSystem/kStream.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/ktPooledWorldObject.h"

class kSoundInstance;

class kSoundElement : public ktPooledElement<kSoundInstance> {
  K_DECLARE_FACTORY(kSoundElement, kElement)
 public:
  static const kTypeInfo s_typeinfo;
  // Given to every new sound instance.
  static constexpr u32 INSTANCE_PROPERTIES = 0x300;

  // Made by an archive: no component until the record is read.
  kSoundElement() = default;
  explicit kSoundElement(kWorldComponent& component) : ktPooledElement(component) {}
  ~kSoundElement() override = default;

  // "Radius", "StartupCues" and (from the second revision) "StartupStreams".
  void scribecall_transcribe(kScribe& scribe) override;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kSoundElement"; }
  // An inactive instance from the instance pool, or null when the pool gives none.
  kInstance* createInstance(const kTransform& transform) override;

  // Copies both lists; a sound element has no assets to wait for, so it is loaded at once.
  void loadElement(float radius, const ktArray<kToken>& startupCues, const ktArray<kStreamDesc>& startupStreams);

  float getRadius() const { return m_radius; }
  const ktArray<kToken>& getStartupCues() const { return m_startupCues; }
  const ktArray<kStreamDesc>& getStartupStreams() const { return m_startupStreams; }

 private:
  ktArray<kToken> m_startupCues;
  ktArray<kStreamDesc> m_startupStreams;
  float m_radius = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(kSoundElement);

class kSoundInstance : public ktPooledInstance<kSoundInstance> {
 public:
  static const kTypeInfo s_typeinfo;
  // While set, the instance's sounds use the default 3-D parameters rather than ones
  // derived from its radius.
  static constexpr u32 PROPERTY_DEFAULT_3D = 0x40000;

  // Made by an archive, with a fresh owner handle.
  kSoundInstance();
  kSoundInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties);
  // Stops everything the instance still owns.
  ~kSoundInstance() override;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kSoundInstance"; }
  // The base's record and an empty record of its own; the owner handle is never stored.
  void scribecall_transcribe(kScribe& scribe) override;
  const kTypeInfo& getElementType() const override { return kSoundElement::s_typeinfo; }
  // Starts the element's startup cues and streams (none when the element is of another kind).
  void onActivate() override;
  // Stops every cue and stream the instance owns.
  void onDeactivate() override;
  // Owned cues and streams follow the instance's position, active or not.
  void onTransformModified() override;
  // Owned cues and streams take the new audible distance.
  void onRadiusModified() override;
  // As a radius change, when PROPERTY_DEFAULT_3D is among the changed properties.
  void onPropertyModified(ktPrimitiveMask<u32> changed) override;

  // -1 while inactive or for a cue no loaded bank holds.
  kSoundHandle playSound(const kToken& cue);
  // Handles the instance does not own are ignored.
  void stopSound(kSoundHandle sound);
  void setSoundVolume(kSoundHandle sound, float db);
  void stopAllSounds();
  // -1 while inactive or when the stream cannot be opened.
  kStreamHandle primeStream(const kStreamDesc& desc);
  void startStream(kStreamHandle stream);
  void stopStream(kStreamHandle stream);
  void setStreamVolume(kStreamHandle stream, float db);
  void stopAllStreams();
  // States as the sound manager holds them, whoever owns the handle; stopped when unknown.
  keSoundState getSoundState(kSoundHandle sound) const;
  keStreamState getStreamState(kStreamHandle stream) const;

  kOwnerHandle getOwner() const { return m_owner; }
  // Default 3-D parameters; MaxRolloff is the radius times the scale unless the instance
  // has PROPERTY_DEFAULT_3D.
  k3dParameters get3dParameters() const;
  // The parameters above that override a cue's or stream's own: MaxRolloff (0x02) unless
  // the instance has PROPERTY_DEFAULT_3D, else none.
  ktPrimitiveMask<u32> get3dOverridden() const;

 private:
  // Pushes get3dParameters under get3dOverridden to everything the instance owns.
  void update3dParameters();

  kOwnerHandle m_owner;
};

K_DECLARE_REGISTER_FACTORY(kSoundInstance);
