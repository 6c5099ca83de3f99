#include "engine/framework/DDFSystem/kDDFParser.h"

#include <cstring>

#include "engine/framework/DDFSystem/kDDFTokens.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/DDFSystem/kiDDFOwner.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"

namespace {

// Lexers with the DDF tokens registered, kept for reuse: compiling the 32 patterns for
// every file read would cost more than reading the file. One pool per thread, as patterns
// must not be matched by two threads at once; each file being read holds its own lexer.
class tDDFLexerPool {
 public:
  ~tDDFLexerPool() {
    for (s32 i = 0; i < m_free.getCount(); ++i) delete m_free[i];
  }
  kLexer* acquire() {
    if (m_free.getCount() > 0) {
      kLexer* lexer = m_free[m_free.getCount() - 1];
      m_free.removeAt(m_free.getCount() - 1);
      return lexer;
    }
    kLexer* lexer = new kLexer;
    kDDFParser::registerTokens(*lexer);
    return lexer;
  }
  void release(kLexer* lexer) {
    lexer->loadString(kString());
    if (m_free.add(lexer) == nullptr) delete lexer;
  }

 private:
  ktArray<kLexer*> m_free;
};

// The last match as a token, through a buffer on the stack when it fits (no string on the
// heap for every name).
kToken lastMatchToken(const kLexer& lexer) {
  char buffer[128];
  if (lexer.copyLastMatch(buffer, sizeof(buffer))) return kToken(static_cast<const char*>(buffer));
  return kToken(lexer.getLastMatch());
}

tDDFLexerPool& ddfLexerPool() {
  static thread_local tDDFLexerPool pool;
  return pool;
}

}  // namespace

const kToken kDDFParser::META_DATA_SELF(kStaticString("self"));
const kToken kDDFParser::META_DATA_PARENT(kStaticString("parent"));

void kDDFParser::setErrorMessage(const kString& a, const kString& b, const kString& c, const kString& d) {
  kString message(a);
  message += b;
  message += c;
  message += d;
  m_errorMessage = message;
}

void kDDFParser::registerTokens(kLexer& lexer) {
  for (s32 id = 0; id < eDDFTokCount; ++id) lexer.registerToken(id, kString(kDDFTokens[id].pattern), kDDFTokens[id].scanner, kDDFTokens[id].starts);
}

void kDDFParser::skipComments(kLexer& lexer) {
  while (lexer.checkToken(eDDFTokComment)) {
  }
}

kDDFParser::keParseResult kDDFParser::parse(const kString& fileName, kDDFRecord::tItemsMap& items,
                                            kDDFMetaDataMap* metaData, kiDDFOwner& owner) {
  tUnspecifiedList unspecified;
  tContext context{&items, metaData, &unspecified, &owner, &kMemorySystem::whatHeap(&items), {}};
  s32 result = parseFile(fileName, context);
  if (result == kDDFRecord::eParseOk && unspecified.getCount() > 0) {
    setErrorMessage(kString(unspecified[0].key()), " was left unspecified after parsing ", fileName, "");
    for (s32 i = 0; i < unspecified.getCount(); ++i) {
      const tUnspecifiedList::tPair& entry = unspecified[i];
      const u32 scope = kDDFRecord::eScopeDerivable | kDDFRecord::eScopeUnspecified |
                        (entry.data().isStatic ? kDDFRecord::eScopeStatic : kDDFRecord::eScopeInstance);
      items.insert(entry.key(),
                   kDDFRecord::tDDFRecordItem{scope, getDefaultVariantForType(entry.data().type, *context.heap)});
    }
    result = kDDFRecord::eParseUnspecified;
  }
  return static_cast<keParseResult>(result);
}

