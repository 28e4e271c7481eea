// Compiled ECMAScript run end to end: games with the ECMAScript bit set, written as bytecode that reaches the realm
// through the support built-ins and calls function values the way compiled code does, booted by the harness. Each
// program leaves its answers in the instance's variables; the last game's exception reaches no handler.
#include "tests/support/GameHarness.h"

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Instance/Instance.h"
#include "Files/Javascript/JS_Object.h"
#include "tests/EndToEnd/ECMAScriptGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Two bytecode programs are assembled into game images, booted in the harness and judged by what
// they leave behind. Game joins a create event with the shared function bodies. The checking event
// stores each answer in an r_ variable of the single instance, which the first test finds by this
// id and reads through RealOf and TextOf. The failing event throws outside any try, so the second
// test reads the captured error text instead. Entry numbers, script ids and the order of the
// assembly text depend on each other and must change together.
constexpr int kInstanceId = 100001;

// The functions of the programs, as scripts 0 to 5 (script ids 100000 to 100005) over code entries 1 to 6.
const std::vector<std::optional<SGDScript>> kScripts = {
    SGDScript{"scr_get_b", 1}, SGDScript{"scr_set_b", 2}, SGDScript{"scr_point", 3},
    SGDScript{"scr_sum", 4},   SGDScript{"scr_add", 5},   SGDScript{"scr_fail", 6},
};

// Each function body starts past its script's top level (a bare exit), which runs once at start-up.
const std::string kFunctions = R"(
; get b() { return this.a + 1; }
.code ovl_Script_scr_get_b entry=body
    exit
body:
    call @@This@@ 0
    push.v -9.a
    push.d 1
    conv.d.v
    add.v.v bits=0x100
    ret.v
; set b(v) { this.a = v * 10; }
.code ovl_Script_scr_set_b args=1 entry=body
    exit
body:
    push.v argument.0
    push.d 10
    conv.d.v
    mul.v.v bits=0x100
    call @@This@@ 0
    pop.v.v -9.a
    exit
; function Point(px, py) { this.px = px; this.py = py; }
.code ovl_Script_scr_point args=2 entry=body
    exit
body:
    push.v argument.0
    call @@This@@ 0
    pop.v.v -9.px
    push.v argument.1
    call @@This@@ 0
    pop.v.v -9.py
    exit
; Point.prototype.sum = function () { return this.px + this.py; }
.code ovl_Script_scr_sum entry=body
    exit
body:
    call @@This@@ 0
    push.v -9.px
    call @@This@@ 0
    push.v -9.py
    add.v.v bits=0x100
    ret.v
; function add(a, b) { return this.k + a + b; }
.code ovl_Script_scr_add args=2 entry=body
    exit
body:
    call @@This@@ 0
    push.v -9.k
    push.v argument.0
    add.v.v bits=0x100
    push.v argument.1
    add.v.v bits=0x100
    ret.v
; function fail() { throw new Error("boom"); }
.code ovl_Script_scr_fail entry=body
    exit
body:
    push.s "boom"
    conv.s.v
    push.v -11.Error
    call @@new@@ 2
    call @@throw@@ 1
    popz.v
    exit
)";

// The create event of the checking game.
const std::string kChecks = R"(
.code ovl_Object_obj_js_Create_0
; o = { a: 1, get b() {...}, set b(v) {...} }; r_get = o.b; o.b = 5; r_set = o.a; r_get2 = o.b
    push.i 100000
    conv.i.v
    call @@script_ref@@ 1
    push.i 100001
    conv.i.v
    call @@script_ref@@ 1
    call @@NewProperty@@ 2
    push.s "b"
    conv.s.v
    push.d 1
    conv.d.v
    push.s "a"
    conv.s.v
    call @@NewObject@@ 4
    pop.v.v self.o
    push.v self.o
    push.v -9.b
    pop.v.v self.r_get
    push.d 5
    conv.d.v
    push.v self.o
    pop.v.v -9.b
    push.v self.o
    push.v -9.a
    pop.v.v self.r_set
    push.v self.o
    push.v -9.b
    pop.v.v self.r_get2
; arr = [10, 20, 30]; r_arr_len = arr.length; r_arr_1 = arr[1]; r_push = arr.push(40)
    push.d 30
    conv.d.v
    push.d 20
    conv.d.v
    push.d 10
    conv.d.v
    call @@NewArray@@ 3
    pop.v.v self.arr
    push.v self.arr
    push.v -9.length
    pop.v.v self.r_arr_len
    push.d 1
    conv.d.v
    push.v self.arr
    push.v -10.element
    pop.v.v self.r_arr_1
    push.d 40
    conv.d.v
    push.v self.arr
    dup.v 0
    push.v -9.push
    callv 1
    pop.v.v self.r_push
