#include "engine/core/Xml/kXmlLoadReport.h"

#include <cstdio>

#include "engine/core/Xml/kXmlBase.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlEncoding.h"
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

bool kXmlLoadReport::reportLoadFailure(const kXmlDocument& document, const char* file) {
  if (file == nullptr || *file == '\0') return false;
  if (reportParseFailure(document, file)) return true;
  if (document.Error()) {
    // The one error that is not the text's: no file to read.
    OSReport("ERROR: Unable to find the file %s\n", file);
    return true;
  }
  if (document.FirstChildElement() != nullptr) return false;
  // A file of no bytes loads to nothing without an error; one whose text holds no element loads.
  OSReport("ERROR: Unable to load the file %s: %s\n", file,
           document.FirstChild() == nullptr ? "it is empty" : "it has no element");
  return true;
}

const kXmlElement* kXmlLoadReport::loadRoot(kXmlDocument& document, const char* file) {
  // A file cut before its first element loads without an error, and has no root either.
  const bool loaded = file != nullptr && *file != '\0' && document.LoadFile(file, kXML_ENCODING_UNKNOWN);
  const kXmlElement* root = loaded ? document.FirstChildElement() : nullptr;
  if (root == nullptr) reportLoadFailure(document, file);
  return root;
}
