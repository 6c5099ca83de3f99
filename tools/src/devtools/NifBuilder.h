#pragma once
// Builds NIF streams byte by byte for the dev tools, tests and benchmarks: the header and
// tables of any readable version in either body byte order, blocks written by the caller (with
// the scene-graph blocks laid out for the file's version), and every field that a malformed
// stream would get wrong open to overriding. No binary fixtures needed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

class NifBuilder {
 public:
  static constexpr uint32_t V(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
  }
  static constexpr uint32_t NUL = 0xFFFFFFFFu;

  // A pixel format's component slot and a pixel-data level, for Body::pixelData.
  struct PixelSlot {
    uint32_t component = 19, representation = 5;  // empty
    uint8_t bits = 0;
  };
  struct PixelLevel {
    uint32_t width, height, bytes;
  };

  // The bytes of one block, in the stream's body order.
  class Body {
   public:
    explicit Body(NifBuilder& owner) : m_owner(owner) {}
    Body& u8(uint8_t v) { return Put(&v, 1); }
    Body& u16(uint16_t v) { return Put(&v, 2); }
    Body& u32(uint32_t v) { return Put(&v, 4); }
    Body& s32(int32_t v) { return Put(&v, 4); }
    Body& f32(float v) { return Put(&v, 4); }
    Body& link(uint32_t id) { return u32(id); }
    Body& links(const std::vector<uint32_t>& ids) {
      u32(static_cast<uint32_t>(ids.size()));
      for (uint32_t id : ids) u32(id);
      return *this;
    }
    Body& raw(const void* data, size_t n) {
      const auto* p = static_cast<const uint8_t*>(data);
      bytes.insert(bytes.end(), p, p + n);
      return *this;
    }
    // Length and characters; null gives length 0.
    Body& str(const char* text) {
      const uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
      u32(n);
      return raw(text, n);
    }
    // A name as the version stores it: a string-table index or a length-prefixed string.
    Body& name(const char* text) {
      if (m_owner.version < V(20, 1, 0, 1)) return str(text);
      return u32(text ? m_owner.StringIndex(text) : NUL);
    }
    // The object block: a group id in the versions that have one.
    Body& object(uint32_t group = 0) {
      if (m_owner.version >= V(5, 0, 0, 6) && m_owner.version <= V(10, 1, 0, 113)) u32(group);
      return *this;
    }
    // A named object: name, extra data (a list, or the first of a chain in old files) and
    // the first controller.
    Body& net(const char* text, const std::vector<uint32_t>& extra, uint32_t controller) {
      object().name(text);
      if (m_owner.version >= V(5, 0, 0, 11))
        links(extra);
      else
        link(extra.empty() ? NUL : extra[0]);
      return link(controller);
    }
    // Extra data: old files chain it and carry raw bytes, newer ones name it.
    Body& extra(const char* text, uint32_t next = NUL, const std::vector<uint8_t>& data = {}) {
      object();
      if (m_owner.version < V(5, 0, 0, 11)) {
        link(next).u32(static_cast<uint32_t>(data.size()));
        return raw(data.data(), data.size());
      }
      return name(text);
    }

