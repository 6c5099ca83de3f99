// qv-nifscene: writes the sample disc's NIF files in the console's byte order.
//   qv-nifscene --out FILE                 the small sample scene
//   qv-nifscene --mesh SOURCE --out FILE   a model from a plain-text mesh source (NifMesh.h)
//   qv-nifscene --mesh SOURCE --skin SKIN --out FILE
//                                          a skinned model from a mesh source (one or more
//                                          shapes) and its bones and weights (NifMesh.h)
//   qv-nifscene --texture PPM [--alpha PGM] [--format rgb|bgr888|rgba16] --out FILE
//                                          a texture from plain-text images (NifTexture.h), in
//                                          RGB24 or RGBA32 unless a format is named
//   qv-nifscene --picture DESCRIPTION --font FONT --out FILE
//                                          an RGB24 texture drawn from a picture description
//                                          with the bitmap font's source (PictureText.h)
// The scene: "SampleScene" (an alpha property and a material) holds "Left" and "Right", which
// share a second material, a point light "Lamp" lighting the scene, and a camera "Camera"
// under "Right".
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/src/devtools/FontPacker.h"
#include "tools/src/devtools/NifBuilder.h"
#include "tools/src/devtools/NifMesh.h"
#include "tools/src/devtools/NifTexture.h"
#include "tools/src/devtools/PictureText.h"

namespace {

constexpr uint32_t NUL = NifBuilder::NUL;

std::vector<uint8_t> buildScene() {
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), false);
  auto b = [&] { return nif.Block(); };
  // Ids: 0 root, 1 Left, 2 Right, 3 shared material, 4 root material, 5 alpha, 6 lamp, 7 camera.
  nif.Add("NiNode", b().av("SampleScene", 0x0010, {0, 0, 0}, 1, {4, 5}).node({1, 2, 6}, {6}));
  nif.Add("NiNode", b().av("Left", 0x0010, {-2, 0, 0}, 1, {3}).node({}, {}));
  nif.Add("NiNode", b().av("Right", 0x0010, {2, 0, 0}, 0.5f, {3}).node({NUL, 7}, {}));
  nif.Add("NiMaterialProperty", b().property("Stone").material({0.4f, 0.4f, 0.4f}, {0.8f, 0.7f, 0.6f}, {0, 0, 0},
                                                              {0, 0, 0}, 10, 1));
  nif.Add("NiMaterialProperty", b().property("Base").material({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0},
                                                             {0, 0, 0}, 4, 1));
  nif.Add("NiAlphaProperty", b().property("Blend").flags(0x00ED).u8(0));
  nif.Add("NiPointLight", b().av("Lamp", 0x0010, {0, 4, 0}, 1, {})
                              .effect(true, {})
                              .light(1, {0.2f, 0.2f, 0.2f}, {1, 0.9f, 0.7f}, {1, 1, 1})
                              .f32(1)
                              .f32(0.1f)
                              .f32(0));
  nif.Add("NiCamera", b().av("Camera", 0x0010, {0, 0, 20}, 1, {}).camera({-0.5f, 0.5f, 0.375f, -0.375f, 1, 1000},
                                                                         false, {0, 1, 1, 0}, 1));
  nif.Top(0);
  return nif.Build();
}

bool readText(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return static_cast<bool>(in);
}

int fail(const char* path, const std::string& error) {
  std::fprintf(stderr, "qv-nifscene: %s: %s\n", path, error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> bytes;
  const char* path = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "--out") == 0) {
    bytes = buildScene();
    path = argv[2];
  } else if ((argc == 5 || argc == 7) && std::strcmp(argv[1], "--mesh") == 0 &&
             std::strcmp(argv[argc - 2], "--out") == 0 && (argc == 5 || std::strcmp(argv[3], "--skin") == 0)) {
    std::string text, error;
    if (!readText(argv[2], text)) return fail(argv[2], "cannot read");
    std::vector<qvtools::NifMesh> shapes;
    if (!qvtools::ParseObjShapes(text, shapes, error)) return fail(argv[2], error);
    if (argc == 7) {
      std::string skinText;
      if (!readText(argv[4], skinText)) return fail(argv[4], "cannot read");
      qvtools::NifSkin skin;
      if (!qvtools::ParseSkin(skinText, shapes, skin, error)) return fail(argv[4], error);
      bytes = qvtools::WriteSkinnedMeshNif(shapes, skin);
    } else if (shapes.size() == 1) {
      bytes = qvtools::WriteMeshNif(shapes[0]);
    } else {
      return fail(argv[2], "a source of several shapes is written only as a skinned model");
    }
    path = argv[argc - 1];
  } else if (argc >= 5 && argc % 2 == 1 && std::strcmp(argv[1], "--texture") == 0 &&
             std::strcmp(argv[argc - 2], "--out") == 0) {
    const char* alpha = nullptr;
    qvtools::NifTextureFormat format = qvtools::NifTextureFormat::Natural;
    for (int i = 3; i + 2 < argc; i += 2) {
      if (std::strcmp(argv[i], "--alpha") == 0 && !alpha)
        alpha = argv[i + 1];
      else if (std::strcmp(argv[i], "--format") == 0 && qvtools::ParseTextureFormat(argv[i + 1], format))
        continue;
      else
        return fail(argv[i], "unknown option or format");
    }
    std::string text, error;
    if (!readText(argv[2], text)) return fail(argv[2], "cannot read");
    qvtools::NifImage image;
    if (!qvtools::ParseTextImage(text, image, error)) return fail(argv[2], error);
    if (alpha) {
      if (!readText(alpha, text)) return fail(alpha, "cannot read");
      if (!qvtools::AddTextAlpha(text, image, error)) return fail(alpha, error);
    }
    if (image.alpha && format == qvtools::NifTextureFormat::BGR888) return fail(argv[2], "BGR888 holds no alpha");
    bytes = qvtools::WriteTextureNif(image, false, format);
    path = argv[argc - 1];
  } else if (argc == 7 && std::strcmp(argv[1], "--picture") == 0 && std::strcmp(argv[3], "--font") == 0 &&
             std::strcmp(argv[5], "--out") == 0) {
    std::string text, fontText, error;
    if (!readText(argv[2], text)) return fail(argv[2], "cannot read");
    if (!readText(argv[4], fontText)) return fail(argv[4], "cannot read");
    std::vector<qvtools::FontGlyph> font;
    if (!qvtools::ParseFontSource(fontText, font, error)) return fail(argv[4], error);
    qvtools::NifImage image;
    if (!qvtools::DrawPicture(text, font, image, error)) return fail(argv[2], error);
    bytes = qvtools::WriteTextureNif(image);
    path = argv[argc - 1];
  } else {
    std::fprintf(stderr,
                 "usage: qv-nifscene [--mesh SOURCE | --texture PPM [--alpha PGM] [--format F] | --picture DESCRIPTION "
                 "--font FONT] --out FILE\n");
    return 2;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "qv-nifscene: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
