#pragma once
// The body-data service. So far it only knows where its text pack of body-data files lies.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class aBodySystem : public kObject, public ktSingleton<aBodySystem> {
 public:
  aBodySystem() = default;
  virtual ~aBodySystem() = default;

  void setPakDirectory(const kString& directory, const kString&) { m_pakDirectory = directory; }
  const kString& getPakDirectory() const { return m_pakDirectory; }

 private:
  kString m_pakDirectory;
};
