#include "tools/src/devtools/TextPakWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

namespace qvtools {

bool buildTextPak(const std::vector<TextPakFile>& files, bool swap, std::vector<char>& out, std::string& error) {
  ktArray<kString> names;
  ktArray<kToken> keys;
  ktArray<kString> texts;
  std::set<std::string> seen;
  for (const TextPakFile& file : files) {
    const kString name = kTokenPath(kString(file.path.c_str())).asString('\\');
    if (name.isEmpty()) {
      error = "unusable path: " + file.path;
      return false;
    }
    if (!seen.insert(name.str()).second) {
      error = "repeated path: " + file.path;
      return false;
    }
    names.add(name);
    keys.add(kToken(name));
    kString text;
    text.set(file.text.data(), static_cast<s32>(file.text.size()));
    texts.add(text);
  }
  ktArray<char> bytes;
  kScribe scribe(kTokenPath(), kScribe::eScribeBinaryWrite, swap);
  scribe.setBuffer(bytes);
  scribe.transcribe("FileList", names);
  scribe.section("TextPakFiles", &texts, [&] {
    s32 count = keys.getCount();
    scribe.transcribeCount("Count", count);
    for (s32 i = 0; i < count; ++i) {
      scribe.transcribe("Key", keys[i]);
      scribe.transcribe("Data", texts[i]);
    }
  });
  scribe.close();
  if (scribe.failed()) {
    error = scribe.getErrorMessages()[0].str();
    return false;
  }
  out.assign(bytes.getRaw(), bytes.getRaw() + bytes.getCount());
  return true;
}

bool collectTextFolder(const std::filesystem::path& root, std::vector<TextPakFile>& files, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    error = "not a folder: " + root.string();
    return false;
  }
  std::vector<std::filesystem::path> found;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (it->is_regular_file()) found.push_back(it->path());
  }
  if (ec) {
    error = "cannot read " + root.string() + ": " + ec.message();
    return false;
  }
  std::sort(found.begin(), found.end());
  for (const std::filesystem::path& p : found) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      error = "cannot read " + p.string();
      return false;
    }
    files.push_back({std::filesystem::relative(p, root).generic_string(),
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  return true;
}

}  // namespace qvtools
