#pragma once
// The string that StreamOut appends markup to.
#include "engine/core/Xml/kXmlString.h"

class kXmlOutStream {
public:
  explicit kXmlOutStream(const kXmlDocument* document = nullptr) : text(document) {}
  kXmlString text;
};
