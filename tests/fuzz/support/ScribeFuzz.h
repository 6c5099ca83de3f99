#pragma once
// Reads one archive of the given kind through the scribe: a graph of records (owned
// children, references between them, a derived class), containers of every shape, texts,
// a path and the maths forms, then closes it so references are patched and post-load runs.
#include <cstdint>

#include "engine/core/Math/kTransform.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "tests/engine/core/ScribeSystem/ScribeTestTypes.h"

namespace qvfuzz {

inline void readScribeArchive(const uint8_t* data, size_t size, kScribe::keScribeMode mode) {
  static const bool registered = [] {
    scribetest::registerTestClasses();
    return true;
  }();
  (void)registered;
  scribetest::postLoadLog().clear();

  typedef ktHashMap<kToken, scribetest::tRecord*, 1> tRecordMap;
  scribetest::tRecord* root = nullptr;
  scribetest::tRecord* reference = nullptr;
  tRecordMap owned;
  tRecordMap references;
  s32 number = 0;
  float real = 0.0f;
  bool flag = false;
  kString name;
  kTokenPath file;
  ktArray<kString> words;
  ktArray<ktArray<s32>> nested;
  ktBuffer<float> buffer;
  ktHashMap<kToken, s32, 1> numbers;
  kTransform transform;
  kVectorF2 v2;
  kQuatF4 rotation;
  kColour colour;
  kPlane plane;
  kAABB box;
  ktBuffer<kVectorF3> points;
  {
    kScribe scribe(static_cast<s32>(size), data, mode);
    scribe.transcribe("Root", root, true);
    scribe.transcribe("Reference", reference, false);
    scribe.transcribe("Owned", owned, true);
    scribe.transcribe("References", references, false);
    scribe.transcribe("Number", number);
    scribe.transcribe("Real", real);
    scribe.transcribe("Flag", flag);
    scribe.transcribe("Name", name);
    scribe.transcribe("File", file);
    scribe.transcribe("Words", words);
    scribe.transcribe("Nested", nested);
    scribe.transcribe("Buffer", buffer);
    scribe.transcribe("Numbers", numbers);
    scribe.transcribe("Transform", transform);
    scribe.transcribe("V2", v2);
    scribe.transcribe("Rotation", rotation);
    scribe.transcribe("Colour", colour);
    scribe.transcribe("Plane", plane);
    scribe.transcribe("Box", box);
    scribe.transcribe("Points", points);
    scribe.close();
  }
  if (root != nullptr) root->del();
  for (auto it = owned.begin(); it != owned.end(); ++it)
    if (it->data() != nullptr) it->data()->del();
}

}  // namespace qvfuzz
