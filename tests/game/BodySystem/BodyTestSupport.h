#pragma once
// Body data in tests: foundations read from XML text and finalised in a world with a
// collision component, and a text pack of body data files held in memory.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/BodySystem/aBodyComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace bodytest {

// Reads one file's text into the foundation (no inheritance); false with the error text.
inline bool read(aBodyComponentFoundation& foundation, const std::string& xml, kString& error,
                 const kObjectMask& mask = kObjectMask()) {
  kXmlDocument document;
  document.LoadString(kString(xml.c_str()), static_cast<kXmlEncoding>(0));
  if (!foundation.loadSomeFileData(document.FirstChildElement(), mask, error)) return false;
  foundation.setCreatingFile(kTokenPath(kString("TEST\\BODY.BDF")));
  return true;
}

// read, then finaliseLoading in the world.
inline bool build(aBodyComponentFoundation& foundation, const std::string& xml, kWorld& world, kString& error,
                  const kObjectMask& mask = kObjectMask()) {
  return read(foundation, xml, error, mask) && foundation.finaliseLoading(world, error);
}

// One BodyPart element.
inline std::string part(const char* type, const std::string& children) {
  return std::string("<BodyPart type=\"") + type + "\">" + children + "</BodyPart>";
}

inline std::string named(const char* name, const char* bone, const char* radius) {
  return std::string("<Name value=\"") + name + "\"/><AttachmentBone value=\"" + bone + "\"/><Radius value=\"" + radius +
         "\"/>";
}

inline std::string file(const std::string& parts, const std::string& head = "") {
  return "<BodyData>" + head + "<BodyParts>" + parts + "</BodyParts></BodyData>";
}

}  // namespace bodytest
