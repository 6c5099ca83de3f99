#pragma once
// The console's text pack: its archive file comes through the asset system as a blob.
#include "engine/framework/TextPakSystem/kTextPak.h"

class kAssetBlob;

class kTextPakConsole : public kTextPak {
 public:
  kTextPakConsole(const kTokenPath& path, const kString& directory, const kString& name);
  ~kTextPakConsole() override;

  // Asks the asset system for the pack's file; false when it cannot provide it.
  bool load(bool synchronous) override;
  // Turns a loaded blob into contents. A blob whose load failed marks the pack loaded and
  // empty, with "ERROR: Unable to load the file " and the path reported, so that a level
  // waiting for its packs goes on.
  bool isLoaded() override;

  static const char* const LOAD_FAILED_MESSAGE;

 private:
  kAssetBlob* m_pBlob;
};
