#include "game/AudioSystem/aStateDrivenAudioComponent.h"

const aStateSoundCueSet aStateDrivenAudioComponentFoundation::s_defaultStateSoundCueSet;

void aStateDrivenAudioComponentFoundation::addSoundCueSet(const kToken& state, const aStateSoundCueSet& set) {
  m_cueSets.replace(state, set);
}

const aStateSoundCueSet& aStateDrivenAudioComponentFoundation::getSoundCueSet(const kToken& state) const {
  const tCueSets::tPair* found = m_cueSets.find(state);
  return found != m_cueSets.end() ? found->data() : s_defaultStateSoundCueSet;
}

aStateDrivenAudioComponent::~aStateDrivenAudioComponent() {
  // The audio system deletes the component once it has fallen silent.
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

bool aStateDrivenAudioComponent::initialise(const aStateDrivenAudioComponentFoundation& foundation,
                                            const kTransform& transform, kString& error) {
  m_pFoundation = &foundation;
  if (m_pAudioComponent == nullptr && aAudioSystem::created())
    m_pAudioComponent = aAudioSystem::get()->createAudioComponent();
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(foundation, transform, error)) return false;
  resetAudio();
  m_currentTrack = 0;
  m_currentState = kToken();
  return true;
}

void aStateDrivenAudioComponent::tick(float dt) {
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
}

void aStateDrivenAudioComponent::transitionToState(const kToken& state) {
  if (m_pAudioComponent == nullptr || m_pFoundation == nullptr) return;
  const bool hadState = !m_currentState.isEmpty();
  const aStateSoundCueSet& from = m_pFoundation->getSoundCueSet(m_currentState);
  const aStateSoundCueSet& to = m_pFoundation->getSoundCueSet(state);
  if (hadState && !from.m_finishCue.isEmpty()) m_pAudioComponent->playSoundCue(from.m_finishCue, 1.0f);
  m_pAudioComponent->stopLoopingTrack(from.m_loopFadeOutTime, m_currentTrack);
  if (!to.m_loopCue.isEmpty()) {
    m_currentTrack = (m_currentTrack + 1) % 2;
    m_pAudioComponent->playLoopingTrack(to.m_loopCue, to.m_loopFadeInTime, m_currentTrack);
  }
  if (hadState && !to.m_startCue.isEmpty()) m_pAudioComponent->playSoundCue(to.m_startCue, 1.0f);
  m_currentState = state;
}

void aStateDrivenAudioComponent::resetAudio() {
  if (m_pAudioComponent == nullptr) return;
  m_pAudioComponent->stopAllSoundCues();
  m_pAudioComponent->clear();
}

void aStateDrivenAudioComponent::processResetMessage(bool) {
  resetAudio();
  m_currentTrack = 0;
  m_currentState = kToken();
}
