#pragma once
// The text forms in which GUI values travel: booleans as "true" and "false", numbers as
// "%d", "%u" and two-decimal floats, maths values in their "vec3(...)" style forms, tokens
// and paths as their text. Parsing back is strict only where the form allows it: numbers
// read like atoi and atof, so only the empty text fails.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kGuiStringConverter {
 public:
  template <class T>
  static kString toString(const T& value) {
    return kStringConverter::toString<T>(value);
  }

  static const kString& guiTrue();
  static const kString& guiFalse();

  // Each writes value and returns true only when the text parses; value is left as it was
  // otherwise.
  static bool fromString(const kString& text, bool& value);
  static bool fromString(const kString& text, s32& value);
  static bool fromString(const kString& text, u32& value);
  static bool fromString(const kString& text, float& value);
  static bool fromString(const kString& text, kString& value);
  static bool fromString(const kString& text, kToken& value);
  static bool fromString(const kString& text, kVectorF3& value);
  static bool fromString(const kString& text, kQuatF4& value);
  static bool fromString(const kString& text, kColour& value);
  static bool fromString(const kString& text, kTokenPath& value);
};

template <>
kString kGuiStringConverter::toString<bool>(const bool& value);
template <>
kString kGuiStringConverter::toString<kToken>(const kToken& value);
template <>
kString kGuiStringConverter::toString<kTokenPath>(const kTokenPath& value);