; for (key in o) r_keys += key
    push.v self.o
    call @@ForInIterator@@ 1
    pop.v.v self.it
    push.s ""
    conv.s.v
    pop.v.v self.r_keys
forin:
    push.v self.it
    call @@ForInIteratorGetNext@@ 1
    pop.v.v self.key
    push.v self.key
    call @@typeof@@ 1
    push.s "string"
    cmp.s.v ne
    bt forin_end
    push.v self.r_keys
    push.v self.key
    add.v.v
    pop.v.v self.r_keys
    b forin
forin_end:
    push.v self.it
    call @@ForInIteratorDelete@@ 1
    popz.v
; typeof
    push.v self.o
    call @@typeof@@ 1
    pop.v.v self.r_typeof_o
    push.i 100003
    conv.i.v
    call @@script_ref@@ 1
    call @@typeof@@ 1
    pop.v.v self.r_typeof_f
; Point.prototype.sum = sum; pt = new Point(3, 4); r_sum = pt.sum(); pt instanceof Point; o instanceof Point
    push.i 100002
    conv.i.v
    call @@script_ref@@ 1
    pop.v.v self.Point
    push.i 100003
    conv.i.v
    call @@script_ref@@ 1
    push.v self.Point
    push.v -9.prototype
    pop.v.v -9.sum
    push.d 4
    conv.d.v
    push.d 3
    conv.d.v
    push.v self.Point
    call @@new@@ 3
    pop.v.v self.pt
    push.v self.pt
    dup.v 0
    push.v -9.sum
    callv 0
    pop.v.v self.r_sum
    push.v self.pt
    push.v self.Point
    call @@instanceof@@ 2
    pop.v.v self.r_instanceof
    push.v self.o
    push.v self.Point
    call @@instanceof@@ 2
    pop.v.v self.r_not_instance
; try { new 5; } catch (e) { r_caught_name = e.name; r_caught = e.message; } finally { r_finally = 1; }
    push.i @finally1
    conv.i.v
    push.i @catch1
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.d 5
    conv.d.v
    call @@new@@ 1
    popz.v
    call @@try_unhook@@ 0
    popz.v
    b finally1
catch1:
    dup.v 0
    push.v -9.name
    pop.v.v self.r_caught_name
    push.v -9.message
    pop.v.v self.r_caught
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
finally1:
    push.d 1
    conv.d.v
    pop.v.v self.r_finally
    call @@finish_finally@@ 0
    popz.v
; try { throw 42; } catch (e) { r_caught_number = e; }
    push.i -1
    conv.i.v
    push.i @catch2
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.d 42
    conv.d.v
    call @@throw@@ 1
    popz.v
    call @@try_unhook@@ 0
    popz.v
    b after2
catch2:
    pop.v.v self.r_caught_number
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
after2:
; try { o.a(); } catch (e) { r_not_callable = e.message; }   (o.a is a number)
    push.i -1
    conv.i.v
    push.i @catch3
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.v self.o
    dup.v 0
    push.v -9.a
    callv 0
    popz.v
    call @@try_unhook@@ 0
    popz.v
    b after3
