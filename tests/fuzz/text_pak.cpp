// Text packs: the binary archive of a pack file, read as the console pack reads its loaded
// file, then every listed file is looked up and the pack written out again.
#include <cstdint>

#include "engine/framework/TextPakSystem/kTextPakConsole.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kTextPakConsole pack(qvfuzz::path("GAMEDATA/DDF/DDF_PAK.PAK"), kString("GAMEDATA/DDF"), kString("DDF_PAK"));
  if (pack.readArchive(static_cast<s32>(size), data)) {
    kString text;
    for (const kTokenPath& file : pack.getFileList()) pack.getFile(file, text);
    ktArray<char> out;
    pack.writeArchive(out, false);
  }
  return 0;
}
