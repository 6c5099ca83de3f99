#pragma once
// A world with the visual system's component over a disc of small model and texture files,
// with the recording renderer installed.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kVisualElement.h"
#include "engine/core/VisualSystem/kVisualInstance.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/WorldSystem/OneWorld.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScribeInMemory.h"

namespace visualtest {

using namespace qvtest;
using rendertest::RecordingRenderer;

// Loads through `content` and closes; the first message when the load failed, else "" (older
// revisions leave a warning behind without failing).
template <class F>
std::string loadError(kScribe::keScribeMode mode, const std::string& bytes, F&& content) {
  kScribe scribe(static_cast<s32>(bytes.size()), bytes.data(), mode);
  content(scribe);
  scribe.close();
  return scribe.failed() && scribe.getErrorMessages().getCount() > 0 ? scribe.getErrorMessages()[0].str() : "";
}

// A record written by `write` into a text archive, then read back by `read`: the first
// message when the read failed, else "".
inline std::string rewrite(std::function<void(kScribe&)> write, std::function<void(kScribe&)> read) {
  struct tCall {
    std::function<void(kScribe&)>& content;
    void scribecall_transcribe(kScribe& scribe) { content(scribe); }
  };
  tCall out{write};
  const std::string bytes = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("R", out); });
  tCall in{read};
  return loadError(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("R", in); });
}

class VisualWorld : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    renderer_ = new RecordingRenderer;
    renderer_->install();
    worldtest::registerPlainWorldClasses();
    start(discFiles());
    kVisualSystem::set(&system_);
    world_ = worldtest::makeOneWorld(system_);
    ASSERT_NE(world_, nullptr);
    component_ = static_cast<kVisualComponent*>(world_->getComponentOf(system_));
    ASSERT_NE(component_, nullptr);
  }
  void TearDown() override {
    worldtest::releaseOneWorld(system_);
    kVisualSystem::set(nullptr);
    AssetFixture::TearDown();
    kRenderer::destroy();
  }

  // The files the disc serves.
  virtual std::vector<qvtools::PakMember> discFiles() const {
    return {{"a.nif", pattern(32, 1)}, {"b.nif", pattern(32, 2)}, {"c.nif", pattern(32, 3)}, {"t.tex", pattern(16, 4)}};
  }
  // Into the ring, then flushes (and loads) until the activation has settled.
  bool activate(kRenderableInstance& instance, s32 ring = 0) {
    instance.ring(-1, ring);
    for (int f = 0; f < 200 && !instance.isActive(); ++f) {
      world_->flushSceneDatabase();
      appFrame();
    }
    return instance.isActive();
  }
  // At once, without the fade-out a ring change starts.
  void deactivate(kInstance& instance) {
    instance.submitDeactivationTransaction();
    world_->flushSceneDatabase();
  }
  // The renderer object names of an instance's models ("model#3"; "none" for an invalid one).
  static std::string models(const kRenderableInstance& instance) {
    std::string names;
    for (u32 i = 0; i < instance.getModelCount(); ++i) {
      const kModel model = instance.getModel(i);
      names += (names.empty() ? "" : " ") +
               (model.isValid() ? dynamic_cast<rendertest::tRecorded*>(model.getObject())->name() : std::string("none"));
    }
    return names;
  }

  RecordingRenderer* renderer_ = nullptr;
  kVisualSystem system_;
  kWorld* world_ = nullptr;
  kVisualComponent* component_ = nullptr;
};

}  // namespace visualtest
