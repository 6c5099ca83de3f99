// One 640 x 480 frame of 20,000 lit, textured triangles (a wavy grid in perspective, one
// light, a modulated RGBA texture, depth test) drawn by the deterministic GX rasteriser,
// beside Mesa's llvmpipe drawing the same triangles through desktop OpenGL offscreen: each
// once on one thread and once with its default thread count.
#include <benchmark/benchmark.h>

#define EGL_EGLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

namespace {

constexpr u32 kColumns = 100, kRows = 100;  // quads: 20,000 triangles
constexpr u32 kVertices = (kColumns + 1) * (kRows + 1);
constexpr u32 kTextureSize = 64;
constexpr u32 kFifoSize = 0x100000;

struct Scene {
  std::vector<f32> positions, normals, texCoords;
  std::vector<u16> indices;       // three a triangle
  std::vector<u8> textureTiles;   // RGBA8 in the GPU's tiles
  std::vector<u8> textureLinear;  // the same texels, rows of RGBA bytes
  f32 projection[4][4] = {};

  Scene() {
    for (u32 r = 0; r <= kRows; ++r)
      for (u32 c = 0; c <= kColumns; ++c) {
        const f32 u = static_cast<f32>(c) / kColumns, v = static_cast<f32>(r) / kRows;
        const f32 x = (u - 0.5f) * 4.0f, y = (v - 0.5f) * 3.0f;
        const f32 z = -3.0f + 0.25f * std::sin(u * 12.0f) * std::cos(v * 9.0f);
        positions.insert(positions.end(), {x, y, z});
        const f32 nx = -0.25f * 12.0f / 4.0f * std::cos(u * 12.0f) * std::cos(v * 9.0f);
        const f32 ny = 0.25f * 9.0f / 3.0f * std::sin(u * 12.0f) * std::sin(v * 9.0f);
        const f32 len = std::sqrt(nx * nx + ny * ny + 1.0f);
        normals.insert(normals.end(), {nx / len, ny / len, 1.0f / len});
        texCoords.insert(texCoords.end(), {u * 4.0f, v * 3.0f});
      }
    for (u32 r = 0; r < kRows; ++r)
      for (u32 c = 0; c < kColumns; ++c) {
        const u16 a = static_cast<u16>(r * (kColumns + 1) + c), b = static_cast<u16>(a + 1);
        const u16 d = static_cast<u16>(a + kColumns + 1), e = static_cast<u16>(d + 1);
        indices.insert(indices.end(), {a, d, b, b, d, e});
      }
    textureLinear.resize(kTextureSize * kTextureSize * 4);
    textureTiles.resize(kTextureSize * kTextureSize * 4);
    for (u32 y = 0; y < kTextureSize; ++y)
      for (u32 x = 0; x < kTextureSize; ++x) {
        const u8 rgba[4] = {static_cast<u8>(x * 4), static_cast<u8>(y * 4), static_cast<u8>(((x / 8) ^ (y / 8)) & 1 ? 255 : 64), 255};
        std::memcpy(&textureLinear[(y * kTextureSize + x) * 4], rgba, 4);
        u8* tile = &textureTiles[((y / 4) * (kTextureSize / 4) + x / 4) * 64];
        const u32 n = (y % 4) * 4 + x % 4;
        tile[2 * n] = rgba[3], tile[2 * n + 1] = rgba[0], tile[32 + 2 * n] = rgba[1], tile[32 + 2 * n + 1] = rgba[2];
      }
    // 60 degrees vertically, 4:3, near 1, far 10; the GPU's depth range is -w..0.
    const f32 n = 1.0f, f = 10.0f, cot = 1.0f / std::tan(0.5236f);
    projection[0][0] = cot / (4.0f / 3.0f);
    projection[1][1] = cot;
    projection[2][2] = -n / (f - n);
    projection[2][3] = -f * n / (f - n);
    projection[3][2] = -1.0f;
  }
};

const Scene& scene() {
  static const Scene s;
  return s;
}

void BM_Frame_GX(benchmark::State& state) {
  const Scene& s = scene();
  u8* fifo = static_cast<u8*>(std::aligned_alloc(32, kFifoSize));
  u8* texture = static_cast<u8*>(std::aligned_alloc(32, s.textureTiles.size()));
  u8* xfb = static_cast<u8*>(std::aligned_alloc(32, 640 * 480 * 2));
  std::memcpy(texture, s.textureTiles.data(), s.textureTiles.size());
  GXHostReset();
  VIHostSetPacing(FALSE);
  GXInit(fifo, kFifoSize);
  GXSetViewport(0, 0, 640, 480, 0, 1);
  GXSetScissor(0, 0, 640, 480);
  GXSetProjection(s.projection, GX_PERSPECTIVE);
  const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXLoadNrmMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetArray(GX_VA_POS, s.positions.data(), 12, kVertices);
  GXSetArray(GX_VA_NRM, s.normals.data(), 12, kVertices);
  GXSetArray(GX_VA_TEX0, s.texCoords.data(), 8, kVertices);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 40, 255});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  GXLightObj light{};
  GXInitLightPos(&light, 2.0f, 3.0f, 4.0f);
  GXInitLightColor(&light, GXColor{230, 230, 230, 255});
  GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
  GXLoadLightObjImm(&light, GX_LIGHT0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXTexObj obj;
  GXInitTexObj(&obj, texture, kTextureSize, kTextureSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetCullMode(GX_CULL_NONE);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  for (auto _ : state) {
    // One draw per row of quads.
    for (u32 r = 0; r < kRows; ++r) {
      GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(kColumns * 6));
      for (u32 i = 0; i < kColumns * 6; ++i) {
        const u16 index = s.indices[r * kColumns * 6 + i];
        GXPosition1x16(index);
        GXNormal1x16(index);
        GXTexCoord1x16(index);
      }
      GXEnd();
    }
    GXCopyDisp(xfb, GX_TRUE);
    GXDrawDone();
  }
  if (GXHostGetErrorCount() != 0) state.SkipWithError(GXHostGetLastError());
  u32 width = 0, lines = 0;
  const u32* shown = GXHostGetDisplayCopy(xfb, &width, &lines);
  if (!shown || (shown[240 * width + 320] & 0xFFFFFF00u) == 0) state.SkipWithError("the frame stayed black");
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  GXHostReset();
  std::free(fifo);
  std::free(texture);
  std::free(xfb);
}

