#include "tools/src/devtools/AnimationWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/src/devtools/TplWriter.h"

namespace qvtools {

namespace {

class BigWriter {
 public:
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void align(size_t to) {
    while (bytes.size() % to != 0) u8(0);
  }
  void put16(size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v >> 8);
    bytes[at + 1] = static_cast<uint8_t>(v);
  }
  void put32(size_t at, uint32_t v) {
    put16(at, static_cast<uint16_t>(v >> 16));
    put16(at + 2, static_cast<uint16_t>(v));
  }
  void times(const std::vector<uint16_t>& t) {
    for (uint16_t v : t) u16(v);
  }
};

// A record-relative offset stored in 16 bits; false when the record grew too big for it.
bool fits16(size_t v) { return v <= 0xFFFF; }

bool writeBoneTrack(BigWriter& w, const Clip& clip, const ClipBoneTrack& t) {
  const size_t start = w.size();
  const size_t np = t.positionTimes.size(), nr = t.rotationTimes.size(), ns = t.scaleTimes.size();
  w.u16(static_cast<uint16_t>(np));
  w.u16(static_cast<uint16_t>(nr));
  w.u16(static_cast<uint16_t>(ns));
  const size_t offsets = w.size();
  w.u16(0);
  w.u16(0);
  w.u16(0);
  w.times(t.positionTimes);
  w.times(t.rotationTimes);
  w.times(t.scaleTimes);
  const size_t positions = w.size() - start;
  for (int axis = 0; axis < 3; ++axis) {
    const size_t axisStart = w.size();
    for (size_t k = 0; k < np; ++k) {
      if (clip.widths[axis] == 1) w.u8(static_cast<uint8_t>(t.positions[k][axis]));
      else w.u16(t.positions[k][axis]);
    }
    while (w.size() - axisStart < ((clip.widths[axis] * np + 1) & ~size_t(1))) w.u8(0);
  }
  w.align(4);
  const size_t rotations = w.size() - start;
  for (uint32_t r : t.rotations) w.u32(r);
  const size_t scales = w.size() - start;
  for (uint16_t s : t.scales) {
    if (clip.widths[3] == 1) w.u8(static_cast<uint8_t>(s));
    else w.u16(s);
  }
  w.put16(offsets, static_cast<uint16_t>(positions));
  w.put16(offsets + 2, static_cast<uint16_t>(rotations));
  w.put16(offsets + 4, static_cast<uint16_t>(scales));
  return fits16(scales) && np == t.positions.size() && nr == t.rotations.size() && ns == t.scales.size();
}

// Value area and target list of a property track, both counted from the end of its header.
void writeTargets(BigWriter& w, size_t headerEnd, size_t offsetsAt, size_t valuesAt, const std::vector<uint16_t>& targets) {
  w.align(2);
  w.put16(offsetsAt, static_cast<uint16_t>(valuesAt - headerEnd));
  w.put16(offsetsAt + 2, static_cast<uint16_t>(w.size() - headerEnd));
  w.put16(offsetsAt + 4, static_cast<uint16_t>(targets.size()));
  for (uint16_t g : targets) w.u16(g);
}

// The key counts of a property track (the first 16-bit, four more 8-bit) and room for its
// offsets and target count; returns where those three words go.
template <class Channels>
size_t writeCounts(BigWriter& w, size_t first, const Channels& others) {
  w.u16(static_cast<uint16_t>(first));
  for (const auto& channel : others) w.u8(static_cast<uint8_t>(channel.size()));
  const size_t offsets = w.size();
  w.u16(0);
  w.u16(0);
  w.u16(0);
  return offsets;
}

void writeTextureTrack(BigWriter& w, const ClipTextureTrack& t) {
  const size_t start = w.size();
  const std::array<std::vector<uint16_t>, 4> others{t.times[1], t.times[2], t.times[3], t.times[4]};
  const size_t offsets = writeCounts(w, t.times[0].size(), others);
  w.u32(t.map);
  for (const auto& times : t.times) w.times(times);
  const size_t values = w.size();
  for (const auto& v : t.values)
    for (uint8_t b : v) w.u8(b);
  writeTargets(w, start + 16, offsets, values, t.targets);
}

void writeMaterialTrack(BigWriter& w, const ClipMaterialTrack& t) {
  const size_t start = w.size();
  const size_t offsets = writeCounts(w, t.alphaTimes.size(), t.colourTimes);
  w.times(t.alphaTimes);
  for (const auto& times : t.colourTimes) w.times(times);
  const size_t values = w.size();
  for (uint8_t a : t.alphas) w.u8(a);
  for (const auto& colour : t.colours)
    for (int channel = 0; channel < 3; ++channel)
      for (const auto& rgb : colour) w.u8(rgb[channel]);
  writeTargets(w, start + 12, offsets, values, t.targets);
}

void writeTransform(BigWriter& w, const ModelTransform& t) {
  for (float v : t) w.f32(v);
}

}  // namespace

