#pragma once
// Dev tool: writes animation clip files (KAFY: big-endian image packed with NRV2B) and model
// data files (KMFY: big-endian bone table and two node tables) from plain descriptions, and
// reads a short text description of a model and its clips. Used by the tests, the benchmark
// and the sample disc.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

constexpr uint32_t cClipMagic = 0x4B414659u;   // "KAFY"
constexpr uint32_t cClipVersion = 8;
constexpr uint32_t cModelMagic = 0x4B4D4659u;  // "KMFY"
constexpr uint32_t cModelVersion = 5;

// A bone track's keys, already quantised: positions per axis with the clip's key widths,
// rotations as packed words, scales with the scale key width.
struct ClipBoneTrack {
  std::vector<uint16_t> positionTimes;
  std::vector<std::array<uint16_t, 3>> positions;
  std::vector<uint16_t> rotationTimes;
  std::vector<uint32_t> rotations;
  std::vector<uint16_t> scaleTimes;
  std::vector<uint16_t> scales;
};

// Channels: rotation, U translation, V translation, U scale, V scale; one byte per key.
struct ClipTextureTrack {
  std::array<std::vector<uint16_t>, 5> times;
  std::array<std::vector<uint8_t>, 5> values;
  std::vector<uint16_t> targets;
  uint32_t map = 0;
};

// Alpha, then the four material colours with one (r, g, b) per key.
struct ClipMaterialTrack {
  std::vector<uint16_t> alphaTimes;
  std::vector<uint8_t> alphas;
  std::array<std::vector<uint16_t>, 4> colourTimes;
  std::array<std::vector<std::array<uint8_t, 3>>, 4> colours;
  std::vector<uint16_t> targets;
};

struct ClipTag {
  uint16_t time = 0;
  std::string name;
};

struct Clip {
  std::array<float, 3> rootMin{}, rootMax{}, boneMin{}, boneMax{};
  float scaleMin = 0.0f, scaleMax = 1.0f;
  float textureMin = 0.0f, textureMax = 1.0f;
  float duration = 1.0f;
  std::array<uint8_t, 4> widths{2, 2, 2, 2};  // position x, y, z, scale: 1 or 2 bytes
  std::vector<ClipBoneTrack> boneTracks;
  std::vector<ClipTextureTrack> textureTracks;
  std::vector<ClipMaterialTrack> materialTracks;
  std::vector<ClipTag> tags;
  std::vector<uint8_t> boneMap;  // one entry per skeleton bone: its track or 255
};

// Where the writer put things in the image, for tests that damage one field.
struct ClipLayout {
  uint32_t trackTable = 0x70;
  std::vector<uint32_t> trackOffsets;
  uint32_t boneMap = 0;
  uint32_t tagTable = 0;
};

// The quantised key for value in [min, max] with width 1 (0..255) or 2 (0..65535).
uint16_t quantiseKey(float value, float min, float max, uint32_t width);
// A unit quaternion in the 32-bit sign-and-angle form (w made non-negative first).
uint32_t packRotation(float x, float y, float z, float w);

// The uncompressed image.
std::vector<uint8_t> buildClipImage(const Clip& clip, ClipLayout* layout = nullptr);
// The container: magic, version, image size, then the image packed with NRV2B.
bool packClipImage(const std::vector<uint8_t>& image, std::vector<uint8_t>& out, std::string& error);
bool buildClipFile(const Clip& clip, std::vector<uint8_t>& out, std::string& error);

// Rest transform: translation x, y, z, uniform scale, rotation x, y, z, w.
typedef std::array<float, 8> ModelTransform;

struct ModelBone {
  std::string name;
  ModelTransform rest{0, 0, 0, 1, 0, 0, 0, 1};
  uint32_t parent = 255;
  uint32_t billboard = 0;
};

struct ModelNode {
  ModelTransform transform{0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<uint8_t> data;  // second table: the record's data range
  uint32_t word = 0;          // third table: the word at offset 32
};

struct ModelData {
  std::vector<ModelBone> bones;
  std::vector<ModelNode> second;
  std::vector<ModelNode> third;
};

// Header, bone table, second table, third table, then the second table's data ranges.
std::vector<uint8_t> buildModelData(const ModelData& model);

// A model and its clips from text, one statement a line ('#' starts a comment):
//   bone NAME PARENT(-1 for none) TX TY TZ
//   rigid BONE               the mesh's next rigid shape rides BONE (a third-table record
//                            with no offset of its own), in the mesh's shape order
//   skin BONE [BONE...]      the mesh's next skinned shape: the bones driving it, in the
//                            order of its skin data (a second-table record and its range)
//   clip NAME DURATION
//   pos BONE TIME X Y Z      rot BONE TIME X Y Z W      scale BONE TIME S
//   tag TIME NAME
// Times are seconds; keys of one bone and channel come in time order. Position and scale
// ranges are taken from the keys, with 16-bit keys.
struct AnimationSet {
  ModelData model;
  std::vector<std::string> clipNames;
  std::vector<Clip> clips;
};
bool parseAnimationText(const std::string& text, AnimationSet& out, std::string& error);

}  // namespace qvtools
