// The ECMAScript runtime's interface as the interpreter and the built-ins use it.
#pragma once

#include "Files/Javascript/JS_Accessors.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_PropertyAccess.h"
