#pragma once
// Applies the level's active cheats to the characters the level creates. This form keeps
// the list and the characters' category; the per-cheat calls come later.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"

class aCheatApplier : public kiGameObjectSystem {
 public:
  static const kToken AVATAR_MASK;
  static const kToken WIREFRAME_MODE_CHEAT_NAME;

  aCheatApplier() = default;
  virtual ~aCheatApplier() = default;
  aCheatApplier(const aCheatApplier&) = delete;
  aCheatApplier& operator=(const aCheatApplier&) = delete;

  void setActiveCheats(const ktArray<kToken>& cheats);
  const ktArray<kToken>& getActiveCheats() const { return m_activeCheats; }

  kObjectMask getObjectsOfInterest() const override;
  void onGameObjectCreate(kGameObject&) override {}
  void onGameObjectDestroy(kGameObject&) override {}
  void tick(float) override {}

 private:
  ktArray<kToken> m_activeCheats;
};