    // Scene blocks, each written after its base class's block as the file's version lays it
    // out. Blocks of versions before 5.0.0.19 carry a velocity and a has-bounding-volume flag.
    // The flags given are those the reader ends with: older files get them in their own layout
    // (the old collision bits say "no collision data"); rawFlags writes the word as given.
    using Rotation = std::array<float, 9>;
    static constexpr Rotation IDENTITY = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Body& av(const char* text, uint16_t flags, std::array<float, 3> translation, float scale,
             const std::vector<uint32_t>& properties, const Rotation& rotation = IDENTITY, uint32_t collider = NUL,
             bool hasBound = false, bool rawFlags = false) {
      net(text, {}, NUL);
      if (m_owner.version < V(5, 0, 0, 19) && !rawFlags) {
        flags = static_cast<uint16_t>(((flags & 0xFFFE) << 3) | (flags & 1) | (2 << 1));
        if (m_owner.version < V(5, 0, 0, 1)) flags = static_cast<uint16_t>(((flags >> 1) & 0xFF00) | (flags & 0xFF));
      }
      u16(flags);
      for (float v : translation) f32(v);
      for (float v : rotation) f32(v);
      f32(scale);
      if (m_owner.version < V(5, 0, 0, 19)) {
        f32(0).f32(0).f32(0);
        links(properties);
        return u8(hasBound ? 1 : 0);
      }
      return links(properties).link(collider);
    }
    Body& node(const std::vector<uint32_t>& children, const std::vector<uint32_t>& effects) {
      return links(children).links(effects);
    }
    // A property block: the legacy flag word of files before 10.0.1.2.
    Body& property(const char* text, uint16_t legacy = 0) {
      net(text, {}, NUL);
      if (m_owner.version < V(10, 0, 1, 2)) u16(legacy);
      return *this;
    }
    // Flags of the current layout (files from 10.0.1.2).
    Body& flags(uint16_t value) {
      if (m_owner.version >= V(10, 0, 1, 2)) u16(value);
      return *this;
    }
    Body& material(std::array<float, 3> amb, std::array<float, 3> diff, std::array<float, 3> spec,
                   std::array<float, 3> emit, float shine, float alpha) {
      for (const auto& c : {amb, diff, spec, emit})
        for (float v : c) f32(v);
      return f32(shine).f32(alpha);
    }
    Body& effect(bool on, const std::vector<uint32_t>& unaffected) {
      if (m_owner.version >= V(10, 1, 0, 102)) u8(on ? 1 : 0);
      if (m_owner.version >= V(10, 0, 1, 14)) links(unaffected);
      return *this;
    }
    Body& light(float dimmer, std::array<float, 3> amb, std::array<float, 3> diff, std::array<float, 3> spec) {
      f32(dimmer);
      for (const auto& c : {amb, diff, spec})
        for (float v : c) f32(v);
      return *this;
    }
    // Frustum (left, right, top, bottom, near, far), viewport (left, right, top, bottom), LOD.
    Body& camera(std::array<float, 6> frustum, bool ortho, std::array<float, 4> viewport, float lod) {
      if (m_owner.version >= V(10, 0, 1, 2)) u16(0);
      for (float v : frustum) f32(v);
      if (m_owner.version >= V(10, 0, 1, 5)) u8(ortho ? 1 : 0);
      for (float v : viewport) f32(v);
      f32(lod).link(NUL).u32(0).u32(0);
      if (m_owner.version >= V(10, 0, 1, 7) && m_owner.version < V(10, 0, 1, 15)) u32(0);
      return *this;
    }
    // After the effect block: model matrix and translation, filter, clamp, kind, generation,
    // texture link, clipping flag and plane, and the two 16-bit values where the version has them.
    Body& textureEffect(const Rotation& matrix, std::array<float, 3> offset, uint32_t filter, uint32_t clamp,
                        uint32_t kind, uint32_t coordGen, uint32_t texture, bool clip,
                        std::array<float, 4> plane, int16_t a = 0, int16_t b = -75) {
      for (float v : matrix) f32(v);
      for (float v : offset) f32(v);
      u32(filter).u32(clamp).u32(kind).u32(coordGen).link(texture).u8(clip ? 1 : 0);
      for (float v : plane) f32(v);
      if (m_owner.version < V(10, 3, 0, 4) || (m_owner.version >= V(20, 2, 1, 7) && m_owner.version <= V(20, 2, 2, 7)))
        u16(static_cast<uint16_t>(a)).u16(static_cast<uint16_t>(b));
      return *this;
    }

