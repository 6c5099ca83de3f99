// Text and picking. Rebuilding a 1,000-character text wrapped to a fixed width and
// justified (wrapping, line measuring, glyph lookup and the quad, UV and triangle arrays;
// no back end, so no renderer objects) is set against a hand-written loop that wraps and
// builds the same quads from a flat 256-entry glyph table. One "cursor" event through a
// presentation of 4 slides with 50 buttons each, each holding a pickable (dispatch, pick
// queue, one ray per slide, 200 box tests and 200 "pickObject" notifications), is set
// against a plain loop of the same 200 kIntersector::RayBox tests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/Math/kIntersector.h"
#include "engine/core/Math/kOrthoBasis3.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Xml/kXmlDocument.h"

namespace {

constexpr int kTextLength = 1000;
constexpr float kTextSize = 9.0f;
constexpr float kHalfWidth = 150.0f;

// A font of every printable character, 5 x 7 with a 2-row pad for lower case.
std::string benchFontXml() {
  std::string xml = "<Font><Texture Width=\"128\" Height=\"64\"/><LineHeight Value=\"10\"/>";
  for (int code = 33; code < 127; ++code) {
    const int x = (code - 33) % 20 * 6, y = (code - 33) / 20 * 10;
    xml += "<Char Code=\"" + std::to_string(code) + "\" X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
           "\" Width=\"5\" Height=\"7\" VPad=\"" + (code >= 'a' && code <= 'z' ? "2" : "0") + "\"/>";
  }
  return xml + "</Font>";
}

// Words of 2 to 9 letters.
std::string benchText() {
  std::string text;
  unsigned seed = 7;
  while (static_cast<int>(text.size()) < kTextLength) {
    seed = seed * 1103515245u + 12345u;
    const int length = 2 + static_cast<int>((seed >> 16) % 8);
    for (int i = 0; i < length && static_cast<int>(text.size()) < kTextLength; ++i)
      text += static_cast<char>('a' + (seed >> (i + 3)) % 26);
    if (static_cast<int>(text.size()) < kTextLength) text += ' ';
  }
  return text;
}

void BM_TextRebuild_Quorvel(benchmark::State& state) {
  kGuiPresentation presentation(kToken("benchText"), kCameraParams(), kLightDesc());
  const kTokenPath texture(kString("T.NIF")), fontTemplate(kString("T.XML"));
  kGuiTextData* font = presentation.createTextData(texture, fontTemplate);
  kXmlDocument document;
  document.LoadString(kString(benchFontXml().c_str()), kXML_ENCODING_UTF8);
  font->parseTemplate(document);
  kGuiText* text = presentation.createText(texture, fontTemplate, kToken("text"));
  text->setTextSize(kTextSize);
  text->setTextAlignmentMask(kGuiObject::eAlignLeft | kGuiObject::eAlignRight | kGuiObject::eAlignTop);
  text->setExtentsCalculation(kGuiRenderable::eExtentsManual);
  text->setExtents(kVectorF3(kHalfWidth, 0.5f, 10.0f));
  text->setString(kString(benchText().c_str()));
  for (auto _ : state) {
    text->rebuildModel();
    benchmark::DoNotOptimize(text->getBoxHalfHeight());
  }
}
BENCHMARK(BM_TextRebuild_Quorvel)->Unit(benchmark::kMicrosecond);

struct PlainGlyph {
  bool present;
  float width, height, offset, u, v, uSize, vSize;
};

void BM_TextRebuild_PlainStructs(benchmark::State& state) {
  PlainGlyph table[256] = {};
  const float scale = kTextSize / 9.0f;
  for (int code = 33; code < 127; ++code) {
    const float x = static_cast<float>((code - 33) % 20 * 6), y = static_cast<float>((code - 33) / 20 * 10);
    table[code] = {true, 5.0f, 7.0f, code >= 'a' && code <= 'z' ? 2.0f : 0.0f, x / 128, y / 64, 5.0f / 128, 7.0f / 64};
  }
  const std::string source = benchText();
  const float spacing = scale * 1.0f, space = scale * 5.0f, step = scale * 10.0f, width = 2 * kHalfWidth;
  auto advance = [&](unsigned char c) { return table[c].present ? spacing + table[c].width * scale : space; };
  for (auto _ : state) {
    // Greedy wrap at spaces, then one justified line at a time.
    std::string text = source;
    float line = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ' && line > width && lastSpace != std::string::npos) {
        text[lastSpace] = '\n';
        line = 0;
        for (size_t j = lastSpace + 1; j < i; ++j) line += advance(static_cast<unsigned char>(text[j]));
      }
      if (text[i] == ' ') lastSpace = i;
      line += advance(static_cast<unsigned char>(text[i]));
    }
    std::vector<kVectorF3> vertices;
    std::vector<kTriangleI3> triangles;
    std::vector<kUVCoordF2> coords;
    float y = kHalfWidth;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      float lineWidth = 0;
      for (size_t i = start; i < end; ++i) lineWidth += advance(static_cast<unsigned char>(text[i]));
      const float extra = end - start > 1 ? (width - lineWidth) / static_cast<float>(end - start - 1) : 0.0f;
      float x = -kHalfWidth;
      for (size_t i = start; i < end; ++i) {
        const PlainGlyph& g = table[static_cast<unsigned char>(text[i])];
        if (g.present) {
          const float wk = g.width * scale, hk = g.height * scale, t = y - g.offset * scale;
          const uint16_t b = static_cast<uint16_t>(vertices.size());
          vertices.insert(vertices.end(), {kVectorF3(x, 0, t), kVectorF3(x + wk, 0, t), kVectorF3(x, 0, t - hk),
                                           kVectorF3(x + wk, 0, t - hk)});
          triangles.push_back(kTriangleI3(b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)));
          triangles.push_back(kTriangleI3(static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2),
                                          static_cast<uint16_t>(b + 1)));
          coords.insert(coords.end(), {kUVCoordF2(g.u, g.v), kUVCoordF2(g.u + g.uSize, g.v),
                                       kUVCoordF2(g.u, g.v + g.vSize), kUVCoordF2(g.u + g.uSize, g.v + g.vSize)});
        }
        x += advance(static_cast<unsigned char>(text[i])) + extra;
      }
      y -= step;
      start = end + 1;
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(coords.data());
  }
}
BENCHMARK(BM_TextRebuild_PlainStructs)->Unit(benchmark::kMicrosecond);

