#include "engine/core/Xml/kXmlLoadReport.h"

#include <cstdio>

#include "engine/core/Xml/kXmlBase.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "platform/os/os.h"

bool kXmlLoadReport::parseFailed(const kXmlDocument& document) {
  return document.Error() && document.ErrorId() != kXmlBase::kXML_ERROR_OPENING_FILE;
}

kString kXmlLoadReport::describe(const kXmlDocument& document) {
  kString text(document.ErrorDesc());
  if (document.ErrorRow() >= 0) {
    char line[32];
    std::snprintf(line, sizeof line, " (line %d)", static_cast<int>(document.ErrorRow() + 1));
    text += line;
  }
  return text;
}

bool kXmlLoadReport::reportParseFailure(const kXmlDocument& document, const char* file) {
  if (!parseFailed(document)) return false;
  OSReport("ERROR: Unable to load the file %s: %s\n", file != nullptr ? file : "", describe(document).str());
  return true;
}