catch3:
    push.v -9.message
    pop.v.v self.r_not_callable
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
after3:
; try { fail(); } catch (e) { r_caught_call = e.message; }   (the throw leaves the called function's level)
    push.i -1
    conv.i.v
    push.i @catch4
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    call @@This@@ 0
    push.i 100005
    conv.i.v
    call @@script_ref@@ 1
    callv 0
    popz.v
    call @@try_unhook@@ 0
    popz.v
    b after4
catch4:
    push.v -9.message
    pop.v.v self.r_caught_call
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
after4:
; bound = add.bind({ k: 100 }, 1); r_bound = bound.call-less call with o as this: bound(2)
    push.d 1
    conv.d.v
    push.d 100
    conv.d.v
    push.s "k"
    conv.s.v
    call @@NewObject@@ 2
    push.i 100004
    conv.i.v
    call @@script_ref@@ 1
    dup.v 0
    push.v -9.bind
    callv 2
    pop.v.v self.bound
    push.d 2
    conv.d.v
    push.v self.o
    push.v self.bound
    callv 1
    pop.v.v self.r_bound
; String and RegExp methods
    push.s "abc"
    conv.s.v
    dup.v 0
    push.v -9.toUpperCase
    callv 0
    pop.v.v self.r_upper
    push.s "-"
    conv.s.v
    push.s "a-b-c"
    conv.s.v
    dup.v 0
    push.v -9.split
    callv 1
    push.v -9.length
    pop.v.v self.r_split
    push.s "g"
    conv.s.v
    push.s "b+"
    conv.s.v
    push.v -11.RegExp
    call @@new@@ 3
    pop.v.v self.re
    push.s "X"
    conv.s.v
    push.v self.re
    push.s "abbbcb"
    conv.s.v
    dup.v 0
    push.v -9.replace
    callv 2
    pop.v.v self.r_replace
    push.s "xbz"
    conv.s.v
    push.v self.re
    dup.v 0
    push.v -9.test
    callv 1
    pop.v.v self.r_test
; r_json = JSON.stringify({ n: 1, list: [1, 2] }); back = JSON.parse(r_json); r_json2 = JSON.stringify(back)
    push.d 2
    conv.d.v
    push.d 1
    conv.d.v
    call @@NewArray@@ 2
    push.s "list"
    conv.s.v
    push.d 1
    conv.d.v
    push.s "n"
    conv.s.v
    call @@NewObject@@ 4
    push.v -11.JSON
    dup.v 0
    push.v -9.stringify
    callv 1
    pop.v.v self.r_json
    push.v self.r_json
    push.v -11.JSON
    dup.v 0
    push.v -9.parse
    callv 1
    pop.v.v self.back
    push.v self.back
    push.v -9.list
    push.v -9.length
    pop.v.v self.r_back_len
    push.v self.back
    push.v -9.list
    push.v -11.Array
    call @@instanceof@@ 2
    pop.v.v self.r_back_array
    push.v self.back
    push.v -11.JSON
    dup.v 0
    push.v -9.stringify
    callv 1
    pop.v.v self.r_json2
; ov.string_length("hello"), ov.point_distance(0, 0, 3, 4)
    push.s "hello"
    conv.s.v
    push.v -11.ov
    dup.v 0
    push.v -9.string_length
    callv 1
    pop.v.v self.r_ov_len
    push.d 4
    conv.d.v
    push.d 3
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.v -11.ov
    dup.v 0
    push.v -9.point_distance
    callv 4
    pop.v.v self.r_ov_dist
; this.x and this.y through the instance's accessors: r_x0 = this.x; this.x = 12; r_xy = this.x + this.y
    call @@This@@ 0
    push.v -9.x
    pop.v.v self.r_x0
    push.d 12
    conv.d.v
    call @@This@@ 0
    pop.v.v -9.x
    call @@This@@ 0
    push.v -9.x
    call @@This@@ 0
    push.v -9.y
    add.v.v
    pop.v.v self.r_xy
; resource.obj_js, resource.scr_point
    push.v -11.resource
    push.v -9.obj_js
    pop.v.v self.r_res_object
    push.v -11.resource
    push.v -9.scr_point
    pop.v.v self.r_res_script
    exit
)";

// The create event of the failing game: a function value that throws, called outside any try.
const std::string kUnhandled = R"(
.code ovl_Object_obj_js_Create_0
    call @@This@@ 0
    push.i 100005
    conv.i.v
    call @@script_ref@@ 1
    callv 0
    popz.v
    push.d 1
    conv.d.v
    pop.v.v self.r_after
    exit
)";

// The event text has to come first. Its .code block becomes entry 0, which the object's create
// event names, and the six function blocks follow as entries 1 to 6, the numbers kScripts uses.
// With the functions first, scr_get_b would be run as the create event and each script would point
// one body too far.
std::vector<uint8_t> Game(const std::string& code, std::string* error)
{
    // The values fill the structure in member order, so 5 and 7 are the instance's x and y. The
    // position checks of the first test (5, and 12 + 7 = 19) depend on them.
    return ECMAScriptGame_Build({code + kFunctions, kScripts, kInstanceId, 5, 7}, error);
}

// Looks up a variable of the instance and records a failure with its name when it is absent, which
// happens if the program stopped before storing it. The pointer refers to the instance's own cell,
// so it may be used only while the game runs. Callers still have to handle null, because the check
// does not end the test.
const RValue* Cell(CInstance* instance, const char* name)
{
    const RValue* cell = instance->FindVar(name);
    EXPECT_NE(cell, nullptr) << name;
    return cell;
}