constexpr int kSlides = 4;
constexpr int kButtonsPerSlide = 50;

kVectorF3 benchBoxAt(int slide, int button) {
  return kVectorF3(static_cast<float>(button % 10) * 3.0f - 13.5f, 30.0f + static_cast<float>(slide) * 5.0f,
                   static_cast<float>(button / 10) * 3.0f - 6.0f);
}

void BM_Cursor200_Quorvel(benchmark::State& state) {
  kGuiPresentation presentation(kToken("benchPick"), kCameraParams(), kLightDesc());
  for (int s = 0; s < kSlides; ++s) {
    kGuiSlide* slide = presentation.createSlide(false, kToken());
    slide->setEnabled(true);
    slide->setEventEnabled(true);
    slide->setVisible(true);
    for (int b = 0; b < kButtonsPerSlide; ++b) {
      kGuiInputButton* button = presentation.createInputButton(kToken());
      slide->addChild(button);
      kGuiPickable* pickable = presentation.createPickable(kToken());
      pickable->setLocalTranslate(benchBoxAt(s, b));
      pickable->setPickExtents(kVectorF3(1.0f, 1.0f, 1.0f));
      button->addChild(pickable);
    }
  }
  presentation.activate();
  presentation.render();
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::screenX(), 0.05f);
  args.setArgumentValue(kGuiParams::screenY(), 0.05f);
  args.setArgumentValue(kGuiParams::channel(), 0u);
  const kGuiEvent cursor(kGuiCursorEvent::name(), args);
  for (auto _ : state) presentation.fireEvent(cursor);
}
BENCHMARK(BM_Cursor200_Quorvel)->Unit(benchmark::kMicrosecond);

void BM_Cursor200_PlainStructs(benchmark::State& state) {
  kCameraParams camera;
  std::vector<kVectorF3> centres;
  for (int s = 0; s < kSlides; ++s)
    for (int b = 0; b < kButtonsPerSlide; ++b) centres.push_back(benchBoxAt(s, b));
  const kOrthoBasis3 basis(kMathIdentity);
  const kVectorF3 half(1.0f, 1.0f, 1.0f);
  for (auto _ : state) {
    const kVectorF3 start = camera.screenToWorld(kVectorF3(0.05f, 0.05f, 0.0f));
    kVectorF3 toFar = camera.screenToWorld(kVectorF3(0.05f, 0.05f, 1.0f)) - start;
    const float length = toFar.normalizeLen();
    const kUnitVectorF3 direction(toFar);
    float best = 1.0f;
    int picked = -1;
    for (size_t i = 0; i < centres.size(); ++i) {
      kRaycastData hit;
      if (!kIntersector::RayBox(start, direction, length, centres[i], half, basis, hit)) continue;
      kVectorF3 screen;
      if (camera.worldToScreen(start + toFar * hit.getDistance(), screen) && screen.z <= best) {
        best = screen.z;
        picked = static_cast<int>(i);
      }
    }
    benchmark::DoNotOptimize(picked);
  }
}
BENCHMARK(BM_Cursor200_PlainStructs)->Unit(benchmark::kMicrosecond);

}  // namespace
