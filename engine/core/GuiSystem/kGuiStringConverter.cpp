#include "engine/core/GuiSystem/kGuiStringConverter.h"

#include <limits>

#include "engine/core/External/kSystem.h"

const kString& kGuiStringConverter::guiTrue() {
  static const kString s_true("true");
  return s_true;
}

const kString& kGuiStringConverter::guiFalse() {
  static const kString s_false("false");
  return s_false;
}

template <>
kString kGuiStringConverter::toString<bool>(const bool& value) {
  return value ? guiTrue() : guiFalse();
}

template <>
kString kGuiStringConverter::toString<kToken>(const kToken& value) {
  return kString(value);
}

template <>
kString kGuiStringConverter::toString<kTokenPath>(const kTokenPath& value) {
  return value.asString('\\');
}

bool kGuiStringConverter::fromString(const kString& text, bool& value) {
  if (text == guiTrue()) {
    value = true;
    return true;
  }
  if (text == guiFalse()) {
    value = false;
    return true;
  }
  return false;
}

bool kGuiStringConverter::fromString(const kString& text, s32& value) {
  if (text.isEmpty()) return false;
  value = kSystem::atoi32(text.str());
  return true;
}

bool kGuiStringConverter::fromString(const kString& text, u32& value) {
  if (text.isEmpty()) return false;
  value = static_cast<u32>(kSystem::atoi32(text.str()));
  return true;
}

bool kGuiStringConverter::fromString(const kString& text, float& value) {
  if (text.isEmpty()) return false;
  const double wide = kSystem::atof64(text.str());
  // Out of the float range the narrowing gives an infinity of the same sign, as the
  // hardware conversion does.
  if (wide > std::numeric_limits<float>::max())
    value = std::numeric_limits<float>::infinity();
  else if (wide < -std::numeric_limits<float>::max())
    value = -std::numeric_limits<float>::infinity();
  else
    value = static_cast<float>(wide);
  return true;
}

bool kGuiStringConverter::fromString(const kString& text, kString& value) {
  value = text;
  return true;
}

bool kGuiStringConverter::fromString(const kString& text, kToken& value) {
  value = kToken(text);
  return true;
}

bool kGuiStringConverter::fromString(const kString& text, kVectorF3& value) { return value.fromString(text.str()); }

bool kGuiStringConverter::fromString(const kString& text, kQuatF4& value) { return value.fromString(text.str()); }

bool kGuiStringConverter::fromString(const kString& text, kColour& value) { return value.fromString(text.str()); }

bool kGuiStringConverter::fromString(const kString& text, kTokenPath& value) {
  value.set(text.str());
  return true;
}