uint16_t quantiseKey(float value, float min, float max, uint32_t width) {
  const float top = width == 1 ? 255.0f : 65535.0f;
  const float span = max - min;
  const float q = span > 0.0f ? std::round((value - min) / span * top) : 0.0f;
  return static_cast<uint16_t>(std::clamp(q, 0.0f, top));
}

uint32_t packRotation(float x, float y, float z, float w) {
  if (w < 0.0f) {
    x = -x;
    y = -y;
    z = -z;
    w = -w;
  }
  const double halfPi = 1.5707963267948966;
  const double alpha = std::acos(std::min(1.0, static_cast<double>(w)));
  const double sinAlpha = std::sin(alpha);
  double beta = 0.0, gamma = 0.0;
  if (sinAlpha > 1e-9) {
    beta = std::acos(std::min(1.0, std::fabs(z) / sinAlpha));
    gamma = std::atan2(std::fabs(x), std::fabs(y));
  }
  const uint32_t a = static_cast<uint32_t>(std::lround(alpha / halfPi * 1023.0)) & 0x3FF;
  const uint32_t b = static_cast<uint32_t>(std::lround(beta / halfPi * 1023.0)) & 0x3FF;
  const uint32_t c = static_cast<uint32_t>(std::lround(gamma / halfPi * 511.0)) & 0x1FF;
  uint32_t word = a << 19 | b << 9 | c;
  if (x >= 0.0f) word |= 1u << 31;
  if (y >= 0.0f) word |= 1u << 30;
  if (z >= 0.0f) word |= 1u << 29;
  return word;
}

std::vector<uint8_t> buildClipImage(const Clip& clip, ClipLayout* layout) {
  BigWriter w;
  auto range = [&](const std::array<float, 3>& v) {
    for (float f : v) w.f32(f);
    w.f32(0.0f);
  };
  range(clip.rootMin);
  range(clip.rootMax);
  range(clip.boneMin);
  range(clip.boneMax);
  w.f32(clip.scaleMin);
  w.f32(clip.scaleMax);
  w.f32(clip.textureMin);
  w.f32(clip.textureMax);
  w.f32(clip.duration);
  w.u32(0);  // bone map, patched below
  w.u32(0);  // tag table, patched below
  w.u32(0);
  w.u8(static_cast<uint8_t>(clip.boneTracks.size()));
  w.u8(static_cast<uint8_t>(clip.textureTracks.size()));
  w.u8(static_cast<uint8_t>(clip.materialTracks.size()));
  w.u8(static_cast<uint8_t>(clip.tags.size()));
  for (uint8_t width : clip.widths) w.u8(width);
  w.u32(0);
  w.u32(0);
  const size_t tracks = clip.boneTracks.size() + clip.textureTracks.size() + clip.materialTracks.size();
  for (size_t i = 0; i < tracks; ++i) w.u32(0);
  ClipLayout local;
  size_t entry = 0;
  bool ok = true;
  auto startTrack = [&] {
    w.align(4);
    w.put32(0x70 + 4 * entry++, static_cast<uint32_t>(w.size()));
    local.trackOffsets.push_back(static_cast<uint32_t>(w.size()));
  };
  for (const auto& t : clip.boneTracks) {
    startTrack();
    ok = writeBoneTrack(w, clip, t) && ok;
  }
  for (const auto& t : clip.textureTracks) {
    startTrack();
    writeTextureTrack(w, t);
  }
  for (const auto& t : clip.materialTracks) {
    startTrack();
    writeMaterialTrack(w, t);
  }
  local.boneMap = static_cast<uint32_t>(w.size());
  w.put32(0x54, local.boneMap);
  for (uint8_t b : clip.boneMap) w.u8(b);
  local.tagTable = static_cast<uint32_t>(w.size());
  w.put32(0x58, local.tagTable);
  const size_t names = w.size() + 6 * clip.tags.size();
  size_t nameAt = names;
  for (const auto& tag : clip.tags) {
    w.u16(tag.time);
    w.u32(static_cast<uint32_t>(nameAt));
    nameAt += tag.name.size() + 1;
  }
  for (const auto& tag : clip.tags) {
    for (char c : tag.name) w.u8(static_cast<uint8_t>(c));
    w.u8(0);
  }
  if (layout != nullptr) *layout = local;
  if (!ok) return {};
  return w.bytes;
}

