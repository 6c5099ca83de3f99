#pragma once
// Test helpers: run a transcription into an in-memory archive and back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ScribeSystem/kScribe.h"

namespace scribetest {

// Saves through `content` in the given write mode; returns the archive's bytes.
template <class F>
std::string saveArchive(kScribe::keScribeMode mode, F&& content) {
  ktArray<char> buffer;
  {
    kScribe scribe(kTokenPath(), mode);
    scribe.setBuffer(buffer);
    content(scribe);
    scribe.close();
    EXPECT_FALSE(scribe.failed());
  }
  return std::string(buffer.getRaw() != nullptr ? buffer.getRaw() : "", static_cast<size_t>(buffer.getCount()));
}

// Loads through `content` and closes; returns the first message, "" when the load succeeded.
template <class F>
std::string loadArchive(kScribe::keScribeMode mode, const std::string& bytes, F&& content) {
  kScribe scribe(static_cast<s32>(bytes.size()), bytes.data(), mode);
  content(scribe);
  scribe.close();
  return scribe.getErrorMessages().getCount() > 0 ? scribe.getErrorMessages()[0].str() : "";
}

}  // namespace scribetest
