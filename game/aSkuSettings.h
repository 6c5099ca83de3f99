#pragma once
// What this build of the game ships.
#include "engine/core/Foundation/keLanguage.h"
#include "engine/core/StandardLibrary/ktArray.h"

class aSkuSettings {
 public:
  // The languages the build offers, in order of preference: the first stands in for any
  // console language that is not listed.
  static ktArray<keLanguage> getSupportedLanguages();
};
