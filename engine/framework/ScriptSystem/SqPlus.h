#pragma once
// The binding layer: native classes in the main VM, their instances and argument checks.
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/ScriptSystem/SquirrelObject.h"
#include "platform/types.h"
#include "squirrel.h"

class kGameObject;

namespace SqPlus {

extern const char* const ERROR_INVALID_INSTANCE;  // "Invalid Instance Type"
extern const char* const ERROR_BAD_ARGUMENT;      // "Incorrect function argument"
extern const char* const ERROR_NO_VAR;            // "getInstanceVarInfo: Could not retrieve UserData"

// One distinct address per native type, used as its class's type tag.
SQUserPointer VectorTag();
SQUserPointer GameObjectTag();

// A class in the root table under name (derived from the root table's base when given),
// with the type tag and a native constructor. A null handle when it cannot be made.
SquirrelObject RegisterClassType(HSQUIRRELVM v, const char* name, const char* baseName, SQUserPointer typeTag,
                                 SQFUNCTION constructor);
// Adds a native member function without parameter check (the function checks its own).
void BindFunction(SquirrelObject& cls, const char* name, SQFUNCTION function);
// Pushes an instance of the named root class around native, without running the
// constructor; false, with nothing pushed, on failure.
bool CreateNativeClassInstance(HSQUIRRELVM v, const char* className, SQUserPointer native, SQRELEASEHOOK hook);

// Arguments: the native vector of an instance whose class chain carries the vector tag.
kVectorF3* GetVector(HSQUIRRELVM v, s32 index);
// Pushes a new "kVectorF3" instance holding value; pushes null when the class cannot make one.
void PushVector(HSQUIRRELVM v, const kVectorF3& value);
// The live game object of a game-object instance, or null (not one, or the object died).
kGameObject* GetGameObject(HSQUIRRELVM v, s32 index);
// Pushes a game-object instance (by handle, never owning), or null for a null object.
void PushGameObject(HSQUIRRELVM v, kGameObject* object);
// True when the value is an instance whose class chain carries the game-object tag.
bool IsGameObjectInstance(HSQUIRRELVM v, s32 index);

bool GetFloatArg(HSQUIRRELVM v, s32 index, float& out);
bool GetIntArg(HSQUIRRELVM v, s32 index, s32& out);
bool GetStringArg(HSQUIRRELVM v, s32 index, const char*& out);

void BindVectorClass();

}  // namespace SqPlus

#include "engine/framework/MessageSystem/kMessageVariant.h"

namespace SqPlus {
// Pushes one message argument; an empty variant, or a value the VM cannot hold, pushes null
// so that the later arguments keep their places.
void PushVariant(HSQUIRRELVM v, const kMessageVariant& value);
// Appends the script value at index as a message argument; values of other kinds (null,
// tables, arrays, functions, other instances) are skipped. False when skipped.
bool AppendVariant(HSQUIRRELVM v, s32 index, kMessageVariantArray& out);
// The arguments from index first to the top of the stack.
void ReadVariants(HSQUIRRELVM v, s32 first, kMessageVariantArray& out);
}  // namespace SqPlus
