#pragma once
// The registry and factory of text packs.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"

class kTextPakSystem : public kObject, public ktSingleton<kTextPakSystem> {
 public:
  static const char* const PAK_FILE_NAME_END;

  kTextPakSystem();
  ~kTextPakSystem();

  // A new, unloaded pack for the file directory + name + "_PAK.PAK".
  kiTextPak* createTextPak(const kString& directory, const kString& unused, const kString& name);
  // Removes the pack from the registry and deletes it.
  void releaseTextPak(kiTextPak& pak);

  s32 getPakCount() const { return m_paks.getCount(); }

 private:
  ktArray<kiTextPak*> m_paks;
};
