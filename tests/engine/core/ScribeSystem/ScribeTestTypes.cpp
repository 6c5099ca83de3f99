#include "ScribeTestTypes.h"

namespace scribetest {

std::vector<std::string>& postLoadLog() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace scribetest

// Factory registration functions live at namespace scope, named after the class.
using scribetest::tDerived;
using scribetest::tOther;
using scribetest::tRecord;
K_IMPLEMENT_REGISTER_FACTORY(tRecord)
K_IMPLEMENT_REGISTER_FACTORY(tDerived)
K_IMPLEMENT_REGISTER_FACTORY(tOther)

namespace scribetest {

void registerTestClasses() {
  registerFactory_tRecord();
  registerFactory_tDerived();
  registerFactory_tOther();
}

std::vector<std::string> messagesOf(const kScribe& scribe) {
  std::vector<std::string> out;
  for (const kString& message : scribe.getErrorMessages()) out.push_back(message.str());
  return out;
}

}  // namespace scribetest
