// Parsing a 5 MB XML document (state-machine-like data: nested elements, attributes,
// entities, comments and text) with kXmlDocument against tinyxml2 and pugixml (both keeping
// comments, as kXmlDocument does).
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "bench/disc/BenchRatio.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"

namespace {

const std::string& document() {
  static const std::string s_text = [] {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StateMachine name=\"Hero\" version=\"4\">\n";
    int i = 0;
    while (text.size() < 5u * 1024 * 1024) {
      text += "  <!-- state " + std::to_string(i) + " -->\n";
      text += "  <State name=\"State_" + std::to_string(i) + "\" id=\"" + std::to_string(i) +
              "\" speed=\"1.25\" loop='true'>\n";
      text += "    <Enter><Action type=\"PlayAnimation\" anim=\"run_" + std::to_string(i % 40) +
              "\" blend=\"0.2\"/><Action type=\"SetVariable\" var=\"Speed\" value=\"3.5\"/></Enter>\n";
      text += "    <Transition to=\"State_" + std::to_string(i + 1) +
              "\"><Condition>Input.Jump &amp;&amp; Ground.Touching &gt; 0</Condition></Transition>\n";
      text += "    <Text>Climb the wall   and\n      grab the ledge</Text>\n";
      text += "  </State>\n";
      ++i;
    }
    text += "</StateMachine>\n";
    return text;
  }();
  return s_text;
}

// Times every pass's document and parse (not its destruction); parse returns null or what
// failed. The rate goes to each named comparison, on the project's side or the peer's.
template <class Doc, class Parse>
void timeParses(benchmark::State& state, std::initializer_list<const char*> pairs, bool project, Parse parse) {
  const std::string& text = document();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Doc doc;
    if (const char* failure = parse(doc, text)) state.SkipWithError(failure);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  for (const char* pair : pairs)
    qvbench::RatioBook::get().record(pair, project, static_cast<double>(state.iterations()) * text.size(), seconds);
}

constexpr const char* kTinyXml2Pair = "XML parse (5 MB)";
constexpr const char* kPugixmlPair = "XML parse (5 MB) vs pugixml";

void BM_kXmlDocument_Parse5MB(benchmark::State& state) {
  timeParses<kXmlDocument>(state, {kTinyXml2Pair, kPugixmlPair}, true, [](kXmlDocument& doc, const std::string& text) {
    doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN);
    benchmark::DoNotOptimize(doc.FirstChild());
    return doc.Error() || doc.FirstChildElement("StateMachine") == nullptr ? doc.ErrorDesc() : nullptr;
  });
}

void BM_Pugixml_Parse5MB(benchmark::State& state) {
  timeParses<pugi::xml_document>(state, {kPugixmlPair}, false, [](pugi::xml_document& doc, const std::string& text) {
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments);
    benchmark::DoNotOptimize(doc.first_child());
    return !result || !doc.child("StateMachine") ? "pugixml failed" : nullptr;
  });
}

void BM_TinyXml2_Parse5MB(benchmark::State& state) {
  auto parse = [](tinyxml2::XMLDocument& doc, const std::string& text) {
    const bool parsed = doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    benchmark::DoNotOptimize(doc.FirstChild());
    return parsed ? nullptr : "tinyxml2 failed";
  };
  timeParses<tinyxml2::XMLDocument>(state, {kTinyXml2Pair}, false, parse);
}

BENCHMARK(BM_TinyXml2_Parse5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml_Parse5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kXmlDocument_Parse5MB)->Unit(benchmark::kMillisecond);

}  // namespace
