#pragma once
// An attack system that reads its attack data files from a pack held in memory.
#include <string>

#include "game/AttackSystem/aAttackSystem.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace attacktest {

class tMemoryAttackSystem : public aAttackSystem {
 public:
  tMemoryAttackSystem() { m_pTextPak = &pak; }
  ~tMemoryAttackSystem() override { m_pTextPak = nullptr; }

  // The file under its path written with backslashes, upper case.
  void add(const std::string& path, const std::string& text) { pak.files[path] = text; }

  struct tPak : ddftest::tMemoryPak {
    bool isLoaded() override { return loaded; }
    bool loaded = true;
  } pak;
};

// An attack data file with the sections given.
inline std::string file(const std::string& body) { return "<AttackData>" + body + "</AttackData>"; }
inline std::string melee(const std::string& attacks) { return "<Melee><Attacks>" + attacks + "</Attacks></Melee>"; }
inline std::string ranged(const std::string& attacks) { return "<Ranged><Attacks>" + attacks + "</Attacks></Ranged>"; }

}  // namespace attacktest
