#pragma once
// Named arguments of GUI actions, events and states: (name, text) pairs sorted by name
// text, one pair per name. Values are stored in their text form; a value that begins with
// "{" refers to an argument of the perform call and one that begins with "[" to a property
// of an object, and both are resolved only when an action is performed.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiStringConverter.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "platform/types.h"

class kGuiNamedArgs : public kObject {
 public:
  kGuiNamedArgs() = default;
  kGuiNamedArgs(const kToken& name, const kString& value);

  template <class T>
  void setArgumentValue(const kToken& name, const T& value) {
    setText(name, kGuiStringConverter::toString<T>(value));
  }
  // "{parameter}".
  void setArgumentValueToParameter(const kToken& name, const kToken& parameter);
  // "[object]property".
  void setArgumentValueToProperty(const kToken& name, const kToken& object, const kToken& property);
  void removeArgument(const kToken& name);

  bool argumentExists(const kToken& name) const { return m_args.exists(name); }
  u32 getArgumentCount() const { return static_cast<u32>(m_args.getCount()); }
  // The name of the pair at index (name order) and its value in value. An index at or past
  // the count gives the empty token and the empty text.
  const kToken& getArgumentAtIndex(u32 index, kString& value) const;
  // The stored text, or null when the argument is absent.
  const kString* findText(const kToken& name) const;

  // The parsed value, or def when the argument is absent or does not parse.
  template <class T>
  T grabArgumentValue(const kToken& name, const T& def) const {
    T value = def;
    retrieveArgumentValue(name, value);
    return value;
  }
  // Writes the parsed value and returns true; false with value untouched when the argument
  // is absent or does not parse.
  template <class T>
  bool retrieveArgumentValue(const kToken& name, T& value) const {
    const kString* text = findText(name);
    return text != nullptr && kGuiStringConverter::fromString(*text, value);
  }

  // Stores text under name, inserting the pair at its sorted place or replacing its value.
  void setText(const kToken& name, const kString& text);

 private:
  ktArrayMap<kToken, kString> m_args;
};