    // The geometry block after the scene-object block: data and skin links, then the material
    // list (newer files) or an optional shader name (older ones), then the default-material flag.
    struct Material {
      const char* name;
      uint32_t extra;
    };
    Body& geometry(uint32_t data, uint32_t skin, const std::vector<Material>& materials = {}, uint32_t active = NUL,
                   bool defaultNeedsUpdate = true) {
      link(data).link(skin);
      const uint32_t v = m_owner.version;
      if (v >= V(20, 2, 0, 5)) {
        u32(static_cast<uint32_t>(materials.size()));
        for (const Material& m : materials) name(m.name).u32(m.extra);
        u32(active);
      } else if (v >= V(5, 0, 0, 21)) {
        u8(materials.empty() ? 0 : 1);
        if (!materials.empty()) name(materials[0].name).u32(materials[0].extra);
      }
      if (v >= V(20, 2, 0, 7)) u8(defaultNeedsUpdate ? 1 : 0);
      return *this;
    }
    // Vertex data: arrays given empty are absent; uv holds sets x vertices coordinates.
    struct Vertices {
      std::vector<std::array<float, 3>> positions, normals;
      std::vector<std::array<float, 4>> colors;
      std::vector<std::array<float, 2>> uv;
      uint16_t sets = 0;
      uint8_t keep = 0, compress = 0;
      uint16_t consistency = 0x4000;
      std::array<float, 4> bound = {0, 0, 0, 0};
      uint32_t group = 0;
      uint32_t additional = NUL;
    };
    Body& geometryData(const Vertices& d, uint16_t count) {
      const uint32_t v = m_owner.version;
      object(d.group);
      if (v >= V(10, 1, 0, 114)) u32(d.group);
      u16(count);
      if (v >= V(10, 0, 1, 16)) u8(d.keep).u8(d.compress);
      auto has = [&](bool present) -> Body& { return v >= V(4, 1, 0, 0) ? u8(present ? 1 : 0) : u32(present ? 1 : 0); };
      has(!d.positions.empty());
      for (const auto& p : d.positions) f32(p[0]).f32(p[1]).f32(p[2]);
      if (v >= V(10, 0, 0, 2)) u16(d.sets);
      has(!d.normals.empty());
      for (const auto& p : d.normals) f32(p[0]).f32(p[1]).f32(p[2]);
      for (float f : d.bound) f32(f);
      has(!d.colors.empty());
      for (const auto& c : d.colors) f32(c[0]).f32(c[1]).f32(c[2]).f32(c[3]);
      if (v < V(5, 0, 0, 10))
        u16(d.sets);
      else if (v <= V(10, 0, 0, 1))
        u16(d.sets);
      if (v < V(4, 1, 0, 0)) u32(d.sets ? 1 : 0);
      for (const auto& t : d.uv) f32(t[0]).f32(t[1]);
      if (v >= V(5, 0, 0, 10)) u16(d.consistency);
      if (v >= V(10, 3, 0, 7)) link(d.additional);
      return *this;
    }
    // Triangle-list data after the vertex data: triangles, indices and shared-normal lists.
    Body& triShapeData(uint16_t triangles, const std::vector<uint16_t>& indices,
                       const std::vector<std::vector<uint16_t>>& shared = {}, std::optional<uint32_t> count = {}) {
      u16(triangles).u32(count ? *count : static_cast<uint32_t>(indices.size()));
      if (m_owner.version >= V(10, 0, 1, 17)) u8(indices.empty() ? 0 : 1);
      for (uint16_t i : indices) u16(i);
      u16(static_cast<uint16_t>(shared.size()));
      for (const auto& list : shared) {
        u16(static_cast<uint16_t>(list.size()));
        for (uint16_t i : list) u16(i);
      }
      return *this;
    }
    Body& triStripsData(uint16_t triangles, const std::vector<uint16_t>& lengths, const std::vector<uint16_t>& indices) {
      u16(triangles).u16(static_cast<uint16_t>(lengths.size()));
      if (lengths.empty()) return *this;
      for (uint16_t l : lengths) u16(l);
      if (m_owner.version >= V(10, 0, 1, 17)) u8(indices.empty() ? 0 : 1);
      for (uint16_t i : indices) u16(i);
      return *this;
    }