// ---- llvmpipe ----------------------------------------------------------------------------
// llvmpipe's rasteriser threads: the process's threads it names after itself.
u32 threadCount() {
  u32 n = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", error); !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    std::ifstream comm(it->path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("llvmpipe", 0) == 0) ++n;
  }
  return n;
}

class Llvmpipe {
 public:
  // threads: LP_NUM_THREADS, or 0 for llvmpipe's own default. llvmpipe reads it when its screen
  // is made (eglInitialize), and each display is terminated before the next one starts.
  explicit Llvmpipe(u32 threads) { open(threads); }
  void open(u32 threads) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    if (threads) setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
    m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) return fail("no EGL display");
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("no desktop OpenGL");
    m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (m_context == EGL_NO_CONTEXT) return fail("no OpenGL context");
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) return fail("the context cannot be made current");
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !std::strstr(renderer, "llvmpipe")) return fail("the renderer is not llvmpipe");
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(2, m_buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 640, 480);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 640, 480);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_buffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return fail("no offscreen frame buffer");
    m_threads = threadCount();
  }
  ~Llvmpipe() {
    if (m_display == EGL_NO_DISPLAY) return;
    if (m_context != EGL_NO_CONTEXT) {
      if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(2, m_buffers);
      }
      eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(m_display, m_context);
    }
    // The next display starts llvmpipe afresh with its own thread count.
    eglTerminate(m_display);
  }
  const char* problem() const { return m_problem; }
  u32 threads() const { return m_threads; }

 private:
  void fail(const char* why) { m_problem = why; }
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  GLuint m_fbo = 0;
  GLuint m_buffers[2] = {};
  const char* m_problem = nullptr;
  u32 m_threads = 0;
};

void llvmpipeFrames(benchmark::State& state, u32 threads) {
  const Scene& s = scene();
  Llvmpipe gl(threads);
  if (gl.problem()) {
    state.SkipWithError(gl.problem());
    for (auto _ : state) {
    }
    return;
  }
  glViewport(0, 0, 640, 480);
  glMatrixMode(GL_PROJECTION);
  // The same frustum in OpenGL's depth range.
  const f32 n = 1.0f, f = 10.0f;
  GLfloat p[16] = {};
  p[0] = s.projection[0][0], p[5] = s.projection[1][1];
  p[10] = -(f + n) / (f - n), p[11] = -1.0f, p[14] = -2.0f * f * n / (f - n);
  glLoadMatrixf(p);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat position[4] = {2.0f, 3.0f, 4.0f, 1.0f}, diffuse[4] = {0.9f, 0.9f, 0.9f, 1.0f}, ambient[4] = {0.16f, 0.16f, 0.16f, 1.0f};
  const GLfloat none[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.textureLinear.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, s.positions.data());
  glNormalPointer(GL_FLOAT, 0, s.normals.data());
  glTexCoordPointer(2, GL_FLOAT, 0, s.texCoords.data());
  glClearColor(0, 0, 0, 1);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_SHORT, s.indices.data());
    glFinish();
  }
  glDeleteTextures(1, &texture);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = static_cast<double>(gl.threads());
}

void BM_Frame_OneThread_Llvmpipe(benchmark::State& state) { llvmpipeFrames(state, 1); }
void BM_Frame_AllThreads_Llvmpipe(benchmark::State& state) { llvmpipeFrames(state, 0); }
// The GX frame again under each peer's name, so that each pair prints its ratio.
void BM_Frame_OneThread_GX(benchmark::State& state) {
  GXHostSetThreads(1);
  BM_Frame_GX(state);
  GXHostSetThreads(0);
}
// The default count: the machine's cores.
void BM_Frame_AllThreads_GX(benchmark::State& state) { BM_Frame_GX(state); }

BENCHMARK(BM_Frame_OneThread_GX)->Unit(benchmark::kMillisecond)->UseRealTime();
// llvmpipe's threads do the drawing: its frames are timed by the clock, not by this thread's CPU.
BENCHMARK(BM_Frame_OneThread_Llvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_AllThreads_GX)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_AllThreads_Llvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "GX", "Llvmpipe"); }
