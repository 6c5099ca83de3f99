// Attack data files as the attack system reads them from its text pack: the input is the file
// GAMEDATA/ADF/FUZZ.ADF; a line "==> PATH" starts another file of the pack, so the files a
// file inherits from are reached too. Its melee and ranged attacks are loaded twice (the
// second time from the cache), looked up by name and released.
#include <cstdint>

#include "game/AttackSystem/aAttackData.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

template <class F>
void readAll(const F* foundation) {
  if (foundation == nullptr) return;
  for (const auto& entry : foundation->getAttacks()) foundation->find(entry.key());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  if (!disc.serveTextPak("GAMEDATA/ADF/ADF_PAK.PAK", qvfuzz::files(data, size, "GAMEDATA/ADF/FUZZ.ADF"))) return 0;
  aAttackSystem& attacks = qvfuzz::startTextPakService<aAttackSystem>("GAMEDATA/ADF");
  if (attacks.loadPak(true)) {
    const kTokenPath path = qvfuzz::path("GAMEDATA/ADF/FUZZ.ADF");
    u32 melee[2] = {};
    u32 ranged[2] = {};
    for (int round = 0; round < 2; ++round) {
      kString error;
      melee[round] = attacks.loadMeleeAttackComponent(path, error);
      ranged[round] = attacks.loadRangedAttackComponent(path, error);
      readAll(attacks.getMeleeFoundation(melee[round]));
      readAll(attacks.getRangedFoundation(ranged[round]));
    }
    for (int round = 0; round < 2; ++round) {
      attacks.unloadMeleeAttackComponent(melee[round]);
      attacks.unloadRangedAttackComponent(ranged[round]);
    }
  }
  qvfuzz::stopTextPakService<aAttackSystem>();
  return 0;
}