s32 kDDFParser::parseFile(const kString& name, tContext& context) {
  kTokenPath path;
  if (!context.owner->getDDFPath(name, path)) {
    setErrorMessage("Unable to find DDF file matching the name: ", name, ". Record will be ignored.", "");
    return kDDFRecord::eParseFileNotFound;
  }
  kiTextPak* pak = context.owner->getDDFTextPak();
  kString text;
  if (pak == nullptr || !pak->getFile(path, text)) {
    setErrorMessage("Unable to find DDF file matching the name: ", path.asString('\\'), "", "");
    return kDDFRecord::eParseFileNotFound;
  }
  // A file that is already being read is its own ancestor: reading it again would never end.
  for (s32 i = 0; i < context.open.getCount(); ++i) {
    if (context.open[i] == path) {
      setErrorMessage("DDF file ", name, " inherits from itself", ". Record will be ignored.");
      return kDDFRecord::eParseInheritFailed;
    }
  }
  if (context.open.getCount() >= MAX_INHERITANCE_DEPTH) {
    setErrorMessage("DDF file ", name, kString::format(" inherits through more than %d files", MAX_INHERITANCE_DEPTH),
                    ". Record will be ignored.");
    return kDDFRecord::eParseInheritFailed;
  }
  if (context.open.add(path) == nullptr) {
    setErrorMessage("Out of memory reading DDF file ", name, "", "");
    return kDDFRecord::eParseFileNotFound;
  }

  s32 result = kDDFRecord::eParseOk;
  {
    kLexer* lexerOwned = ddfLexerPool().acquire();
    kLexer& lexer = *lexerOwned;
    lexer.loadString(text);
    text.empty();
    skipComments(lexer);

    result = parseInheritance(lexer, context);
    if (result == kDDFRecord::eParseDone || result == kDDFRecord::eParseAbsent) {
      result = kDDFRecord::eParseOk;
      while (!lexer.isFinished()) {
        const s32 self = parseSelfMetaData(lexer, context);
        if (self == kDDFRecord::eParseDone) {
          skipComments(lexer);
          continue;
        }
        if (self != kDDFRecord::eParseAbsent) {
          result = self;
          break;
        }
        const bool isOverride = lexer.checkToken(eDDFTokOverride);
        const s32 item = parseItem(lexer, context, isOverride);
        if (item != kDDFRecord::eParseDone) {
          m_errorMessage += " - In \"";
          m_errorMessage += name;
          m_errorMessage += kString::format("\" Line #%d", static_cast<int>(lexer.getCurrentLineNumber()));
          result = item;
          break;
        }
        skipComments(lexer);
      }
    }
    ddfLexerPool().release(lexerOwned);
  }
  context.open.removeAt(context.open.getCount() - 1);
  return result;
}

s32 kDDFParser::parseInheritance(kLexer& lexer, tContext& context) {
  if (!lexer.checkToken(eDDFTokInherits)) return kDDFRecord::eParseAbsent;
  for (;;) {
    if (!lexer.checkToken(eDDFTokIdentifier)) return kDDFRecord::eParseInheritFailed;
    const kString parent = lexer.getLastMatch();
    if (context.metaData != nullptr) {
      kDDFItemMetaData& self = context.metaData->get(META_DATA_SELF);
      if (!self.exists(META_DATA_PARENT)) self.insert(META_DATA_PARENT, kDDFVariant(kToken(parent), *context.heap));
    }
    if (parseFile(parent, context) != kDDFRecord::eParseOk) return kDDFRecord::eParseInheritFailed;
    if (lexer.checkToken(eDDFTokComma)) continue;
    if (lexer.checkToken(eDDFTokSemicolon)) {
      skipComments(lexer);
      return kDDFRecord::eParseDone;
    }
    return kDDFRecord::eParseNoSemicolon;
  }
}

s32 kDDFParser::parseSelfMetaData(kLexer& lexer, tContext& context) {
  if (!lexer.checkToken(eDDFTokSelf)) return kDDFRecord::eParseAbsent;
  const s32 result = parseItemMetaData(lexer, context, META_DATA_SELF);
  if (result != kDDFRecord::eParseDone && result != kDDFRecord::eParseAbsent) return result;
  if (!lexer.checkToken(eDDFTokSemicolon)) {
    setErrorMessage("Missing semicolon after setting item: ", "self", "", "");
    return kDDFRecord::eParseNoSemicolon;
  }
  skipComments(lexer);
  return result;
}

bool kDDFParser::parseType(kLexer& lexer, s32& type) {
  for (s32 id = eDDFTokFirstType; id <= eDDFTokLastType; ++id) {
    if (lexer.checkToken(id)) {
      type = id - eDDFTokFirstType;
      if (lexer.checkToken(eDDFTokArraySuffix)) type += 8;
      return true;
    }
  }
  return false;
}

