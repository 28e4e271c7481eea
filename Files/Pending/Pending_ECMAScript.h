#pragma once
// Placeholder for the parts of the ECMAScript runtime not built yet: the realm set-up, JSON and Array objects.

struct RValue;
class TKObjectBase;
struct JsonValue;

// Realm set-up (nothing to set up until it is built) and the resource names it publishes.
void JS_Init();
void Resource_PublishNames();

// First object of the global environment chain; each object links to the next through its enclosing-scope link.
// The realm that sets it up is not built yet, so the chain is empty unless code installs one.
extern TKObjectBase* JS_GlobalEnvironment;

// The object runtime's JSON form of an object (a new reference), or null for no value; no object has a JSON form
// until JSON is built.
JsonValue* JS_ObjectToJson(TKObjectBase* object);

// An Array-shaped object holding copies of count values: class "Array", Array.prototype, its element store in
// internal slot 1 and "length". The Array constructor's own object (with its length accessor and hooks) replaces it.
TKObjectBase* JS_NewArrayFromValues(int count, const RValue* values);
