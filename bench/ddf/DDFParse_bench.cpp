// Parses a generated pack of 500 DDF files with three levels of inheritance (each file read
// with all its ancestors, as the DDF system reads it), in files per second, against the same
// archetypes as XML read with tinyxml2, the inheritance resolved the same way.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/framework/DDFSystem/kDDFParser.h"
#include "engine/framework/DDFSystem/kiDDFOwner.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"

namespace {

constexpr int kRoots = 20;
constexpr int kMids = 80;
constexpr int kLeaves = 400;
constexpr int kFiles = kRoots + kMids + kLeaves;

struct tGenerated {
  std::string name;
  std::string parent;  // empty for a root
  std::string ddf;
  std::string xml;
};

// One archetype set, written both ways.
std::vector<tGenerated> generate() {
  std::vector<tGenerated> files;
  for (int i = 0; i < kFiles; ++i) {
    tGenerated f;
    std::string ddf;
    std::string xml;
    if (i < kRoots) {
      f.name = "Root" + std::to_string(i);
      ddf = "// Root archetype " + std::to_string(i) + "\nself { int version = 1; string author = \"tools\"; };\n";
      xml = "<Archetype>\n";
      ddf += "static float speed = " + std::to_string(i) + ".5;\n";
      xml += "<Item name=\"speed\" type=\"float\" static=\"1\" value=\"" + std::to_string(i) + ".5\"/>\n";
      ddf += "derivable string model = \"model" + std::to_string(i) + "\";\n";
      xml += "<Item name=\"model\" type=\"string\" derivable=\"1\" value=\"model" + std::to_string(i) + "\"/>\n";
      ddf += "int health = 100 { int max = 200; };\n";
      xml += "<Item name=\"health\" type=\"int\" value=\"100\"><Meta name=\"max\" type=\"int\" value=\"200\"/></Item>\n";
      ddf += "vector offset = (1.0, 2.0, -3.5);\n";
      xml += "<Item name=\"offset\" type=\"vector\" value=\"1.0 2.0 -3.5\"/>\n";
      ddf += "bool solid = true;\nint[] drops = {1, 2, 3};\nstring[] tags = {\"a\", \"b\"};\ninstance target = null;\n";
      xml += "<Item name=\"solid\" type=\"bool\" value=\"true\"/>\n<Item name=\"drops\" type=\"int[]\" value=\"1 2 3\"/>\n"
             "<Item name=\"tags\" type=\"string[]\" value=\"a b\"/>\n<Item name=\"target\" type=\"instance\"/>\n";
      ddf += "unspecified int team;\nfloat[] weights = {0.5, 0.25};\n";
      xml += "<Item name=\"team\" type=\"int\" unspecified=\"1\"/>\n<Item name=\"weights\" type=\"float[]\" value=\"0.5 0.25\"/>\n";
    } else if (i < kRoots + kMids) {
      f.name = "Mid" + std::to_string(i);
      f.parent = "Root" + std::to_string(i % kRoots);
      ddf = "inherits " + f.parent + ";\n";
      xml = "<Archetype inherits=\"" + f.parent + "\">\n";
      ddf += "override int team = " + std::to_string(i % 4) + ";\noverride derivable string model = \"mid\";\n";
      xml += "<Item name=\"team\" type=\"int\" override=\"1\" value=\"" + std::to_string(i % 4) + "\"/>\n"
             "<Item name=\"model\" type=\"string\" override=\"1\" derivable=\"1\" value=\"mid\"/>\n";
      ddf += "override int[] drops += {4, 5};\nfloat reach = 2.25;\nint armour = 3;\n";
      xml += "<Item name=\"drops\" type=\"int[]\" add=\"1\" value=\"4 5\"/>\n<Item name=\"reach\" type=\"float\" value=\"2.25\"/>\n"
             "<Item name=\"armour\" type=\"int\" value=\"3\"/>\n";
    } else {
      f.name = "Leaf" + std::to_string(i);
      f.parent = "Mid" + std::to_string(kRoots + i % kMids);
      ddf = "inherits " + f.parent + ";\n// a placed kind\n";
      xml = "<Archetype inherits=\"" + f.parent + "\">\n";
      ddf += "override int health = " + std::to_string(50 + i) + ";\noverride float reach = 3.0;\n";
      xml += "<Item name=\"health\" type=\"int\" override=\"1\" value=\"" + std::to_string(50 + i) + "\"/>\n"
             "<Item name=\"reach\" type=\"float\" override=\"1\" value=\"3.0\"/>\n";
      ddf += "string script = \"leaf.nut\" { bool enabled = true; };\nvector[] path = {(0,0,0), (1,0,0), (1,0,1)};\n";
      xml += "<Item name=\"script\" type=\"string\" value=\"leaf.nut\"><Meta name=\"enabled\" type=\"bool\" value=\"true\"/></Item>\n"
             "<Item name=\"path\" type=\"vector[]\" value=\"0 0 0 1 0 0 1 0 1\"/>\n";
    }
    xml += "</Archetype>\n";
    f.ddf = ddf;
    f.xml = xml;
    files.push_back(f);
  }
  return files;
}

const std::vector<tGenerated>& generated() {
  static const std::vector<tGenerated> files = generate();
  return files;
}

// ---- the project: the DDF parser over an in-memory pack

class tBenchPak : public kiTextPak {
 public:
  bool getFile(const kTokenPath& path, kString& out) const override {
    auto it = m_files.find(path);
    if (it == m_files.end()) return false;
    out = it->data();
    return true;
  }
  const ktArray<kTokenPath>& getFileList() const override { return m_list; }
  bool load(bool) override { return true; }
  bool savePakFile(const kTokenPath&, bool) override { return false; }
  bool isLoaded() override { return true; }
  bool loadFailed() const override { return false; }
  void unload() override {}

