#pragma once
// Reads one DDF file by name, together with all of its ancestors, into one sorted item map,
// optionally fills the meta-data maps, and returns a result code with an error message.
// Parents are read first, completely and in the order listed, into the same maps as the
// child; the first failure ends the whole parse.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"

class kLexer;
class kiDDFOwner;

class kDDFParser {
 public:
  // The item types as written; an array type is its base type plus 8.
  enum eItemType : s32 {
    eTypeBool = 0,
    eTypeInt = 1,
    eTypeFloat = 2,
    eTypeString = 3,
    eTypeVector = 4,
    eTypeInstance = 5,
    eTypeElement = 6,
    eTypeChildElement = 7,
    eTypeBoolArray = 8,
    eTypeIntArray = 9,
    eTypeFloatArray = 10,
    eTypeStringArray = 11,
    eTypeVectorArray = 12,
    eTypeInstanceArray = 13,
    eTypeElementArray = 14,
    eTypeChildElementArray = 15,
  };

  // What an "unspecified" line fixes until a later line supplies the value.
  struct tUnspecifiedItem {
    u32 isStatic;
    eItemType type;
  };
  typedef ktArrayMap<kToken, tUnspecifiedItem> tUnspecifiedList;
  typedef kDDFRecord::keParseResult keParseResult;

  // Files inheriting through more levels than this fail: only a cycle or a broken data set
  // goes that deep, and each level holds a lexer on the stack.
  static constexpr s32 MAX_INHERITANCE_DEPTH = 256;

  // The meta-data key of the file itself, and its entry naming the first parent.
  static const kToken META_DATA_SELF;
  static const kToken META_DATA_PARENT;

  kDDFParser() = default;
  ~kDDFParser() = default;

  keParseResult parse(const kString& fileName, kDDFRecord::tItemsMap& items, kDDFMetaDataMap* metaData,
                      kiDDFOwner& owner);
  const kString& getErrorMessage() const { return m_errorMessage; }

  static bool isArray(s32 type) { return type >= eTypeBoolArray && type <= eTypeChildElementArray; }
  static s32 getArrayBaseType(s32 type) { return isArray(type) ? type - 8 : type; }
  // The default value of a type; empty outside 0 to 15.
  static kDDFVariant getDefaultVariantForType(s32 type, kABCHeap& heap);
  // Registers the 32 tokens of the DDF language.
  static void registerTokens(kLexer& lexer);
  // Whether a stored value is an array of the given base type.
  static bool checkArrayType(const kDDFVariant& value, s32 baseType);

 private:
  // The state shared by every file of one parse.
  struct tContext {
    kDDFRecord::tItemsMap* items;
    kDDFMetaDataMap* metaData;
    tUnspecifiedList* unspecified;
    kiDDFOwner* owner;
    kABCHeap* heap;
    // Paths of the files being read, outermost first: a file met again is a cycle.
    ktArray<kTokenPath> open;
  };

  s32 parseFile(const kString& name, tContext& context);
  s32 parseInheritance(kLexer& lexer, tContext& context);
  s32 parseSelfMetaData(kLexer& lexer, tContext& context);
  s32 parseItem(kLexer& lexer, tContext& context, bool isOverride);
  s32 parseItemMetaData(kLexer& lexer, tContext& context, const kToken& key);
  static bool parseType(kLexer& lexer, s32& type);
  s32 parseAddToArray(kLexer& lexer, tContext& context, const kToken& name, s32 type);
  template <class T>
  static s32 addValuesToArray(kLexer& lexer, const kDDFVariant& stored, kDDFVariant& grown, kABCHeap& heap);

  // Values: 5 and the value, or the type's failure result.
  static s32 parseValue(kLexer& lexer, s32 type, kDDFVariant& value, kABCHeap& heap);
  static s32 parseScalar(kLexer& lexer, bool& value);
  static s32 parseScalar(kLexer& lexer, s32& value);
  static s32 parseScalar(kLexer& lexer, float& value);
  static s32 parseScalar(kLexer& lexer, kToken& value);
  static s32 parseScalar(kLexer& lexer, kVectorF3& value);
  static s32 parseScalar(kLexer& lexer, kInstance*& value);
  static s32 parseScalar(kLexer& lexer, kElement*& value);
  static s32 parseScalar(kLexer& lexer, kChildElement& value);
  template <class T>
  static s32 parseArray(kLexer& lexer, kDDFVariant& value, kABCHeap& heap);

  static void skipComments(kLexer& lexer);
  void setErrorMessage(const kString& a, const kString& b, const kString& c, const kString& d);

  kString m_errorMessage;
};
