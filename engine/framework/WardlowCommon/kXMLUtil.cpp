#include "engine/framework/WardlowCommon/kXMLUtil.h"

#include "engine/core/Foundation/kString.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"

bool kXMLUtil::parseXMLInt(const kXmlElement& element, const char* name, s32& out, s32 defaultValue) {
  // The element's own integer reading is atoi, undefined past the 32-bit range: convert the
  // text here instead.
  const char* text = element.Attribute(name);
  if (text == nullptr) {
    out = defaultValue;
    return false;
  }
  out = kTextNumber::toLong(text);
  return true;
}

bool kXMLUtil::parseXMLFloat(const kXmlElement& element, const char* name, float& out, float defaultValue) {
  const char* text = element.Attribute(name);
  if (text == nullptr) {
    out = defaultValue;
    return false;
  }
  out = kTextNumber::toFloat(text);
  return true;
}

bool kXMLUtil::parseXMLToken(const kXmlElement& element, const char* name, kToken& out,
                             const kToken& defaultValue) {
  const char* text = element.Attribute(name);
  if (text == nullptr) {
    out = defaultValue;
    return false;
  }
  out = text;
  return true;
}

bool kXMLUtil::parseXMLBool(const kXmlElement& element, const char* name, bool& out, bool defaultValue) {
  const char* text = element.Attribute(name);
  if (text != nullptr) {
    kString lowered(text);
    lowered.lowercase();
    if (lowered == "true" || lowered == "1") {
      out = true;
      return true;
    }
    if (lowered == "false" || lowered == "0") {
      out = false;
      return true;
    }
  }
  out = defaultValue;
  return false;
}
