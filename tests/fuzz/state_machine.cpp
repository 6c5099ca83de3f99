// State-machine files: the XML of a definition as the state-engine system loads it (without
// its pack, so no includes), then a state engine run on it for a few frames with the events
// its transitions name.
#include <cstdint>
#include <string>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

class tQuietOwner : public kiStateEngineOwner {
 public:
  void playAnimation(const kToken&, kAnimationParams, float, bool) override {}
  bool processMessage(const kToken&, const kMessageVariantArray&) override { return true; }
};

// The names of the events the definition's transitions wait for, as written.
void collectEvents(const kXmlNode* node, ktArray<kToken>& events, int& budget) {
  for (const kXmlNode* child = node->FirstChild(); child != nullptr && --budget > 0; child = child->NextSibling()) {
    if (child->Type() == kXmlNode::ELEMENT) {
      if (const char* event = static_cast<const kXmlElement*>(child)->Attribute("ifEvent")) events.add(kToken(event));
    }
    collectEvents(child, events, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The system's start-up registers the item creators; the system itself is not needed.
  static const bool registered = [] {
    kStateEngineSystem().initialise();
    return true;
  }();
  (void)registered;

  const std::string bytes = qvfuzz::text(data, size);
  kXmlDocument document;
  if (!document.LoadMemory(static_cast<u32>(bytes.size()), bytes.data(), kXML_ENCODING_UNKNOWN) ||
      document.FirstChildElement() == nullptr)
    return 0;
  kRuleOfficer officer;
  auto* definition = new (kMemorySystem::getDefaultHeap()) kStateEngineCommonData(qvfuzz::path("FUZZ.SEL"));
  if (definition->createFromXML(document.FirstChildElement(), officer)) {
    ktArray<kToken> events;
    int budget = 100000;
    collectEvents(&document, events, budget);
    tQuietOwner owner;
    {
      kStateEngine engine(*definition, owner);
      if (engine.isValid()) {
        engine.processResetMessage();
        for (int frame = 0; frame < 4; ++frame) {
          for (s32 i = 0; i < events.getCount() && i < 32; ++i) engine.setEvent(events[i]);
          engine.tick(1.0f / 60.0f);
        }
      }
    }
  }
  delete definition;
  return 0;
}