    // Skinning blocks, laid out for the file's version.
    struct SkinWeight {
      uint16_t vertex;
      float weight;
    };
    struct SkinBone {
      std::array<float, 3> translation = {0, 0, 0};
      float scale = 1;
      std::array<float, 4> bound = {0, 0, 0, 1};
      std::vector<SkinWeight> weights;
    };
    // Root-parent-to-skin translation (identity rotation), then each bone's skin-to-bone
    // translation and scale, bound and weights.
    Body& skinData(std::array<float, 3> rootTranslation, const std::vector<SkinBone>& bones, bool hasWeights = true,
                   uint32_t oldPartition = NUL) {
      const uint32_t v = m_owner.version;
      object();
      for (float f : IDENTITY) f32(f);
      for (float f : rootTranslation) f32(f);
      f32(1).u32(static_cast<uint32_t>(bones.size()));
      if (v >= V(4, 0, 0, 1) && v <= V(10, 1, 0, 100)) link(oldPartition);
      if (v >= V(4, 1, 0, 13)) u8(hasWeights ? 1 : 0);
      for (const SkinBone& b : bones) {
        for (float f : IDENTITY) f32(f);
        for (float f : b.translation) f32(f);
        f32(b.scale);
        for (float f : b.bound) f32(f);
        u16(static_cast<uint16_t>(b.weights.size()));
        if (hasWeights || v < V(4, 1, 0, 13))
          for (const SkinWeight& w : b.weights) u16(w.vertex).f32(w.weight);
      }
      if (v == V(4, 1, 0, 9)) u8(0);
      return *this;
    }
    Body& skinInstance(uint32_t data, uint32_t partition, uint32_t root, const std::vector<uint32_t>& bones) {
      object().link(data);
      if (m_owner.version >= V(10, 1, 0, 101)) link(partition);
      return link(root).links(bones);
    }
    struct SkinPartitionPart {
      uint16_t vertices = 0, triangles = 0, bonesPerVertex = 0;
      std::vector<uint16_t> bones, vertexMap;
      std::vector<float> weights;
      std::vector<uint16_t> stripLengths, triangleList;
      std::vector<uint8_t> palette;
      bool hasPalette = true;
    };
    Body& skinPartition(const std::vector<SkinPartitionPart>& parts) {
      const bool flags = m_owner.version >= V(10, 0, 1, 18);
      object().u32(static_cast<uint32_t>(parts.size()));
      for (const SkinPartitionPart& p : parts) {
        u16(p.vertices).u16(p.triangles).u16(static_cast<uint16_t>(p.bones.size()));
        u16(static_cast<uint16_t>(p.stripLengths.size())).u16(p.bonesPerVertex);
        for (uint16_t b : p.bones) u16(b);
        if (flags) u8(p.vertexMap.empty() ? 0 : 1);
        for (uint16_t i : p.vertexMap) u16(i);
        if (flags) u8(p.weights.empty() ? 0 : 1);
        for (float w : p.weights) f32(w);
        for (uint16_t l : p.stripLengths) u16(l);
        if (flags) u8(p.triangleList.empty() ? 0 : 1);
        for (uint16_t i : p.triangleList) u16(i);
        u8(p.hasPalette ? 1 : 0);
        if (p.hasPalette)
          for (uint8_t i : p.palette) u8(i);
      }
      return *this;
    }

