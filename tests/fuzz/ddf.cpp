// DDF files as the parser reads them from the DDF pack: the input is the file "fuzz"; a line
// "==> NAME" starts another file of that name, so inheritance between files is reached too.
#include <cstdint>
#include <string>

#include "engine/framework/DDFSystem/kDDFParser.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ddftest::tMemoryDDFOwner owner;
  for (const auto& [name, text] : qvfuzz::files(data, size, "fuzz")) owner.add(name, text);
  kDDFRecord::tItemsMap items;
  kDDFMetaDataMap meta;
  kDDFParser parser;
  parser.parse(kString("fuzz"), items, &meta, owner);
  // A record loads through the owner as the DDF system does, parents included.
  kString errors;
  if (kDDFRecord* record = owner.loadDDFRecord(kToken("fuzz"), errors, true)) owner.releaseDDFRecord(*record);
  return 0;
}
