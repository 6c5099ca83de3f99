// The input script of the host's remotes: parsing and loading (format in kpad.h).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpadHostState.h"

namespace {

// Largest script file read; an input script is a few lines.
constexpr long kLargestScriptFile = 1 << 20;

struct ScriptButtonName {
  const char* name;
  u32 bit;
};
const ScriptButtonName kScriptButtonNames[] = {
    {"LEFT", KPAD_BUTTON_LEFT}, {"RIGHT", KPAD_BUTTON_RIGHT}, {"UP", KPAD_BUTTON_UP},     {"DOWN", KPAD_BUTTON_DOWN},
    {"A", KPAD_BUTTON_A},       {"B", KPAD_BUTTON_B},         {"1", KPAD_BUTTON_1},       {"2", KPAD_BUTTON_2},
    {"MINUS", KPAD_BUTTON_MINUS}, {"PLUS", KPAD_BUTTON_PLUS}, {"HOME", KPAD_BUTTON_HOME}, {"Z", KPAD_BUTTON_Z},
    {"C", KPAD_BUTTON_C},
};

bool scriptEqualNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char ca = a[i], cb = b[i];
    if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
    if (ca != cb) return false;
  }
  return i == a.size() && b[i] == '\0';
}

bool scriptParseUnsigned(const std::string& text, u32 limit, u32* out) {
  if (text.empty() || text.size() > 10) return false;
  u64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<u64>(c - '0');
  }
  if (value > limit) return false;
  *out = static_cast<u32>(value);
  return true;
}

// count comma-separated finite floats.
bool scriptParseFloats(const std::string& text, f32* out, int count) {
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(p, &end);
    if (end == p || errno != 0 || !std::isfinite(v)) return false;
    out[i] = v;
    p = end;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return *p == '\0';
}

bool scriptParseButtons(const std::string& text, u32* out) {
  if (scriptEqualNoCase(text, "none")) {
    *out = 0;
    return true;
  }
  u32 hold = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t plus = text.find('+', start);
    if (plus == std::string::npos) plus = text.size();
    const std::string name = text.substr(start, plus - start);
    bool known = false;
    for (const ScriptButtonName& b : kScriptButtonNames)
      if (scriptEqualNoCase(name, b.name)) {
        hold |= b.bit;
        known = true;
      }
    if (!known) return false;
    start = plus + 1;
  }
  *out = hold;
  return true;
}

bool scriptParseField(const std::string& field, wpadhost::ScriptLine& line) {
  const size_t eq = field.find('=');
  const std::string key = field.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : field.substr(eq + 1);
  const bool hasValue = eq != std::string::npos;
  if (!hasValue) {
    if (scriptEqualNoCase(key, "disconnect")) return line.disconnect = true;
    if (scriptEqualNoCase(key, "nunchuk") || scriptEqualNoCase(key, "nonunchuk")) {
      line.hasNunchuk = true;
      line.nunchuk = scriptEqualNoCase(key, "nunchuk");
      return true;
    }
    return false;
  }
  if (scriptEqualNoCase(key, "buttons")) return line.hasHold = scriptParseButtons(value, &line.hold);
  if (scriptEqualNoCase(key, "pointer")) {
    line.hasPointer = true;
    if (scriptEqualNoCase(value, "off")) {
      line.pointerOn = false;
      return true;
    }
    line.pointerOn = true;
    f32 v[2];
    if (!scriptParseFloats(value, v, 2)) return false;
    line.pos = {v[0], v[1]};
    return true;
  }
  if (scriptEqualNoCase(key, "acc") || scriptEqualNoCase(key, "exacc")) {
    f32 v[3];
    if (!scriptParseFloats(value, v, 3)) return false;
    if (scriptEqualNoCase(key, "acc")) {
      line.hasAcc = true;
      line.acc = {v[0], v[1], v[2]};
    } else {
      line.hasExAcc = true;
      line.exAcc = {v[0], v[1], v[2]};
    }
    return true;
  }
  if (scriptEqualNoCase(key, "stick")) {
    f32 v[2];
    if (!scriptParseFloats(value, v, 2)) return false;
    line.hasStick = true;
    line.stick = {v[0], v[1]};
    return true;
  }
  if (scriptEqualNoCase(key, "battery")) {
    u32 level = 0;
    if (!scriptParseUnsigned(value, WPAD_BATTERY_FULL, &level)) return false;
    line.hasBattery = true;
    line.battery = static_cast<u8>(level);
    return true;
  }
  return false;
}