    // Texturing blocks.
    // A source texture: an external file name, or a pixel-data link (NUL for none), then the
    // format preferences (layout, mipmaps, alpha) and the static flag.
    Body& sourceTexture(const char* text, bool external, const char* file, uint32_t pixelData, uint32_t layout = 6,
                        uint32_t mipmaps = 2, uint32_t alpha = 3) {
      net(text, {}, NUL).u8(external ? 1 : 0);
      if (m_owner.version < V(10, 0, 1, 4)) {
        if (external)
          str(file);
        else if (pixelData != NUL)
          u8(1).link(pixelData);
        else
          u8(0);
      } else {
        name(file).link(pixelData);
      }
      u32(layout).u32(mipmaps).u32(alpha).u8(1);
      if (m_owner.version >= V(10, 1, 0, 103)) u8(0);
      if (m_owner.version >= V(20, 2, 0, 4)) u8(0);
      return *this;
    }
    // One map of a texturing property, without a transform: texture link, clamp, filter and
    // coordinate set (one flag word in newer files), and the two values where the version has them.
    Body& textureMap(uint32_t texture, uint32_t clamp, uint32_t filter, uint32_t set, int16_t a = 1, int16_t b = 2) {
      const uint32_t v = m_owner.version;
      link(texture);
      if (v < V(20, 1, 0, 2))
        u32(clamp).u32(filter).u32(set);
      else
        u16(static_cast<uint16_t>(((clamp & 3) << 12) | ((filter & 0xF) << 8) | (set & 0xFF)));
      if (v < V(10, 3, 0, 4) || (v >= V(20, 2, 1, 7) && v <= V(20, 2, 2, 7)))
        u16(static_cast<uint16_t>(a)).u16(static_cast<uint16_t>(b));
      if (v >= V(10, 0, 1, 10)) u8(0);
      return *this;
    }
    // A texturing property with a base map (wrapped, trilinear, set 0) and a glow map
    // (clamped, bilinear, set 0), either NUL for none.
    Body& texturing(const char* text, uint32_t base, uint32_t glow) {
      property(text);
      if (m_owner.version < V(20, 1, 0, 2))
        u32(2);
      else
        u16(0x0004);
      const uint32_t count = glow != NUL ? 5 : 1;
      u32(count);
      for (uint32_t i = 0; i < count; ++i) {
        if (i == 0 && base != NUL)
          u8(1).textureMap(base, 3, 2, 0);
        else if (i == 4 && glow != NUL)
          u8(1).textureMap(glow, 0, 1, 0);
        else
          u8(0);
      }
      if (m_owner.version >= V(5, 0, 0, 17)) u32(0);
      return *this;
    }
    // A texturing property that modulates with one base map (wrapped, trilinear, set 0).
    Body& baseTexturing(const char* text, uint32_t texture) {
      property(text);
      if (m_owner.version < V(20, 1, 0, 2))
        u32(2);
      else
        u16(0x0004);
      u32(1).u8(1).textureMap(texture, 3, 2, 0);
      if (m_owner.version >= V(5, 0, 0, 17)) u32(0);
      return *this;
    }
    // Pixel data of one face in RGB24 or RGBA32 (pixel-format layout of files from 10.3.0.3):
    // the format, no palette, the level table (width and height per level) and the pixels of
    // every level, largest first.
    Body& pixelData(bool alpha, const std::vector<std::array<uint32_t, 2>>& levels, const std::vector<uint8_t>& pixels) {
      const uint8_t bytesPerPixel = alpha ? 4 : 3;
      std::vector<PixelLevel> table;
      for (const auto& level : levels) table.push_back({level[0], level[1], level[0] * level[1] * bytesPerPixel});
      // Red, green, blue, alpha: 8-bit normalised integers.
      return pixelData(alpha ? 1 : 0, static_cast<uint8_t>(bytesPerPixel * 8),
                       {PixelSlot{0, 0, 8}, {1, 0, 8}, {2, 0, 8}, alpha ? PixelSlot{3, 0, 8} : PixelSlot{}}, table,
                       pixels);
    }
    // Pixel data of one face in any little-endian format: kind, bits per pixel, the four
    // component slots and the level table with each level's bytes.
    Body& pixelData(uint32_t kind, uint8_t bitsPerPixel, const std::array<PixelSlot, 4>& slots,
                    const std::vector<PixelLevel>& levels, const std::vector<uint8_t>& pixels) {
      const uint32_t v = m_owner.version;
      object();
      u32(kind).u8(bitsPerPixel).u32(NUL).u32(0).u8(1).u32(0);
      if (v >= V(20, 2, 1, 7) && v <= V(20, 2, 2, 7)) u32(0);
      for (const PixelSlot& slot : slots) u32(slot.component).u32(slot.representation).u8(slot.bits).u8(1);
      link(NUL).u32(static_cast<uint32_t>(levels.size())).u32(bitsPerPixel / 8u);
      uint32_t offset = 0;
      for (const PixelLevel& level : levels) {
        u32(level.width).u32(level.height).u32(offset);
        offset += level.bytes;
      }
      u32(offset);
      if (v >= V(10, 3, 0, 6)) u32(1);
      return raw(pixels.data(), pixels.size());
    }

    std::vector<uint8_t> bytes;

   private:
    Body& Put(const void* v, size_t n) {
      uint8_t tmp[8] = {};
      std::memcpy(tmp, v, n);
      if (m_owner.SwapBody())
        for (size_t a = 0, b = n - 1; a < b; ++a, --b) std::swap(tmp[a], tmp[b]);
      return raw(tmp, n);
    }
    NifBuilder& m_owner;
  };

  explicit NifBuilder(uint32_t fileVersion, bool littleBody = true) : version(fileVersion), little(littleBody) {}

