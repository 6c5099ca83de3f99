// Parsing a 5 MB XML document (state-machine-like data: nested elements, attributes,
// entities, comments and text) with kXmlDocument against tinyxml2 and pugixml (both keeping
// comments, as kXmlDocument does).
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <chrono>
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

void BM_kXmlDocument_Parse5MB(benchmark::State& state) {
  const std::string& text = document();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    kXmlDocument doc;
    doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN);
    if (doc.Error() || doc.FirstChildElement("StateMachine") == nullptr) state.SkipWithError(doc.ErrorDesc());
    benchmark::DoNotOptimize(doc.FirstChild());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  const double bytes = static_cast<double>(state.iterations()) * text.size();
  qvbench::RatioBook::get().record("XML parse (5 MB)", true, bytes, seconds);
  qvbench::RatioBook::get().record("XML parse (5 MB) vs pugixml", true, bytes, seconds);
}

void BM_Pugixml_Parse5MB(benchmark::State& state) {
  const std::string& text = document();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments);
    if (!result || !doc.child("StateMachine")) state.SkipWithError("pugixml failed");
    benchmark::DoNotOptimize(doc.first_child());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  qvbench::RatioBook::get().record("XML parse (5 MB) vs pugixml", false,
                                   static_cast<double>(state.iterations()) * text.size(), seconds);
}

void BM_TinyXml2_Parse5MB(benchmark::State& state) {
  const std::string& text = document();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) state.SkipWithError("tinyxml2 failed");
    benchmark::DoNotOptimize(doc.FirstChild());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  qvbench::RatioBook::get().record("XML parse (5 MB)", false, static_cast<double>(state.iterations()) * text.size(), seconds);
}

BENCHMARK(BM_TinyXml2_Parse5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml_Parse5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kXmlDocument_Parse5MB)->Unit(benchmark::kMillisecond);

}  // namespace
