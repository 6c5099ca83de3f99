// XML documents as the engine reads them: the file's exact bytes, encoding found from them.
#include <cstdint>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/core/Xml/kXmlElement.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

// Visits every node and attribute the way readers of game data walk a document.
void walk(const kXmlNode* node, int& budget) {
  for (const kXmlNode* child = node->FirstChild(); child != nullptr && --budget > 0; child = child->NextSibling()) {
    if (child->Type() == kXmlNode::ELEMENT) {
      const kXmlElement* element = static_cast<const kXmlElement*>(child);
      for (const kXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
        s32 number = 0;
        double real = 0.0;
        a->QueryIntValue(&number);
        a->QueryDoubleValue(&real);
      }
    }
    walk(child, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = qvfuzz::text(data, size);
  kXmlDocument document;
  if (document.LoadMemory(static_cast<u32>(bytes.size()), bytes.data(), kXML_ENCODING_UNKNOWN) && !document.Error()) {
    int budget = 100000;
    walk(&document, budget);
    kXmlNode* copy = document.Clone();
    delete copy;
  }
  return 0;
}
