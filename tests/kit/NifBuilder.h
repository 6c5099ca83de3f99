#pragma once
// Builds NIF streams byte by byte for tests and benchmarks: the header and tables of any
// readable version in either body byte order, blocks written by the caller, and every field
// that a malformed stream would get wrong open to overriding. No binary fixtures needed.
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