  ktHashMap<kTokenPath, kString, 1> m_files;
  ktArray<kTokenPath> m_list;
};

class tBenchOwner : public kiDDFOwner {
 public:
  tBenchOwner() {
    for (const tGenerated& f : generated()) {
      const kTokenPath path(kString(("DDF\\" + f.name + ".DDF").c_str()));
      m_pak.m_files.insert(path, kString(f.ddf.c_str()));
      m_pak.m_list.add(path);
      m_names.insert(path.getFilename(), path);
    }
  }
  kDDFRecord* loadDDFRecord(const kToken&, kString&, bool) override { return nullptr; }
  void releaseDDFRecord(const kDDFRecord&) override {}
  void getDDFNameList(ktArray<kToken>&) override {}
  bool getDDFPath(const kString& name, kTokenPath& path) override {
    kString folded(name);
    folded.uppercase();
    auto it = m_names.find(kToken(folded));
    if (it == m_names.end()) return false;
    path = it->data();
    return true;
  }
  kiTextPak* getDDFTextPak() override { return &m_pak; }

 private:
  tBenchPak m_pak;
  ktHashMap<kToken, kTokenPath, 1> m_names;
};

// ---- the peer: tinyxml2 with the inheritance resolved by the reader

struct tPeerItem {
  std::string type;
  unsigned flags = 0;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::map<std::string, std::string> meta;
};
typedef std::map<std::string, tPeerItem> tPeerItems;

void splitNumbers(const char* text, std::vector<double>& out) {
  while (text != nullptr && *text != 0) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) break;
    out.push_back(value);
    text = end;
  }
}

bool readPeer(const std::map<std::string, std::string>& sources, const std::string& name, tPeerItems& items) {
  auto source = sources.find(name);
  if (source == sources.end()) return false;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(source->second.data(), source->second.size()) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("Archetype");
  if (root == nullptr) return false;
  if (const char* parent = root->Attribute("inherits"))
    if (!readPeer(sources, parent, items)) return false;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("Item"); e != nullptr; e = e->NextSiblingElement("Item")) {
    const char* itemName = e->Attribute("name");
    const char* type = e->Attribute("type");
    if (itemName == nullptr || type == nullptr) return false;
    const bool exists = items.count(itemName) != 0;
    if (exists != (e->BoolAttribute("override") || e->BoolAttribute("add"))) return false;
    tPeerItem& item = items[itemName];
    if (e->BoolAttribute("add")) {
      splitNumbers(e->Attribute("value"), item.numbers);
      continue;
    }
    item = tPeerItem();
    item.type = type;
    item.flags = (e->BoolAttribute("static") ? 2u : 1u) | (e->BoolAttribute("derivable") ? 4u : 0u);
    const char* value = e->Attribute("value");
    if (item.type == "string" || item.type == "string[]") {
      if (value != nullptr) item.texts.push_back(value);
    } else if (item.type == "bool") {
      item.numbers.push_back(e->BoolAttribute("value") ? 1.0 : 0.0);
    } else {
      splitNumbers(value, item.numbers);
    }
    for (const tinyxml2::XMLElement* m = e->FirstChildElement("Meta"); m != nullptr; m = m->NextSiblingElement("Meta"))
      item.meta[m->Attribute("name")] = m->Attribute("value");
  }
  return true;
}

// ---- timing

struct tSide {
  double files = 0.0;
  double seconds = 0.0;
};
tSide g_project;
tSide g_peer;

void printRatio() {
  if (g_project.seconds <= 0.0 || g_peer.seconds <= 0.0) return;
  const double project = g_project.files / g_project.seconds;
  const double peer = g_peer.files / g_peer.seconds;
  std::printf("ratio DDF parse (500 files)   project %9.0f files/s  peer %9.0f files/s  project/peer %.2f\n", project,
              peer, project / peer);
}

void registerRatio() {
  static const int registered = std::atexit(printRatio);
  (void)registered;
}

void BM_kDDFParser_500Files(benchmark::State& state) {
  registerRatio();
  tBenchOwner owner;
  std::vector<kString> names;
  for (const tGenerated& f : generated()) names.push_back(kString(f.name.c_str()));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const kString& name : names) {
      kDDFRecord::tItemsMap items;
      kDDFMetaDataMap meta;
      kDDFParser parser;
      const s32 result = parser.parse(name, items, &meta, owner);
      if (result > kDDFRecord::eParseUnspecified) state.SkipWithError(parser.getErrorMessage().str());
      benchmark::DoNotOptimize(items.getCount());
    }
    g_project.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_project.files += kFiles;
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFiles, benchmark::Counter::kIsRate);
}

void BM_TinyXml2_500Files(benchmark::State& state) {
  registerRatio();
  std::map<std::string, std::string> sources;
  for (const tGenerated& f : generated()) sources[f.name] = f.xml;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const tGenerated& f : generated()) {
      tPeerItems items;
      if (!readPeer(sources, f.name, items)) state.SkipWithError("tinyxml2 peer failed");
      benchmark::DoNotOptimize(items.size());
    }
    g_peer.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_peer.files += kFiles;
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFiles, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_kDDFParser_500Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXml2_500Files)->Unit(benchmark::kMillisecond);
