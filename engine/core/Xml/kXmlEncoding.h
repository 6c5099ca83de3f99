#pragma once
// Text encodings the XML parser knows. Only UTF-8 changes behaviour (multi-byte
// characters, zero-width marks, UTF-8 output of character references); unknown is
// detected from a byte-order mark or the declaration and otherwise reads as legacy.

enum kXmlEncoding {
  kXML_ENCODING_UNKNOWN = 0,
  kXML_ENCODING_UTF8 = 1,
  kXML_ENCODING_LEGACY = 2,
};