bool packClipImage(const std::vector<uint8_t>& image, std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> packed;
  if (!uclPack(UclMethod::Nrv2b, image, packed, error)) return false;
  BigWriter w;
  w.u32(cClipMagic);
  w.u32(cClipVersion);
  w.u32(static_cast<uint32_t>(image.size()));
  w.bytes.insert(w.bytes.end(), packed.begin(), packed.end());
  out = std::move(w.bytes);
  return true;
}

bool buildClipFile(const Clip& clip, std::vector<uint8_t>& out, std::string& error) {
  const std::vector<uint8_t> image = buildClipImage(clip);
  if (image.empty()) {
    error = "a bone track is too big for its 16-bit offsets or its keys and times differ in count";
    return false;
  }
  return packClipImage(image, out, error);
}

std::vector<uint8_t> buildModelData(const ModelData& model) {
  BigWriter w;
  const uint32_t boneTable = 32;
  const uint32_t second = boneTable + 80 * static_cast<uint32_t>(model.bones.size());
  const uint32_t third = second + 48 * static_cast<uint32_t>(model.second.size());
  uint32_t dataAt = third + 48 * static_cast<uint32_t>(model.third.size());
  w.u32(cModelMagic);
  w.u32(cModelVersion);
  w.u32(static_cast<uint32_t>(model.bones.size()));
  w.u32(static_cast<uint32_t>(model.second.size()));
  w.u32(static_cast<uint32_t>(model.third.size()));
  w.u32(boneTable);
  w.u32(second);
  w.u32(third);
  for (const auto& bone : model.bones) {
    char name[32] = {};
    std::strncpy(name, bone.name.c_str(), 31);
    for (char c : name) w.u8(static_cast<uint8_t>(c));
    writeTransform(w, bone.rest);
    w.u32(bone.parent);
    w.u32(bone.billboard);
    w.u32(0);
    w.u32(0);
  }
  for (const auto& node : model.second) {
    writeTransform(w, node.transform);
    w.u32(static_cast<uint32_t>(node.data.size()));
    w.u32(dataAt);
    dataAt += static_cast<uint32_t>(node.data.size());
    for (int i = 0; i < 8; ++i) w.u8(0);
  }
  for (const auto& node : model.third) {
    writeTransform(w, node.transform);
    w.u32(node.word);
    for (int i = 0; i < 12; ++i) w.u8(0);
  }
  for (const auto& node : model.second) w.bytes.insert(w.bytes.end(), node.data.begin(), node.data.end());
  return w.bytes;
}

namespace {

struct TextKey {
  float time;
  std::array<float, 4> v;
};

struct TextClip {
  float duration = 1.0f;
  // bone index -> channel (0 position, 1 rotation, 2 scale) -> keys
  std::map<int, std::array<std::vector<TextKey>, 3>> bones;
  std::vector<std::pair<float, std::string>> tags;
};

uint16_t textTime(float t, float duration) {
  const float n = duration > 0.0f ? t / duration * 65535.0f : 0.0f;
  return static_cast<uint16_t>(std::clamp(std::lround(n), 0L, 65535L));
}

Clip finishClip(const TextClip& text, size_t boneCount) {
  Clip clip;
  clip.duration = text.duration;
  std::array<float, 3> lo{0, 0, 0}, hi{0, 0, 0};
  float slo = 1.0f, shi = 1.0f;
  bool anyPos = false, anyScale = false;
  for (const auto& [bone, channels] : text.bones) {
    (void)bone;
    for (const auto& k : channels[0]) {
      for (int a = 0; a < 3; ++a) {
        lo[a] = anyPos ? std::min(lo[a], k.v[a]) : k.v[a];
        hi[a] = anyPos ? std::max(hi[a], k.v[a]) : k.v[a];
      }
      anyPos = true;
    }
    for (const auto& k : channels[2]) {
      slo = anyScale ? std::min(slo, k.v[0]) : k.v[0];
      shi = anyScale ? std::max(shi, k.v[0]) : k.v[0];
      anyScale = true;
    }
  }
  clip.rootMin = clip.boneMin = lo;
  clip.rootMax = clip.boneMax = hi;
  clip.scaleMin = slo;
  clip.scaleMax = shi;
  clip.boneMap.assign(boneCount, 255);
  for (const auto& [bone, channels] : text.bones) {
    ClipBoneTrack track;
    for (const auto& k : channels[0]) {
      track.positionTimes.push_back(textTime(k.time, text.duration));
      track.positions.push_back({quantiseKey(k.v[0], lo[0], hi[0], 2), quantiseKey(k.v[1], lo[1], hi[1], 2),
                                 quantiseKey(k.v[2], lo[2], hi[2], 2)});
    }
    for (const auto& k : channels[1]) {
      track.rotationTimes.push_back(textTime(k.time, text.duration));
      track.rotations.push_back(packRotation(k.v[0], k.v[1], k.v[2], k.v[3]));
    }
    for (const auto& k : channels[2]) {
      track.scaleTimes.push_back(textTime(k.time, text.duration));
      track.scales.push_back(quantiseKey(k.v[0], slo, shi, 2));
    }
    clip.boneMap[static_cast<size_t>(bone)] = static_cast<uint8_t>(clip.boneTracks.size());
    clip.boneTracks.push_back(track);
  }
  for (const auto& [time, name] : text.tags) clip.tags.push_back({textTime(time, text.duration), name});
  return clip;
}

}  // namespace

