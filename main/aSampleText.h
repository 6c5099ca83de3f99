#pragma once
// Text the sample's printing kinds share.
#include <map>
#include <string>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/DamageSystem/aDamageMask.h"
#include "platform/types.h"

// The damage types of a mask, comma-separated, in bit order; "none" for an empty mask.
inline kString sampleDamageTypes(u32 mask) {
  kString names;
  for (s32 bit = 0; bit < 32; ++bit) {
    kToken name;
    if ((mask & (1u << bit)) == 0u || !aDamageMask::getTokenFromIndex(bit, name)) continue;
    if (!names.isEmpty()) names += ",";
    names += name.str();
  }
  return names.isEmpty() ? kString("none") : names;
}

// The game's text is a byte a character (Latin-1, as its font draws it); the log is UTF-8.
inline std::string sampleLatin1ToUtf8(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 0x80) {
      out += *c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

// A GUI event's arguments as " name=value" each, in their (name) order.
inline std::string sampleEventArguments(const kGuiEvent& event) {
  std::string text;
  const kGuiNamedArgs& args = event.getEventArguments();
  for (u32 i = 0; i < args.getArgumentCount(); ++i) {
    kString value;
    const kToken& name = args.getArgumentAtIndex(i, value);
    text += std::string(" ") + name.str() + "=" + sampleLatin1ToUtf8(value.str());
  }
  return text;
}

// Which events fired into screens the trace prints, as owners fire the same events again every
// frame while a screen shows: an event prints unless its arguments are those last printed for
// that event of that screen and the screen was sent it within the last cQuietFrames frames; so
// an event sent again and again prints once, and one sent again after a pause (a fade-in after
// each respawn) prints again.
class sampleScreenTrace {
 public:
  static constexpr u32 cQuietFrames = 30;

  bool shouldPrint(const std::string& screen, const std::string& event, const std::string& arguments, u32 frame) {
    tLast& last = m_last[screen + ' ' + event];
    const bool repeated = last.sent && frame - last.frame <= cQuietFrames && last.arguments == arguments;
    last.sent = true;
    last.frame = frame;
    if (repeated) return false;
    last.arguments = arguments;
    return true;
  }

 private:
  struct tLast {
    bool sent = false;
    u32 frame = 0;          // when it was last sent
    std::string arguments;  // what was last printed
  };
  std::map<std::string, tLast> m_last;
};

// A position as "(x, y, z)" to two places; adding 0 turns a negative zero into a plain one.
inline kString sampleVectorText(const kVectorF3& v) {
  return kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(v.x) + 0.0, static_cast<double>(v.y) + 0.0,
                         static_cast<double>(v.z) + 0.0);
}
