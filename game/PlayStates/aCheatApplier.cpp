#include "game/PlayStates/aCheatApplier.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/GameManagement/aiCheatHandler.h"

const kToken aCheatApplier::AVATAR_MASK("Avatar");
const kToken aCheatApplier::CHEAT_HANDLER_INTERFACE("aiCheatHandler");
const kToken aCheatApplier::INVINCIBLE_CHEAT_NAME("Invincibility");
const kToken aCheatApplier::INVISIBLE_CHEAT_NAME("Invisibility");
const kToken aCheatApplier::INFINITE_FLUTTER_EYE_FUEL_CHEAT_NAME("InfiniteDezizerEviFuel");
const kToken aCheatApplier::BIG_HEAD_CHEAT_NAME("BigHead");
const kToken aCheatApplier::WIREFRAME_MODE_CHEAT_NAME("WireframeMode");
const kToken aCheatApplier::SELECT_PELL_TUXEDO_CHEAT_NAME("SelectPellTuxedo");
const kToken aCheatApplier::SELECT_PELL_RED_FLIGHT_SUIT_CHEAT_NAME("SelectPellRedFlightSuit");
const kToken aCheatApplier::SELECT_PELL_PIRATE_CHEAT_NAME("SelectPellPirate");
const kToken aCheatApplier::SELECT_PELL_CIRCUS_CHEAT_NAME("SelectPellCircus");
const kToken aCheatApplier::SELECT_PELL_MIME_CHEAT_NAME("SelectPellMime");
const kToken aCheatApplier::SELECT_SORREL_AIR_FORCE_CHEAT_NAME("SelectSorrelAirForce");
const kToken aCheatApplier::SELECT_SORREL_RED_FLIGHT_SUIT_CHEAT_NAME("SelectSorrelRedFlightSuit");
const kToken aCheatApplier::SELECT_SORREL_SCOUT_CHEAT_NAME("SelectSorrelScout");
const kToken aCheatApplier::SELECT_SORREL_NINJA_CHEAT_NAME("SelectSorrelNinja");
const kToken aCheatApplier::SELECT_SORREL_BUMBLEBEE_CHEAT_NAME("SelectSorrelBumblebee");

aCheatApplier::aCheatApplier() {
  const struct {
    const kToken& name;
    tApply apply;
  } table[] = {
      {INVINCIBLE_CHEAT_NAME, &applyInvincibleCheat},
      {INVISIBLE_CHEAT_NAME, &applyInvisibleCheat},
      {INFINITE_FLUTTER_EYE_FUEL_CHEAT_NAME, &applyInfiniteDezizerEviFuel},
      {BIG_HEAD_CHEAT_NAME, &applyBigHeadCheat},
      {WIREFRAME_MODE_CHEAT_NAME, &applyWireframeMode},
      {SELECT_PELL_TUXEDO_CHEAT_NAME, &applyPellTuxedo},
      {SELECT_PELL_RED_FLIGHT_SUIT_CHEAT_NAME, &applyPellRedFlightSuit},
      {SELECT_PELL_PIRATE_CHEAT_NAME, &applyPellPirate},
      {SELECT_PELL_CIRCUS_CHEAT_NAME, &applyPellCircus},
      {SELECT_PELL_MIME_CHEAT_NAME, &applyPellMime},
      {SELECT_SORREL_AIR_FORCE_CHEAT_NAME, &applySorrelAirForce},
      {SELECT_SORREL_RED_FLIGHT_SUIT_CHEAT_NAME, &applySorrelRedFlightSuit},
      {SELECT_SORREL_SCOUT_CHEAT_NAME, &applySorrelScout},
      {SELECT_SORREL_NINJA_CHEAT_NAME, &applySorrelNinja},
      {SELECT_SORREL_BUMBLEBEE_CHEAT_NAME, &applySorrelBumblebee},
  };
  for (const auto& entry : table) m_cheatTable.insert(entry.name, entry.apply);
}

void aCheatApplier::setActiveCheats(const ktArray<kToken>& cheats) { m_activeCheats = cheats; }

aCheatApplier::tApply aCheatApplier::findCheat(const kToken& name) const {
  const auto found = m_cheatTable.find(name);
  return found != m_cheatTable.end() ? found->data() : nullptr;
}

kObjectMask aCheatApplier::getObjectsOfInterest() const { return kObjectMask::getMaskFromToken(AVATAR_MASK); }

void aCheatApplier::onGameObjectCreate(kGameObject& object) {
  aiCheatHandler* handler = object.getInterface<aiCheatHandler>(CHEAT_HANDLER_INTERFACE.str());
  if (handler == nullptr) return;
  for (const kToken& cheat : m_activeCheats)
    if (tApply apply = findCheat(cheat)) apply(*handler);
}

void aCheatApplier::applyInvincibleCheat(aiCheatHandler& handler) { handler.setCheatPlayerInvincible(true); }
void aCheatApplier::applyInvisibleCheat(aiCheatHandler& handler) { handler.setCheatPlayerInvisible(true); }
void aCheatApplier::applyInfiniteDezizerEviFuel(aiCheatHandler& handler) {
  handler.setCheatInfiniteDezizerEviFuel(true);
}
void aCheatApplier::applyBigHeadCheat(aiCheatHandler& handler) { handler.setCheatBigHead(true); }
void aCheatApplier::applyWireframeMode(aiCheatHandler&) {}
void aCheatApplier::applyPellTuxedo(aiCheatHandler& handler) { handler.setCheatPellTuxedo(true); }
void aCheatApplier::applyPellRedFlightSuit(aiCheatHandler& handler) { handler.setCheatPellRedFlightSuit(true); }
void aCheatApplier::applyPellPirate(aiCheatHandler& handler) { handler.setCheatPellPirate(true); }
void aCheatApplier::applyPellCircus(aiCheatHandler& handler) { handler.setCheatPellCircus(true); }
void aCheatApplier::applyPellMime(aiCheatHandler& handler) { handler.setCheatPellMime(true); }
void aCheatApplier::applySorrelAirForce(aiCheatHandler& handler) { handler.setCheatSorrelAirForce(true); }
void aCheatApplier::applySorrelRedFlightSuit(aiCheatHandler& handler) { handler.setCheatSorrelRedFlightSuit(true); }
void aCheatApplier::applySorrelScout(aiCheatHandler& handler) { handler.setCheatSorrelScout(true); }
void aCheatApplier::applySorrelNinja(aiCheatHandler& handler) { handler.setCheatSorrelNinja(true); }
void aCheatApplier::applySorrelBumblebee(aiCheatHandler& handler) { handler.setCheatSorrelBumblebee(true); }