  // Appends a block of the class; returns its link id.
  uint32_t Add(const std::string& className, const Body& body, bool skippable = false) {
    m_blocks.push_back({className, body.bytes, skippable});
    return static_cast<uint32_t>(m_blocks.size() - 1);
  }
  Body Block() { return Body(*this); }
  void Top(uint32_t id) { m_top.push_back(id); }
  void Group(uint32_t size) { m_groups.push_back(size); }
  uint32_t StringIndex(const std::string& text) {
    for (size_t i = 0; i < m_strings.size(); ++i)
      if (m_strings[i] == text) return static_cast<uint32_t>(i);
    m_strings.push_back(text);
    return static_cast<uint32_t>(m_strings.size() - 1);
  }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out;
    auto le32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    Body body(const_cast<NifBuilder&>(*this));
    const std::string line = headerLine ? *headerLine : "NIF File Format, Version x\n";
    out.insert(out.end(), line.begin(), line.end());
    le32(version);
    if (version >= V(20, 0, 0, 3)) out.push_back(endianByte ? *endianByte : (little ? 1 : 0));
    if (version >= V(10, 0, 1, 8)) le32(userVersion);
    le32(objectCount ? *objectCount : static_cast<uint32_t>(m_blocks.size()));
    if (version >= V(5, 0, 0, 1)) {
      std::vector<std::string> classes;
      std::vector<uint16_t> indices;
      for (const BlockRecord& b : m_blocks) {
        size_t c = 0;
        while (c < classes.size() && classes[c] != b.className) ++c;
        if (c == classes.size()) classes.push_back(b.className);
        uint16_t index = static_cast<uint16_t>(c);
        if (b.skippable && version >= V(20, 2, 0, 5)) index |= 0x8000;
        indices.push_back(index);
      }
      body.u16(static_cast<uint16_t>(classes.size()));
      for (const std::string& c : classes) body.str(c.c_str());
      for (size_t i = 0; i < indices.size(); ++i)
        body.u16(i < classIndexOverride.size() && classIndexOverride[i] ? *classIndexOverride[i] : indices[i]);
      if (version >= V(20, 2, 0, 5))
        for (size_t i = 0; i < m_blocks.size(); ++i)
          body.u32(i < sizeOverride.size() && sizeOverride[i] ? *sizeOverride[i]
                                                                : static_cast<uint32_t>(m_blocks[i].body.size()));
    }
    if (version >= V(20, 1, 0, 1)) {
      size_t longest = 0;
      for (const std::string& s : m_strings) longest = std::max(longest, s.size());
      body.u32(static_cast<uint32_t>(m_strings.size()));
      body.u32(longestOverride ? *longestOverride : static_cast<uint32_t>(longest));
      for (const std::string& s : m_strings) body.str(s.c_str());
    }
    if (version >= V(5, 0, 0, 6)) {
      body.u32(groupCountOverride ? *groupCountOverride : static_cast<uint32_t>(m_groups.size()));
      for (uint32_t g : m_groups) body.u32(g);
    }
    for (const BlockRecord& b : m_blocks) {
      if (version < V(5, 0, 0, 1)) body.str(b.className.c_str());
      body.raw(b.body.data(), b.body.size());
    }
    body.u32(static_cast<uint32_t>(m_top.size()));
    for (uint32_t id : m_top) body.u32(id);
    out.insert(out.end(), body.bytes.begin(), body.bytes.end());
    return out;
  }

  bool SwapBody() const {
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    // Files without an endian byte have little-endian bodies.
    return (first == 1) != (little || version < V(20, 0, 0, 3));
  }

  uint32_t version;
  bool little;
  uint32_t userVersion = 0;
  // Overrides for malformed streams.
  std::optional<std::string> headerLine;
  std::optional<uint8_t> endianByte;
  std::optional<uint32_t> objectCount;
  std::optional<uint32_t> longestOverride;
  std::optional<uint32_t> groupCountOverride;
  std::vector<std::optional<uint16_t>> classIndexOverride;
  std::vector<std::optional<uint32_t>> sizeOverride;

 private:
  struct BlockRecord {
    std::string className;
    std::vector<uint8_t> body;
    bool skippable;
  };
  std::vector<BlockRecord> m_blocks;
  std::vector<std::string> m_strings;
  std::vector<uint32_t> m_groups;
  std::vector<uint32_t> m_top;
};
