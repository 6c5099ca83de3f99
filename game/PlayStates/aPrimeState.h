#pragma once
// Primes the running level's worlds around given viewer positions (after a return to a
// checkpoint) and leaves the stack once priming is done. The play state below it does not
// tick meanwhile.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GameEngine/aGameState.h"

class kGameLevel;

class aPrimeState : public aGameState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aPrimeState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aPrimeState() override = default;

  // Opaque; keeps the level and copies the positions. Always true.
  bool initialise(const kToken& name, kGameLevel& level, const ktArray<kVectorF3>& positions);
  using aGameState::initialise;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine&) override {}
  // One still level frame places the objects around the viewers; then priming starts.
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine&) override {}

  kGameLevel* getLevel() const { return m_pLevel; }
  const ktArray<kVectorF3>& getPositions() const { return m_positions; }

 private:
  kGameLevel* m_pLevel = nullptr;
  ktArray<kVectorF3> m_positions;
};
