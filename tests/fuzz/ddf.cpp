// DDF files as the parser reads them from the DDF pack: the input is the file "fuzz"; a line
// "==> NAME" starts another file of that name, so inheritance between files is reached too.
#include <cstdint>
#include <string>

#include "engine/framework/DDFSystem/kDDFParser.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = qvfuzz::text(data, size);
  ddftest::tMemoryDDFOwner owner;
  std::string name = "fuzz";
  size_t at = 0;
  for (;;) {
    const size_t next = input.find("\n==> ", at);
    owner.add(name, input.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    const size_t nameEnd = input.find('\n', next + 5);
    name = input.substr(next + 5, nameEnd == std::string::npos ? std::string::npos : nameEnd - next - 5);
    at = nameEnd == std::string::npos ? input.size() : nameEnd + 1;
  }
  kDDFRecord::tItemsMap items;
  kDDFMetaDataMap meta;
  kDDFParser parser;
  parser.parse(kString("fuzz"), items, &meta, owner);
  // A record loads through the owner as the DDF system does, parents included.
  kString errors;
  if (kDDFRecord* record = owner.loadDDFRecord(kToken("fuzz"), errors, true)) owner.releaseDDFRecord(*record);
  return 0;
}