bool parseAnimationText(const std::string& text, AnimationSet& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  std::vector<TextClip> clips;
  std::map<std::string, int> boneIndex;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "bone") {
      ModelBone bone;
      int parent = -1;
      if (!(in >> bone.name >> parent >> bone.rest[0] >> bone.rest[1] >> bone.rest[2])) return fail("bone NAME PARENT X Y Z");
      if (bone.name.size() > 31 || boneIndex.count(bone.name) || out.model.bones.size() >= 255) return fail("bad or repeated bone name");
      if (parent >= static_cast<int>(out.model.bones.size())) return fail("a parent comes before its child");
      bone.parent = parent < 0 ? 255u : static_cast<uint32_t>(parent);
      boneIndex[bone.name] = static_cast<int>(out.model.bones.size());
      out.model.bones.push_back(bone);
    } else if (word == "clip") {
      std::string name;
      TextClip clip;
      if (!(in >> name >> clip.duration)) return fail("clip NAME DURATION");
      out.clipNames.push_back(name);
      clips.push_back(clip);
    } else if (word == "tag") {
      // The name is the rest of the line, so that a tag may carry an argument after a space.
      float time;
      std::string name;
      if (clips.empty() || !(in >> time >> name)) return fail("tag TIME NAME inside a clip");
      std::string rest;
      std::getline(in, rest);
      const size_t first = rest.find_first_not_of(" \t\r");
      if (first != std::string::npos) name += " " + rest.substr(first, rest.find_last_not_of(" \t\r") + 1 - first);
      clips.back().tags.push_back({time, name});
    } else if (word == "rigid") {
      std::string bone;
      if (!(in >> bone)) return fail("rigid BONE");
      const auto found = boneIndex.find(bone);
      if (found == boneIndex.end()) return fail("unknown bone " + bone);
      ModelNode node;
      node.word = static_cast<uint32_t>(found->second);
      out.model.third.push_back(node);
    } else if (word == "skin") {
      ModelNode node;
      std::string bone;
      while (in >> bone) {
        const auto found = boneIndex.find(bone);
        if (found == boneIndex.end()) return fail("unknown bone " + bone);
        node.data.push_back(static_cast<uint8_t>(found->second));
      }
      if (node.data.empty()) return fail("skin BONE...");
      out.model.second.push_back(node);
    } else if (word == "pos" || word == "rot" || word == "scale") {
      const int channel = word == "pos" ? 0 : word == "rot" ? 1 : 2;
      const int values = channel == 0 ? 3 : channel == 1 ? 4 : 1;
      std::string bone;
      TextKey key{};
      if (clips.empty() || !(in >> bone >> key.time)) return fail(word + " BONE TIME VALUES inside a clip");
      for (int i = 0; i < values; ++i)
        if (!(in >> key.v[i])) return fail("missing key values");
      const auto found = boneIndex.find(bone);
      if (found == boneIndex.end()) return fail("unknown bone " + bone);
      auto& keys = clips.back().bones[found->second][channel];
      if (!keys.empty() && key.time <= keys.back().time) return fail("keys out of time order");
      keys.push_back(key);
    } else {
      return fail("unknown statement " + word);
    }
  }
  for (const auto& clip : clips) out.clips.push_back(finishClip(clip, out.model.bones.size()));
  return true;
}

}  // namespace qvtools