s32 kDDFParser::parseItem(kLexer& lexer, tContext& context, bool isOverride) {
  bool isOpen = false;
  if (lexer.checkToken(eDDFTokUnspecified)) {
    if (isOverride) {
      setErrorMessage("Attempted to override an item with an 'unspecified' item", "", "", "");
      return kDDFRecord::eParseRuleBroken;
    }
    isOpen = true;
  }
  const bool isStatic = lexer.checkToken(eDDFTokStatic);
  const bool isDerivable = lexer.checkToken(eDDFTokDerivable);

  s32 type = 0;
  if (!parseType(lexer, type)) {
    kString word;
    if (lexer.checkToken(eDDFTokAnyWord)) word = lexer.getLastMatch();
    setErrorMessage("Item type '", word, "' invalid or not specified", "");
    return kDDFRecord::eParseBadType;
  }
  if (!lexer.checkToken(eDDFTokIdentifier)) {
    setErrorMessage("Invalid identifier specified", "", "", "");
    return kDDFRecord::eParseBadIdentifier;
  }
  const kToken name = lastMatchToken(lexer);
  // The name as text only for a message.
  auto nameText = [&name] { return kString(name); };

  kDDFVariant value;
  if (!isOpen) {
    if (lexer.checkToken(eDDFTokAdd)) {
      if (!isOverride) {
        setErrorMessage("Attempted to add to array '", nameText(), "' with out specifying 'override'", "");
        return kDDFRecord::eParseRuleBroken;
      }
      return parseAddToArray(lexer, context, name, type);
    }
    if (!lexer.checkToken(eDDFTokAssign)) {
      setErrorMessage("Expected '=' while adding: ", nameText(), "", "");
      return kDDFRecord::eParseNoAssignment;
    }
    const s32 result = parseValue(lexer, type, value, *context.heap);
    if (result != kDDFRecord::eParseDone) {
      setErrorMessage("Invalid value specified for: ", nameText(), "", "");
      return result;
    }
  }

  const s32 meta = parseItemMetaData(lexer, context, name);
  if (meta != kDDFRecord::eParseDone && meta != kDDFRecord::eParseAbsent) return meta;
  if (!lexer.checkToken(eDDFTokSemicolon)) {
    setErrorMessage("Missing semicolon after setting item: ", nameText(), "", "");
    return kDDFRecord::eParseNoSemicolon;
  }

  kDDFRecord::tItemsMap& items = *context.items;
  tUnspecifiedList& unspecified = *context.unspecified;
  if (isOpen) {
    if (items.exists(name) || unspecified.exists(name)) {
      setErrorMessage("Attempted to override '", nameText(), "' with an unspecified variable", "");
      return kDDFRecord::eParseRuleBroken;
    }
    if (unspecified.insert(name, tUnspecifiedItem{isStatic ? 1u : 0u, static_cast<eItemType>(type)}) == nullptr) {
      setErrorMessage("Out of memory adding: ", nameText(), "", "");
      return kDDFRecord::eParseRuleBroken;
    }
    return kDDFRecord::eParseDone;
  }

  if (tUnspecifiedList::tPair* open = unspecified.find(name); open != unspecified.end()) {
    if (!isOverride) {
      setErrorMessage("Attempted to override '", nameText(), "' without specifying 'override'", "");
      return kDDFRecord::eParseRuleBroken;
    }
    if ((open->data().isStatic != 0) != isStatic || open->data().type != type) {
      setErrorMessage("Attempted to override '", nameText(), "' with incorrect scope or type", "");
      return kDDFRecord::eParseRuleBroken;
    }
    unspecified.remove(open);
  } else if (kDDFRecord::tItemsMap::tPair* existing = items.find(name); existing != items.end()) {
    if (!isOverride) {
      setErrorMessage("Attempted to override '", nameText(), "' without specifying 'override'", "");
      return kDDFRecord::eParseRuleBroken;
    }
    const bool existingStatic = !existing->data().Scope.testFlag(kDDFRecord::eScopeInstance);
    if (existingStatic != isStatic || !value.typesMatch(existing->data().Variant)) {
      setErrorMessage("Attempted to override '", nameText(), "' with incorrect scope or type", "");
      return kDDFRecord::eParseRuleBroken;
    }
  } else if (isOverride) {
    setErrorMessage("Attempted to override non-existent item '", nameText(), "'", "");
    return kDDFRecord::eParseRuleBroken;
  }

  const u32 scope = (isStatic ? kDDFRecord::eScopeStatic : kDDFRecord::eScopeInstance) |
                    (isDerivable ? kDDFRecord::eScopeDerivable : 0u);
  if (items.replace(name, kDDFRecord::tDDFRecordItem{scope, value}) == nullptr) {
    setErrorMessage("Out of memory adding: ", nameText(), "", "");
    return kDDFRecord::eParseRuleBroken;
  }
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseItemMetaData(kLexer& lexer, tContext& context, const kToken& key) {
  skipComments(lexer);
  s32 result = lexer.checkToken(eDDFTokOpenBrace) ? kDDFRecord::eParseDone : kDDFRecord::eParseAbsent;
  skipComments(lexer);
  while (result == kDDFRecord::eParseDone && !lexer.checkToken(eDDFTokCloseBrace)) {
    s32 type = 0;
    if (!parseType(lexer, type)) {
      kString word;
      if (lexer.checkToken(eDDFTokAnyWord)) word = lexer.getLastMatch();
      setErrorMessage("Meta data type '", word, "' invalid or not specified", "");
      return kDDFRecord::eParseBadType;
    }
    if (!lexer.checkToken(eDDFTokIdentifier)) {
      setErrorMessage("Invalid meta data identifier specified", "", "", "");
      return kDDFRecord::eParseBadIdentifier;
    }
    const kToken entry = lastMatchToken(lexer);
    kDDFVariant value;
    if (!lexer.checkToken(eDDFTokAssign)) {
      setErrorMessage("Expected '=' while adding: ", kString(entry), "", "");
      return kDDFRecord::eParseNoAssignment;
    }
    const s32 valueResult = parseValue(lexer, type, value, *context.heap);
    if (valueResult != kDDFRecord::eParseDone) {
      setErrorMessage("Invalid value specified for meta data: ", kString(entry), "", "");
      return valueResult;
    }
    if (!lexer.checkToken(eDDFTokSemicolon)) {
      setErrorMessage("Expected semicolon in meta data for: ", kString(key), "", "");
      return kDDFRecord::eParseNoSemicolon;
    }
    skipComments(lexer);
    if (context.metaData != nullptr) {
      kDDFItemMetaData& entries = context.metaData->get(key);
      auto it = entries.insert(entry, value);
      if (it != entries.end()) it->data() = value;
    }
  }
  return result;
}

// ---- values

s32 kDDFParser::parseScalar(kLexer& lexer, bool& value) {
  if (!lexer.checkToken(eDDFTokBool)) return kDDFRecord::eParseBadBool;
  char match[8];
  value = lexer.copyLastMatch(match, sizeof(match)) && (std::strcmp(match, "1") == 0 || std::strcmp(match, "true") == 0);
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, s32& value) {
  if (!lexer.checkToken(eDDFTokInt)) return kDDFRecord::eParseBadInt;
  char digits[64];
  value = lexer.copyLastMatch(digits, sizeof(digits)) ? kTextNumber::toLong(digits)
                                                      : kTextNumber::toLong(lexer.getLastMatch().str());
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, float& value) {
  if (!lexer.checkToken(eDDFTokFloat)) return kDDFRecord::eParseBadFloat;
  char digits[64];
  value = lexer.copyLastMatch(digits, sizeof(digits)) ? kTextNumber::toFloat(digits)
                                                      : kTextNumber::toFloat(lexer.getLastMatch().str());
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, kToken& value) {
  if (!lexer.checkToken(eDDFTokEmptyString) && !lexer.checkToken(eDDFTokString)) return kDDFRecord::eParseBadString;
  char buffer[256];
  const s32 matchLength = lexer.getLastMatchLength();
  if (lexer.copyLastMatch(buffer, sizeof(buffer)) && std::memchr(buffer, '\0', static_cast<size_t>(matchLength)) == nullptr) {
    // Each backslash-quote becomes a quote, left to right, then the quotes go: on the stack
    // for the usual short string.
    s32 length = 0;
    for (const char* c = buffer; *c != '\0'; ++c) {
      if (c[0] == '\\' && c[1] == '"') ++c;
      buffer[length++] = *c;
    }
    buffer[length > 0 ? length - 1 : 0] = '\0';
    value = length >= 2 ? kToken(static_cast<const char*>(buffer + 1)) : kToken();
    return kDDFRecord::eParseDone;
  }
  kString text = lexer.getLastMatch();
  text.replace("\\\"", "\"");
  // Drop the quotes.
  value = text.length() >= 2 ? kToken(text.substr(1, text.length() - 2)) : kToken();
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, kVectorF3& value) {
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  if (!lexer.checkToken(eDDFTokOpenParen)) return kDDFRecord::eParseBadVector;
  for (s32 i = 0; i < 3; ++i) {
    if (i > 0 && !lexer.checkToken(eDDFTokComma)) return kDDFRecord::eParseBadVector;
    if (parseScalar(lexer, xyz[i]) != kDDFRecord::eParseDone) return kDDFRecord::eParseBadVector;
  }
  if (!lexer.checkToken(eDDFTokCloseParen)) return kDDFRecord::eParseBadVector;
  value = kVectorF3(xyz[0], xyz[1], xyz[2]);
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, kInstance*& value) {
  if (!lexer.checkToken(eDDFTokNull)) return kDDFRecord::eParseAbsent;
  value = nullptr;
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, kElement*& value) {
  if (!lexer.checkToken(eDDFTokNull)) return kDDFRecord::eParseAbsent;
  value = nullptr;
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseScalar(kLexer& lexer, kChildElement& value) {
  if (!lexer.checkToken(eDDFTokNull)) return kDDFRecord::eParseAbsent;
  value = kChildElement();
  return kDDFRecord::eParseDone;
}

template <class T>
s32 kDDFParser::parseArray(kLexer& lexer, kDDFVariant& value, kABCHeap& heap) {
  if (!lexer.checkToken(eDDFTokOpenBrace)) return kDDFRecord::eParseNoBrace;
  ktArray<T> items;
  if (!lexer.checkToken(eDDFTokCloseBrace)) {
    for (;;) {
      T item{};
      const s32 result = parseScalar(lexer, item);
      if (result != kDDFRecord::eParseDone) return result;
      if (items.add(item) == nullptr) return kDDFRecord::eParseNoBrace;
      if (lexer.checkToken(eDDFTokCloseBrace)) break;
      if (!lexer.checkToken(eDDFTokComma)) return kDDFRecord::eParseNoBrace;
    }
  }
  value = kDDFVariant(items, heap);
  return kDDFRecord::eParseDone;
}

namespace {
template <class T>
s32 kDDFParseScalarValue(s32 result, const T& item, kDDFVariant& value, kABCHeap& heap) {
  if (result == kDDFRecord::eParseDone) value = kDDFVariant(item, heap);
  return result;
}
}  // namespace

s32 kDDFParser::parseValue(kLexer& lexer, s32 type, kDDFVariant& value, kABCHeap& heap) {
  switch (type) {
    case eTypeBool: {
      bool v = false;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeInt: {
      s32 v = 0;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeFloat: {
      float v = 0.0f;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeString: {
      kToken v;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeVector: {
      kVectorF3 v;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeInstance: {
      kInstance* v = nullptr;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeElement: {
      kElement* v = nullptr;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeChildElement: {
      kChildElement v;
      return kDDFParseScalarValue(parseScalar(lexer, v), v, value, heap);
    }
    case eTypeBoolArray:
      return parseArray<bool>(lexer, value, heap);
    case eTypeIntArray:
      return parseArray<s32>(lexer, value, heap);
    case eTypeFloatArray:
      return parseArray<float>(lexer, value, heap);
    case eTypeStringArray:
      return parseArray<kToken>(lexer, value, heap);
    case eTypeVectorArray:
      return parseArray<kVectorF3>(lexer, value, heap);
    case eTypeInstanceArray:
      return parseArray<kInstance*>(lexer, value, heap);
    case eTypeElementArray:
      return parseArray<kElement*>(lexer, value, heap);
    case eTypeChildElementArray:
      return parseArray<kChildElement>(lexer, value, heap);
    default:
      return kDDFRecord::eParseInheritFailed;
  }
}

// ---- additions

template <class T>
s32 kDDFParser::addValuesToArray(kLexer& lexer, const kDDFVariant& stored, kDDFVariant& grown, kABCHeap& heap) {
  ktArray<T> items(stored.get<ktArray<T>>());
  do {
    T item{};
    const s32 result = parseScalar(lexer, item);
    if (result != kDDFRecord::eParseDone) return result;
    if (items.add(item) == nullptr) return kDDFRecord::eParseNoBrace;
  } while (lexer.checkToken(eDDFTokComma));
  grown = kDDFVariant(items, heap);
  return kDDFRecord::eParseDone;
}

s32 kDDFParser::parseAddToArray(kLexer& lexer, tContext& context, const kToken& name, s32 type) {
  const kString nameText(name);
  if (!isArray(type)) {
    setErrorMessage("Attempted to add to '", nameText, "' which is not an array", "");
    return kDDFRecord::eParseNoAssignment;
  }
  kDDFRecord::tItemsMap& items = *context.items;
  kDDFRecord::tItemsMap::tPair* existing = items.find(name);
  if (existing == items.end()) {
    setErrorMessage("Attempted to add to a non-existent array ", nameText, "", "");
    return kDDFRecord::eParseRuleBroken;
  }
  kDDFRecord::tDDFRecordItem item = existing->data();
  const bool braced = lexer.checkToken(eDDFTokOpenBrace);
  const s32 baseType = getArrayBaseType(type);
  if (!checkArrayType(item.Variant, baseType)) {
    setErrorMessage("Attempted to add to array '", nameText, "' with incorrect type.", "");
    return kDDFRecord::eParseRuleBroken;
  }
  kDDFVariant grown;
  s32 result = kDDFRecord::eParseInheritFailed;
  switch (baseType) {
    case eTypeBool:
      result = addValuesToArray<bool>(lexer, item.Variant, grown, *context.heap);
      break;
    case eTypeInt:
      result = addValuesToArray<s32>(lexer, item.Variant, grown, *context.heap);
      break;
    case eTypeFloat:
      result = addValuesToArray<float>(lexer, item.Variant, grown, *context.heap);
      break;
    case eTypeString:
      result = addValuesToArray<kToken>(lexer, item.Variant, grown, *context.heap);
      break;
    case eTypeVector:
      result = addValuesToArray<kVectorF3>(lexer, item.Variant, grown, *context.heap);
      break;
    default:
      break;
  }
  if (result != kDDFRecord::eParseDone) {
    setErrorMessage("Invalid value specified for ", nameText, "", "");
    return result;
  }
  item.Variant = grown;
  existing->data() = item;
  if (braced && !lexer.checkToken(eDDFTokCloseBrace)) {
    setErrorMessage("Missing closing brace after setting ", nameText, "", "");
    return kDDFRecord::eParseNoBrace;
  }
  if (!lexer.checkToken(eDDFTokSemicolon)) {
    setErrorMessage("Missing semicolon after setting ", nameText, "", "");
    return kDDFRecord::eParseNoSemicolon;
  }
  return kDDFRecord::eParseDone;
}

bool kDDFParser::checkArrayType(const kDDFVariant& value, s32 baseType) {
  switch (baseType) {
    case eTypeBool:
      return value.isType<ktArray<bool>>();
    case eTypeInt:
      return value.isType<ktArray<s32>>();
    case eTypeFloat:
      return value.isType<ktArray<float>>();
    case eTypeString:
      return value.isType<ktArray<kToken>>();
    case eTypeVector:
      return value.isType<ktArray<kVectorF3>>();
    case eTypeInstance:
      return value.isType<ktArray<kInstance*>>();
    case eTypeElement:
      return value.isType<ktArray<kElement*>>();
    case eTypeChildElement:
      return value.isType<ktArray<kChildElement>>();
    default:
      return false;
  }
}

kDDFVariant kDDFParser::getDefaultVariantForType(s32 type, kABCHeap& heap) {
  switch (type) {
    case eTypeBool:
      return kDDFVariant(false, heap);
    case eTypeInt:
      return kDDFVariant(static_cast<s32>(0), heap);
    case eTypeFloat:
      return kDDFVariant(0.0f, heap);
    case eTypeString:
      return kDDFVariant(kToken(), heap);
    case eTypeVector:
      return kDDFVariant(kVectorF3(0.0f, 0.0f, 0.0f), heap);
    case eTypeInstance:
      return kDDFVariant(static_cast<kInstance*>(nullptr), heap);
    case eTypeElement:
      return kDDFVariant(static_cast<kElement*>(nullptr), heap);
    case eTypeChildElement:
      return kDDFVariant(kChildElement(), heap);
    case eTypeBoolArray:
      return kDDFVariant(ktArray<bool>(), heap);
    case eTypeIntArray:
      return kDDFVariant(ktArray<s32>(), heap);
    case eTypeFloatArray:
      return kDDFVariant(ktArray<float>(), heap);
    case eTypeStringArray:
      return kDDFVariant(ktArray<kToken>(), heap);
    case eTypeVectorArray:
      return kDDFVariant(ktArray<kVectorF3>(), heap);
    case eTypeInstanceArray:
      return kDDFVariant(ktArray<kInstance*>(), heap);
    case eTypeElementArray:
      return kDDFVariant(ktArray<kElement*>(), heap);
    case eTypeChildElementArray:
      return kDDFVariant(ktArray<kChildElement>(), heap);
    default:
      return kDDFVariant();
  }
}