// Reads a numeric answer. Booleans are accepted too, because answers such as those of instanceof
// and RegExp test are compared as 1 or 0. A missing variable gives -12345, which no check expects,
// so the caller's comparison fails as well.
double RealOf(CInstance* instance, const char* name)
{
    const RValue* cell = Cell(instance, name);
    if (cell == nullptr) return -12345;
    // A wrong kind is reported with its number, but the value is still returned. A strange number
    // in the caller's message is then explained by this failure just before it.
    EXPECT_TRUE(cell->Kind() == KIND_REAL || cell->Kind() == KIND_BOOL) << name << " kind " << cell->Kind();
    return cell->val;
}

// Reads a text answer. The kind is tested before the text is taken, and a missing variable or
// another kind gives a marker text that matches no expected value.
std::string TextOf(CInstance* instance, const char* name)
{
    const RValue* cell = Cell(instance, name);
    if (cell == nullptr || cell->Kind() != KIND_STRING) return "<not a string>";
    return JS_StringText(cell);
}

// Boots the checking game and compares each r_ variable with the value the script source in the
// assembly comments would give. The program runs as one sequence, so an exception that escapes
// early leaves the later variables unset and many checks fail together; the first missing one
// shows where it stopped.
TEST(ECMAScriptProgram, CompiledCodeUsesTheRealmThroughTheSupportBuiltins)
{
    std::string error;
    std::vector<uint8_t> image = Game(kChecks, &error);
    // The builder returns an empty image when the text does not assemble, and error then holds the
    // assembler's message.
    ASSERT_FALSE(image.empty()) << error;
    // Created before the boot so that messages from start-up are captured too.
    ErrorCapture errors;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {}));
    game.RunFrames(2);
    CInstance* self = Instance_Find(kInstanceId);
    // Ends the test when the instance is absent, since the reads below go through this pointer.
    ASSERT_NE(self, nullptr);
    // Checked before the answers, because a fatal report names the cause of whatever variables are
    // missing below.
    EXPECT_FALSE(errors.Contains("FATAL ERROR")) << errors.Text();

    // Accessor properties of an object literal run their script functions with the object as this.
    EXPECT_EQ(RealOf(self, "r_get"), 2);
    // The first read of o.b gave 1 + 1 = 2. Assigning 5 to o.b then runs scr_set_b, which stores 5
    // * 10 in o.a, and the next read of o.b gives 50 + 1.
    EXPECT_EQ(RealOf(self, "r_set"), 50);
    EXPECT_EQ(RealOf(self, "r_get2"), 51);
    // An array literal, an element, and a method called as a function value.
    EXPECT_EQ(RealOf(self, "r_arr_len"), 3);
    // Arguments are pushed last first, so the pushes 30, 20, 10 build [10, 20, 30] and index 1
    // holds 20. Calls with several arguments in the program follow the same rule.
    EXPECT_EQ(RealOf(self, "r_arr_1"), 20);
    // push answers the new length. The length of 3 checked above was stored before this call.
    EXPECT_EQ(RealOf(self, "r_push"), 4);
    // for-in yields the own enumerable members once each, none of Object.prototype's methods.
    std::string keys = TextOf(self, "r_keys");
    // Sorted so that the test does not depend on the order in which for-in visits the members. The
    // accessor b is listed like the plain value a, and a repeated or inherited name would make the
    // text longer. The loop in the program ends when the next key is not a string.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, "ab");
    EXPECT_EQ(TextOf(self, "r_typeof_o"), "object");
    // The operand is the value @@script_ref@@ makes from a script id, so a script counts as a
    // function and not as a number.
    EXPECT_EQ(TextOf(self, "r_typeof_f"), "function");
    // new of a script function whose prototype got a method; instanceof both ways.
    EXPECT_EQ(RealOf(self, "r_sum"), 7);
    // pt was built by calling @@new@@ with 3, which counts the constructor as well as the two
    // arguments. Its sum method, 3 + 4, is found through the prototype, where it was put before
    // the object was made.
    EXPECT_EQ(RealOf(self, "r_instanceof"), 1);
    // o comes from an object literal, so Point's prototype is not in its chain.
    EXPECT_EQ(RealOf(self, "r_not_instance"), 0);
    // try/catch/finally: a built-in's TypeError, a thrown number, a call of a value that is no function.
    EXPECT_EQ(TextOf(self, "r_caught_name"), "TypeError");
    // The handler needs the exception twice, so it duplicates it before reading name and then
    // reads message from the copy that is left.
    EXPECT_EQ(TextOf(self, "r_caught"), "Trying to construct something which isn't an object");
    // The catch block runs on into the finally block, while the path without an exception would
    // branch there. The variable is set only in that block, so 1 shows that execution went on
    // after the catch.
    EXPECT_EQ(RealOf(self, "r_finally"), 1);
    // The thrown number reaches the handler as itself, not wrapped in an Error. This try has no
    // finally block, which the program marks by passing -1 in place of its address.
    EXPECT_EQ(RealOf(self, "r_caught_number"), 42);
    // By now o.a is 50, because the setter test ran before it. The call must raise something a
    // script can catch, not end the game.
    EXPECT_EQ(TextOf(self, "r_not_callable"), "Invalid callv target #2");
    // An exception thrown inside a called function reaches the caller's catch; the caller's self is back.
    EXPECT_EQ(TextOf(self, "r_caught_call"), "boom");
    // The bound this and the bound argument win over the call's this: 100 + 1 + 2.
    EXPECT_EQ(RealOf(self, "r_bound"), 103);
    // The string is duplicated before the member is read, because the call needs it once as this
    // and once as the place to find the method.
    EXPECT_EQ(TextOf(self, "r_upper"), "ABC");
    EXPECT_EQ(RealOf(self, "r_split"), 3);
    // The pattern b+ takes bbb as one match and the last b as another. Without the g flag only the
    // first would be replaced, giving aXcb.
    EXPECT_EQ(TextOf(self, "r_replace"), "aXcX");
    // Uses the same RegExp object as the replace. With g set, test starts at lastIndex, so an
    // index left over from the replace would make it miss the b at position 1 of xbz.
    EXPECT_EQ(RealOf(self, "r_test"), 1);
    // JSON: the array stays an array through the round trip, and the text comes back the same.
    const std::string json = TextOf(self, "r_json");
    // Looks only for the quoted key and not for the whole text, so the order of the members and
    // the spacing are left open.
    EXPECT_NE(json.find("\"list\""), std::string::npos) << json;
    // Turning the parsed object back into text must give the same characters, which covers the
    // values and the member order together.
    EXPECT_EQ(TextOf(self, "r_json2"), json);
    EXPECT_EQ(RealOf(self, "r_back_len"), 2);
    // A plain object with a length member could pass the length check above. Being an instance of
    // the realm's Array is what shows that parse built a real array.
    EXPECT_EQ(RealOf(self, "r_back_array"), 1);
    // Game built-ins called through ov.
    EXPECT_EQ(RealOf(self, "r_ov_len"), 5);
    // The distance from (0, 0) to (3, 4) is 5; with four arguments it also shows that their order
    // survives the call through ov.
    EXPECT_EQ(RealOf(self, "r_ov_dist"), 5);
    // The instance's position read and written through its accessors.
    EXPECT_EQ(RealOf(self, "r_x0"), 5);
    // x was set to 12 and y is still the 7 from the room, so the sum is 19. It fails if either
    // accessor reads a separate script variable.
    EXPECT_EQ(RealOf(self, "r_xy"), 19);
    // Reads the engine's own field, which proves that the assignment to this.x moved the instance.
    EXPECT_EQ(self->m_x, 12);
    EXPECT_EQ(RealOf(self, "r_res_object"), 0);
    // The answer is the script's index in kScripts, 2, and not the id 100002 that @@script_ref@@
    // was given.
    EXPECT_EQ(RealOf(self, "r_res_script"), 2);
    // Comes last because self and the cells read above belong to the running game.
    game.Shutdown();
}

// Runs scr_fail from the create event with no try hook set, so the Error it throws finds no
// handler and has to appear in the error output.
TEST(ECMAScriptProgram, AnExceptionNoTryTakesIsTheFatalReport)
{
    std::string error;
    std::vector<uint8_t> image = Game(kUnhandled, &error);
    ASSERT_FALSE(image.empty()) << error;
    // Must exist before Boot, since the exception may already be reported during start-up.
    ErrorCapture errors;
    CGameHarness game;
    // The result is not checked here, unlike in the first test, because the game is meant to fail
    // and only the report counts.
    game.Boot(image, {});
    game.RunFrames(1);
    // The text joins the error's name and message as an Error object prints them, and the line
    // break at the end is part of the match.
    EXPECT_TRUE(errors.Contains("Unable to find a handler for exception Error: boom\n")) << errors.Text();
    game.Shutdown();
}
} // namespace
