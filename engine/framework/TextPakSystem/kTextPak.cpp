#include "engine/framework/TextPakSystem/kTextPak.h"

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

kTextPak::kTextPak(const kTokenPath& path, const kString& directory, const kString& name)
    : m_path(path), m_directory(directory), m_name(name), m_loaded(false), m_files(), m_fileList() {}

kTextPak::~kTextPak() = default;

bool kTextPak::getFile(const kTokenPath& path, kString& out) const {
  auto found = m_files.find(path);
  if (found == m_files.end()) return false;
  out = found->data();
  return true;
}

void kTextPak::unload() {
  m_loaded = false;
  m_failed = false;
  m_files.clear();
  m_fileList.clear();
}

void kTextPak::addFile(const kTokenPath& path, const kString& text) {
  auto found = m_files.find(path);
  if (found != m_files.end()) {
    found->data() = text;
    return;
  }
  m_files.insert(path, text);
  m_fileList.add(path);
}

void kTextPak::transcribe(kScribe& scribe) {
  if (scribe.saving()) {
    write(scribe);
  } else {
    read(scribe);
  }
}

void kTextPak::read(kScribe& scribe) {
  ktArray<kString> names;
  scribe.transcribe("FileList", names);
  // The files, in archive order; the map form is read by hand so that a repeated path can
  // be resolved in favour of its last occurrence.
  ktArray<kToken> keys;
  ktArray<kString> texts;
  scribe.section("TextPakFiles", &texts, [&] {
    s32 count = 0;
    if (!scribe.transcribeCount("Count", count)) return;
    if (!keys.reserve(count) || !texts.reserve(count)) {
      scribe.flagFailure(kString::format("Out of memory reading %d files.", count));
      return;
    }
    for (s32 i = 0; i < count && !scribe.failed(); ++i) {
      kToken key;
      kString text;
      scribe.transcribe("Key", key);
      scribe.transcribe("Data", text);
      if (scribe.failed()) break;
      keys.add(key);
      texts.add(text);
    }
  });
  for (const kString& name : names) m_fileList.add(kTokenPath(name));
  for (s32 i = keys.getCount() - 1; i >= 0; --i) {
    const kTokenPath path(keys[i]);
    if (!m_files.exists(path)) m_files.insert(path, texts[i]);
  }
}

void kTextPak::write(kScribe& scribe) {
  ktArray<kString> names;
  for (const kTokenPath& path : m_fileList) names.add(path.asString('\\'));
  ktArray<kToken> keys;
  ktArray<kString> texts;
  for (auto it = m_files.begin(); it != m_files.end(); ++it) {
    const kToken key(it->key().asString('\\'));
    if (keys.find(key) != keys.end()) continue;
    keys.add(key);
    texts.add(it->data());
  }
  scribe.transcribe("FileList", names);
  scribe.section("TextPakFiles", &texts, [&] {
    s32 count = keys.getCount();
    scribe.transcribeCount("Count", count);
    for (s32 i = 0; i < count && !scribe.failed(); ++i) {
      scribe.transcribe("Key", keys[i]);
      scribe.transcribe("Data", texts[i]);
    }
  });
}

bool kTextPak::readArchive(s32 size, const void* data) {
  kScribe scribe(size, data, kScribe::eScribeBinaryRead);
  transcribe(scribe);
  scribe.close();
  m_loaded = true;
  return !scribe.failed();
}

bool kTextPak::writeArchive(ktArray<char>& out, bool swap) {
  kScribe scribe(kTokenPath(), kScribe::eScribeBinaryWrite, swap);
  scribe.setBuffer(out);
  transcribe(scribe);
  scribe.close();
  return !scribe.failed();
}

bool kTextPak::savePakFile(const kTokenPath& path, bool swap) {
  kScribe scribe(path, kScribe::eScribeBinaryWrite, swap);
  transcribe(scribe);
  scribe.close();
  return !scribe.failed();
}
