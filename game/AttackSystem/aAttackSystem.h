#pragma once
// The attack-data service. So far it only knows where its text pack of attack-data files lies.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class aAttackSystem : public kObject, public ktSingleton<aAttackSystem> {
 public:
  aAttackSystem() = default;
  virtual ~aAttackSystem() = default;

  void setPakDirectory(const kString& directory, const kString&) { m_pakDirectory = directory; }
  const kString& getPakDirectory() const { return m_pakDirectory; }

 private:
  kString m_pakDirectory;
};
