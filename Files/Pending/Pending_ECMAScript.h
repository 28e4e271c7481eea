#pragma once
// Placeholder for the parts of the ECMAScript runtime not built yet: the realm set-up and JSON.

struct RValue;
class TKObjectBase;
struct JsonValue;

// Realm set-up (until it is built: Object.prototype, Function.prototype and the error kinds) and the resource names
// it publishes.
void JS_Init();
void Resource_PublishNames();

// First object of the global environment chain; each object links to the next through its enclosing-scope link.
// The realm that sets it up is not built yet, so the chain is empty unless code installs one.
extern TKObjectBase* JS_GlobalEnvironment;

// The object runtime's JSON form of an object (a new reference), or null for no value; no object has a JSON form
// until JSON is built.
JsonValue* JS_ObjectToJson(TKObjectBase* object);
