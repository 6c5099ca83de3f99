#pragma once
// Typed readers of one attribute of an XML element. Each stores the attribute's value, or the
// caller's default when the attribute is absent, and answers whether the file supplied it.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Xml/kXmlElement.h"
#include "platform/types.h"

class kXMLUtil {
 public:
  // atoi's reading of the text, saturated to the 32-bit limits.
  static bool parseXMLInt(const kXmlElement& element, const char* name, s32& out, s32 defaultValue);
  // atof's reading of the text, narrowed to float.
  static bool parseXMLFloat(const kXmlElement& element, const char* name, float& out, float defaultValue);
  static bool parseXMLToken(const kXmlElement& element, const char* name, kToken& out, const kToken& defaultValue);
  // "true"/"1" and "false"/"0" in any letter case; any other text stores the default and
  // answers false.
  static bool parseXMLBool(const kXmlElement& element, const char* name, bool& out, bool defaultValue);
};
