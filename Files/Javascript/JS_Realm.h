// The ECMAScript realm: the standard constructors and prototypes on the game's global object, the `ov` object that
// reaches the game's built-ins, globals and global built-in variables, and the "resource" name map.
#pragma once

class TKObjectBase;

// Builds the realm (Function, the globals and `ov`, Object, Array, String, Math, Boolean, the error kinds, Number,
// Date, RegExp and JSON, in that order) on the game's global object.
void JS_Init();
// The steps of JS_Init, each adding its objects and then its global property.
void JS_InitFunction();
void JS_InitGlobal();
void JS_InitObject();
void JS_InitArray();
void JS_InitBoolean();
void JS_InitError();
void JS_InitNumber();
void JS_InitJSON();
// Makes the `ov` object: every registered built-in function in registry order, the game's global variables (all but
// "global", copies of their current values) and accessor pairs for the global built-in variables.
TKObjectBase* JS_MakeOvObject();
// Adds the "resource" object: each resource's name mapped to its index, kind after kind (a later kind's name wins).
void JS_InitResources();
// Gives a new game instance an accessor property for every per-instance built-in variable (when the realm exists).
void JS_AddInstanceAccessors(TKObjectBase* instance);

// First object of the global environment chain (the global object once the realm exists; its enclosing-scope link
// leads on to `ov`). Null without a realm.
extern TKObjectBase* JS_GlobalEnvironment;
