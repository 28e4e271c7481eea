/*
 * Gives the script-support built-ins one shared outcome: each forwards to NotYetBuilt, which
 * raises a ReferenceError. The result and the arguments are not touched, so the error is all that
 * a call produces.
 */
#include "Files/Pending/Pending_JSSupport.h"

#include "Files/Javascript/JS_Object.h"

// Keeping the throw in one helper gives the ten entry points the same message.
static void NotYetBuilt()
{
    JS_ThrowReferenceError("unimplemented function");
}

// The parameters are unnamed because nothing reads them, but the signature must stay that of a
// built-in function.
void F_JS_Pending_InstanceOf(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_This(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_Null(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_Other(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_GlobalScope(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_NewObject(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_NewProperty(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_ForInIterator(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_ForInIteratorGetNext(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
void F_JS_Pending_ForInIteratorDelete(RValue&, CInstance*, CInstance*, int, RValue*)
{
    NotYetBuilt();
}
