#pragma once
// How a reader of a disc XML file tells that the file did not parse, and the one line it says
// about it. The document keeps the first error of its last load; a reader asks here rather than
// trusting the load's result, which is true for a text that did not parse.
#include "engine/core/Foundation/kString.h"

class kXmlDocument;
class kXmlElement;

class kXmlLoadReport {
public:
  // True when the document's last load read text that did not parse (not a file that is missing).
  static bool parseFailed(const kXmlDocument& document);
  // The error as a reader names it: its description, and the one-based line when it has one.
  static kString describe(const kXmlDocument& document);
  // When the last load did not parse, says "ERROR: Unable to load the file <file>: <error>" in
  // one line; true when it did.
  static bool reportParseFailure(const kXmlDocument& document, const char* file);
  // For a reader that needs the file's root element, when the load failed or left none: says in
  // one line why, naming the file, and returns true. The parse failure's line when the text did
  // not parse; "ERROR: Unable to find the file <file>" when it is missing; "ERROR: Unable to load
  // the file <file>: it is empty" when it holds nothing, and "...: it has no element" when what it
  // holds is no element (only a declaration or a comment, or the first bytes of one: a file cut
  // before its first element). False, saying nothing, when the load went well and left a root
  // element, or when no file was named (the reader that was to name it says so).
  static bool reportLoadFailure(const kXmlDocument& document, const char* file);
  // Loads the file into the document and gives its root element; null when there is none, after
  // the line reportLoadFailure says of it (nothing for no file named).
  static const kXmlElement* loadRoot(kXmlDocument& document, const char* file);
};