// One line of text into words; false for an unreadable line. An empty or comment line
// gives true with *used false.
bool scriptParseLine(const std::string& text, u32 previousFrame, wpadhost::ScriptLine& line, bool* used) {
  *used = false;
  std::string body = text.substr(0, text.find('#'));
  std::string words[32];
  int count = 0;
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r')) ++i;
    if (i >= body.size()) break;
    const size_t start = i;
    while (i < body.size() && body[i] != ' ' && body[i] != '\t' && body[i] != '\r') ++i;
    if (count == 32) return false;
    words[count++] = body.substr(start, i - start);
  }
  if (count == 0) return true;
  if (count == 1 && scriptEqualNoCase(words[0], "level")) {
    line.levelMark = true;
    *used = true;
    return true;
  }
  if (count < 2) return false;
  u32 chan = 0;
  if (!scriptParseUnsigned(words[0], 0xFFFFFFFFu, &line.frame)) return false;
  if (!scriptParseUnsigned(words[1], WPAD_MAX_CONTROLLERS - 1, &chan)) return false;
  if (line.frame < previousFrame) return false;
  line.chan = static_cast<s32>(chan);
  // The console's power button, alone on its line: no remote is touched.
  if (count == 3 && scriptEqualNoCase(words[2], "power")) {
    line.power = true;
    *used = true;
    return true;
  }
  for (int w = 2; w < count; ++w)
    if (!scriptParseField(words[w], line)) return false;
  *used = true;
  return true;
}

}  // namespace

s32 KPADHostLoadScript(const char* text) {
  std::vector<wpadhost::ScriptLine> lines;
  s32 bad = 0;
  s32 number = 0;
  u32 previousFrame = 0;
  const char* p = text ? text : "";
  while (*p) {
    const char* end = std::strchr(p, '\n');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    ++number;
    wpadhost::ScriptLine line;
    bool used = false;
    if (!scriptParseLine(std::string(p, length), previousFrame, line, &used)) {
      OSReport("Input script: line %d cannot be read, skipped\n", static_cast<int>(number));
      ++bad;
    } else if (used) {
      // After a mark the frames count afresh, from the level's start.
      previousFrame = line.levelMark ? 0 : line.frame;
      lines.push_back(line);
    }
    p += length;
    if (*p == '\n') ++p;
  }
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.script.swap(lines);
  s.scriptActive = true;
  s.nextLine = 0;
  s.scriptBase = VIGetRetraceCount();
  s.nextFrame = 0;
  s.sampleRemainder = 0;
  s.levelStarts.clear();
  s.segmentBase = 0;
  // The script owns every remote from now on.
  for (wpadhost::Channel& channel : s.channels) {
    channel.connected = false;
    channel.devType = WPAD_DEV_CORE;
    channel.motorOn = false;
    channel.scripted = wpadhost::ScriptedRemote();
    wpadhost::resetSampling(channel);
  }
  return bad;
}

namespace {

// Reads a script file whole into text; null when it could be read, else what is wrong with it.
const char* scriptFileProblem(const char* path, std::string& text) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return "cannot be opened";
  char chunk[4096];
  size_t got = 0;
  bool tooLarge = false;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text.append(chunk, got);
    if (text.size() > static_cast<size_t>(kLargestScriptFile)) {
      tooLarge = true;
      break;
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return "cannot be read";
  if (tooLarge) return "is too large for an input script";
  // A NUL inside the file would end the text early: treat the file as unreadable instead.
  if (text.find('\0') != std::string::npos) return "is not text";
  return nullptr;
}

}  // namespace

const char* KPADHostReadScriptFile(const char* path, std::string& text) {
  text.clear();
  return scriptFileProblem(path, text);
}

namespace {
// A script read before KPADInit, waiting to be loaded there.
std::mutex g_startScriptLock;
std::string g_startScript;
bool g_startScriptSet = false;
}  // namespace

void KPADHostSetStartScript(const char* text) {
  std::lock_guard<std::mutex> guard(g_startScriptLock);
  g_startScriptSet = text != nullptr;
  g_startScript = text != nullptr ? text : "";
}

namespace wpadhost {
bool takeStartScript(std::string& text) {
  std::lock_guard<std::mutex> guard(g_startScriptLock);
  if (!g_startScriptSet) return false;
  g_startScriptSet = false;
  text.swap(g_startScript);
  g_startScript.clear();
  return true;
}
}  // namespace wpadhost

s32 KPADHostLoadScriptFile(const char* path) {
  std::string text;
  if (const char* problem = scriptFileProblem(path, text)) {
    OSReport("Input script: %s %s\n", path ? path : "(null)", problem);
    return -1;
  }
  return KPADHostLoadScript(text.c_str());
}

void KPADHostClearScript() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.scriptActive = false;
  s.script.clear();
  s.nextLine = 0;
  s.levelStarts.clear();
  s.segmentBase = 0;
}

void KPADHostMarkLevelStart() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.scriptActive) return;
  // The frame's input was read before the program ticked: relative frame 0 is the next one.
  const u32 frame = VIGetRetraceCount() - s.scriptBase + 1;
  s.levelStarts.push_back(frame);
  OSReport("Input script: level play begins; its frame 0 is frame %u\n", frame);
}

BOOL KPADHostHasScript() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.scriptActive ? TRUE : FALSE;
}
