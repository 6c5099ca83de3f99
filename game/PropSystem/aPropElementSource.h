#pragma once
// Where an archetype's prop element comes from: an element item of the DDF when it holds a
// prop element, otherwise a file the level world's animated component loads.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"

class kArchetypeRecord;
class kPropElement;
class kiGameLevel;

namespace aPropElementSource {

// The items most archetypes name their prop by: "propElement" and "propXMLFile".
extern const kToken ELEMENT_KEY;
extern const kToken FILE_KEY;

// The prop element of the file (a path), loaded with the default radius, ring and animation;
// null for an empty path or a world without an animated component.
kPropElement* loadFile(const kToken& file, kiGameLevel& level);

// The element item when it is a prop element; otherwise the file item, loaded. Null with the
// error set when an item it reads is missing or mistyped; null with no error when neither
// gives an element.
kPropElement* load(const kArchetypeRecord& record, const kToken& elementKey, const kToken& fileKey, kiGameLevel& level,
                   kString& error);

// The same through ELEMENT_KEY and FILE_KEY.
kPropElement* load(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

}  // namespace aPropElementSource
