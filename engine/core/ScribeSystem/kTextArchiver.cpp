#include "engine/core/ScribeSystem/kTextArchiver.h"

const char kTextArchiver::DELIM = ':';
const char* const kTextArchiver::OID_STRING = "oid";
const char* const kTextArchiver::TYPEID_STRING = "typeID";
const char* const kTextArchiver::POOLID_STRING = "pool";
const char* const kTextArchiver::VERSION_STRING = " Version";
