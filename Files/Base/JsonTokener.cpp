/*
 * Turns JSON text into JsonValue trees with a state machine that takes one character at a time.
 * Each nesting level has its own entry on a stack: a state, the state to enter after blanks, the
 * value being built, the child just finished and a pending member name. A container pushes a level
 * for each element; when that element is finished it is handed down as the child and the level is
 * popped. The text buffer, quote and position counters are shared by the levels, which works
 * because one token is collected at a time. When input runs out early the stack is kept, so the
 * next call can carry on.
 */
#include "Files/Base/JsonTokener.h"

#include "Files/Base/JsonPrintBuffer.h"
#include "Files/Base/JsonValue.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
const char kHexChars[] = "0123456789abcdef";
const char kNumberChars[] = "0123456789.+-eE";
const char kNullText[] = "null";
const char kTrueText[] = "true";
const char kFalseText[] = "false";

// Indexed by the number of the error code, so the order here has to follow EJsonTokenerError.
const char* const kErrorTexts[] = {
    "success",
    "continue",
    "nesting to deep",
    "unexpected end of data",
    "unexpected character",
    "null expected",
    "boolean expected",
    "number expected",
    "array value separator ',' expected",
    "quoted object property name expected",
    "object property name separator ':' expected",
    "object value separator ',' expected",
    "invalid string sequence",
    "expected comment",
};

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return, whatever the locale.
bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Drops what a level still owns and makes it ready for a new value: blanks are skipped first, then
// START looks at the first real character. A value that is to survive must be taken out of the
// level before this call.
void ResetLevel(JsonTokener* tok, int depth)
{
    JsonTokenerLevel& level = tok->stack[depth];
    level.state = JSON_STATE_EATWS;
    level.savedState = JSON_STATE_START;
    JsonValue_Release(level.current);
    level.current = nullptr;
    JsonValue_Release(level.child);
    level.child = nullptr;
    free(level.fieldName);
    level.fieldName = nullptr;
}

void ResetStack(JsonTokener* tok)
{
    // Levels above depth need no visit, because FINISH resets a level before it pops it.
    for (int i = tok->depth; i >= 0; i--)
        ResetLevel(tok, i);
    tok->depth = 0;
}

// Compares the literal collected so far with text, ignoring case: 0 mismatch, 1 still a prefix, 2 complete (the
// character after the literal has been collected as well).
int MatchLiteral(const JsonTokener* tok, const char* text)
{
    int textLength = static_cast<int>(strlen(text));
    // stPos counts the characters before the newest one. For "null," the second 'l' comes with
    // stPos 3, compares 4 characters and gives 1; the ',' comes with stPos 4, still compares 4 and
    // gives 2.
    int n = tok->stPos + 1 < textLength ? tok->stPos + 1 : textLength;
    if (strncasecmp(text, tok->pb->buf, n) != 0) return 0;
    return tok->stPos == textLength ? 2 : 1;
}

// Writes the character as UTF-8. Three bytes are enough because four hex digits reach 0xFFFF at
// most. For example 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendCodePoint(JsonPrintBuffer* pb, unsigned int ucs)
{
    char out[3];
    if (ucs < 0x80)
    {
        out[0] = static_cast<char>(ucs);
        JsonPrintBuffer_Append(pb, out, 1);
    }
    else if (ucs < 0x800)
    {
        out[0] = static_cast<char>(0xc0 | (ucs >> 6));
        out[1] = static_cast<char>(0x80 | (ucs & 0x3f));
        JsonPrintBuffer_Append(pb, out, 2);
    }
    else
    {
        out[0] = static_cast<char>(0xe0 | (ucs >> 12));
        out[1] = static_cast<char>(0x80 | ((ucs >> 6) & 0x3f));
        out[2] = static_cast<char>(0x80 | (ucs & 0x3f));
        JsonPrintBuffer_Append(pb, out, 3);
    }
}

// Numbers with a full stop or a lower-case e scan as doubles, others as 64-bit integers; both give a double value.
JsonValue* ScanNumber(const JsonTokener* tok)
{
    const char* text = tok->pb->buf;
    char* end = nullptr;
    errno = 0;
    if (tok->isDouble)
    {
        double d = strtod(text, &end);
        // When no digits could be read, as with a lone "-", end stays at the start and the caller
        // reports a number error.
        return end == text ? nullptr : JsonValue_NewDouble(d);
    }
    // The result passes through a double, so whole numbers beyond 2^53 may be rounded.
    long long i = strtoll(text, &end, 10);
    return end == text ? nullptr : JsonValue_NewDouble(static_cast<double>(i));
}
} // namespace

JsonTokener* JsonTokener_New()
{
    JsonTokener* tok = static_cast<JsonTokener*>(calloc(1, sizeof(JsonTokener)));
    if (tok == nullptr) return nullptr;
    tok->pb = JsonPrintBuffer_New();
    if (tok->pb == nullptr)
    {
        free(tok);
        return nullptr;
    }
    // Level 0 needs its starting states, which zeroed memory does not supply; deeper levels get
    // theirs when they are pushed.
    JsonTokener_Reset(tok);
    return tok;
}

void JsonTokener_Free(JsonTokener* tok)
{
    if (tok == nullptr) return;
    // A parse that stopped with CONTINUE still has unfinished values on the stack.
    ResetStack(tok);
    JsonPrintBuffer_Free(tok->pb);
    free(tok);
}

// Drops a half-read value, so that the next call starts a new text instead of carrying on with the
// old one.
void JsonTokener_Reset(JsonTokener* tok)
{
    ResetStack(tok);
    tok->err = JSON_TOKENER_SUCCESS;
}

const char* JsonTokener_ErrorText(EJsonTokenerError code)
{
    int index = static_cast<int>(code);
    // Checked on both sides, because the number is used as an array index.
    if (index < 0 || index >= static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0])) return "unknown error";
    return kErrorTexts[index];
}

// Multi-byte UTF-8 characters pass through byte by byte: none of their bytes is special to any state, so the
// result is the same as stepping whole characters, and a character split between two calls needs no extra state.
JsonValue* JsonTokener_ParseEx(JsonTokener* tok, const char* text, int len)
{
// Evaluated afresh at each use, so after a change of depth it names another level.
#define LEVEL tok->stack[tok->depth]
// The loop form makes it a single statement, which fits an if without braces. At the jump,
// charOffset still points at the character that failed.
#define FAIL(code)                                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        tok->err = (code);                                                                                             \
        goto out;                                                                                                      \
    } while (0)

    // Offset and error start again with each call, while the stack, the collected text and the
    // counters carry over from a call that ended with CONTINUE. The offset therefore counts within
    // this piece of text.
    tok->charOffset = 0;
    tok->err = JSON_TOKENER_SUCCESS;
    bool atTerminator = false;
    for (;;)
    {
        if (len >= 0 && tok->charOffset == len)
        {
            // A given length may end in mid-value. "[1]" is complete here, but "[1" is not, and
            // neither is "12", since more digits could follow in the next piece; a terminator or
            // any other character after the number settles it.
            bool complete = tok->depth == 0 && tok->stack[0].state == JSON_STATE_EATWS &&
                            tok->stack[0].savedState == JSON_STATE_FINISH;
            tok->err = complete ? JSON_TOKENER_SUCCESS : JSON_TOKENER_CONTINUE;
            goto out;
        }
        char c = text[tok->charOffset];
        // The terminator is still run through the states, since it may be what ends a number or a
        // literal; the loop stops after that.
        atTerminator = c == '\0';
    redo_char:
        // A break from this switch consumes the character. A jump to redo_char offers the same
        // character to the state just set, which is how a character that ends one token also gets
        // its own meaning.
        switch (LEVEL.state)
        {
            case JSON_STATE_EATWS:
                if (IsSpace(static_cast<unsigned char>(c))) break;
                if (c == '/')
                {
                    // savedState is left alone through the comment, so parsing resumes where the
                    // blanks began.
                    JsonPrintBuffer_Reset(tok->pb);
                    JsonPrintBuffer_Append(tok->pb, &c, 1);
                    LEVEL.state = JSON_STATE_COMMENT_START;
                    break;
                }
                // The first character that is neither blank nor '/' belongs to the state that was
                // waiting behind the blanks.
                LEVEL.state = LEVEL.savedState;
                goto redo_char;

            case JSON_STATE_START:
                switch (c)
                {
                    case '{':
                        LEVEL.state = JSON_STATE_EATWS;
                        LEVEL.savedState = JSON_STATE_OBJECT_FIELD_START;
                        LEVEL.current = JsonValue_NewObject();
                        break;
                    case '[':
                        LEVEL.state = JSON_STATE_EATWS;
                        LEVEL.savedState = JSON_STATE_ARRAY;
                        LEVEL.current = JsonValue_NewArray();
                        break;
                    case 'n':
                    case 'N':
                        LEVEL.state = JSON_STATE_NULL;
                        JsonPrintBuffer_Reset(tok->pb);
                        tok->stPos = 0;
                        // The first letter is part of the literal, so the literal state must
                        // collect it too.
                        goto redo_char;
                    case '"':
                    case '\'':
                        LEVEL.state = JSON_STATE_STRING;
                        JsonPrintBuffer_Reset(tok->pb);
                        // Either quote may open a string, and the same one has to close it; the
                        // other is plain text inside.
                        tok->quoteChar = c;
                        break;
                    case 't':
                    case 'T':
                    case 'f':
                    case 'F':
                        LEVEL.state = JSON_STATE_BOOLEAN;
                        JsonPrintBuffer_Reset(tok->pb);
                        tok->stPos = 0;
                        goto redo_char;
                    case '-':
                    case '0':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                    case '9':
                        LEVEL.state = JSON_STATE_NUMBER;
                        JsonPrintBuffer_Reset(tok->pb);
                        tok->isDouble = false;
                        // The sign or first digit has to reach the number buffer as well.
                        goto redo_char;
                    default:
                        FAIL(JSON_TOKENER_ERROR_PARSE_UNEXPECTED);
                }
                break;

            case JSON_STATE_FINISH:
                // The outermost value is done and stays in stack[0].current for the exit code. The
                // character is not consumed, so for "1 x" the offset is left at the 'x', and what
                // follows the value is not examined.
                if (tok->depth == 0) goto out;
                {
                    JsonValue* finished = LEVEL.current;
                    // Cleared first, or the reset below would release the value that is being
                    // handed down.
                    LEVEL.current = nullptr;
                    ResetLevel(tok, tok->depth);
                    tok->depth--;
                    // LEVEL is now the parent, whose state was set to ARRAY_ADD or
                    // OBJECT_VALUE_ADD before the push, so the redo stores the child at once.
                    LEVEL.child = finished;
                }
                goto redo_char;

            case JSON_STATE_NULL:
                JsonPrintBuffer_Append(tok->pb, &c, 1);
                switch (MatchLiteral(tok, kNullText))
                {
                    case 0:
                        FAIL(JSON_TOKENER_ERROR_PARSE_NULL);
                    case 2:
                        LEVEL.current = JsonValue_NewNull();
                        LEVEL.savedState = JSON_STATE_FINISH;
                        LEVEL.state = JSON_STATE_EATWS;
                        // The match was settled by the character after the literal, which is still
                        // to be handled: in "[null]" it is the ']'.
                        goto redo_char;
                    default:
                        tok->stPos++;
                }
                break;

            case JSON_STATE_COMMENT_START:
                if (c == '*')
                    LEVEL.state = JSON_STATE_COMMENT;
                else if (c == '/')
                    LEVEL.state = JSON_STATE_COMMENT_EOL;
                else
                    FAIL(JSON_TOKENER_ERROR_PARSE_COMMENT);
                JsonPrintBuffer_Append(tok->pb, &c, 1);
                break;

            case JSON_STATE_COMMENT:
                if (c == '*') LEVEL.state = JSON_STATE_COMMENT_END;
                JsonPrintBuffer_Append(tok->pb, &c, 1);
                break;

            case JSON_STATE_COMMENT_EOL:
                if (c == '\n')
                    LEVEL.state = JSON_STATE_EATWS;
                else
                    JsonPrintBuffer_Append(tok->pb, &c, 1);
                break;

            case JSON_STATE_COMMENT_END:
                JsonPrintBuffer_Append(tok->pb, &c, 1);
                LEVEL.state = c == '/' ? JSON_STATE_EATWS : JSON_STATE_COMMENT;
                break;

            case JSON_STATE_STRING:
                if (c == tok->quoteChar)
                {
                    LEVEL.current = JsonValue_NewStringLen(tok->pb->buf, tok->pb->bpos);
                    LEVEL.savedState = JSON_STATE_FINISH;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else if (c == '\\')
                {
                    // Strings and member names share the escape states; savedState tells them
                    // where to return.
                    LEVEL.savedState = JSON_STATE_STRING;
                    LEVEL.state = JSON_STATE_STRING_ESCAPE;
                }
                else
                {
                    JsonPrintBuffer_Append(tok->pb, &c, 1);
                }
                break;

            case JSON_STATE_STRING_ESCAPE:
                switch (c)
                {
                    case '"':
                    case '\\':
                    case '/':
                        JsonPrintBuffer_Append(tok->pb, &c, 1);
                        LEVEL.state = LEVEL.savedState;
                        break;
                    case 'b':
                    case 'n':
                    case 'r':
                    case 't':
                    {
                        char escaped = c == 'b' ? '\b' : c == 'n' ? '\n' : c == 'r' ? '\r' : '\t';
                        JsonPrintBuffer_Append(tok->pb, &escaped, 1);
                        LEVEL.state = LEVEL.savedState;
                        break;
                    }
                    case 'u':
                        tok->ucsChar = 0;
                        tok->stPos = 0;
                        LEVEL.state = JSON_STATE_ESCAPE_UNICODE;
                        break;
                    default:
                        FAIL(JSON_TOKENER_ERROR_PARSE_STRING);
                }
                break;

            case JSON_STATE_ESCAPE_UNICODE:
            {
                // strchr also finds the terminator of kHexChars, so a zero character has to be
                // ruled out first.
                const char* digit = c == '\0' ? nullptr : strchr(kHexChars, c);
                if (digit == nullptr) FAIL(JSON_TOKENER_ERROR_PARSE_STRING);
                tok->ucsChar |= static_cast<unsigned int>(digit - kHexChars) << ((3 - tok->stPos) * 4);
                if (++tok->stPos == 4)
                {
                    AppendCodePoint(tok->pb, tok->ucsChar);
                    LEVEL.state = LEVEL.savedState;
                }
                break;
            }

            case JSON_STATE_BOOLEAN:
                JsonPrintBuffer_Append(tok->pb, &c, 1);
                {
                    int matchTrue = MatchLiteral(tok, kTrueText);
                    // "false" is tried once "true" has failed; they differ in the first letter, so
                    // at most one can match.
                    int matchFalse = matchTrue == 0 ? MatchLiteral(tok, kFalseText) : 0;
                    if (matchTrue == 0 && matchFalse == 0) FAIL(JSON_TOKENER_ERROR_PARSE_BOOLEAN);
                    if (matchTrue == 2 || matchFalse == 2)
                    {
                        LEVEL.current = JsonValue_NewBoolean(matchTrue == 2);
                        LEVEL.savedState = JSON_STATE_FINISH;
                        LEVEL.state = JSON_STATE_EATWS;
                        goto redo_char;
                    }
                }
                tok->stPos++;
                break;

            case JSON_STATE_NUMBER:
                // A zero character is ruled out first, since strchr would find it at the end of
                // kNumberChars.
                if (c != '\0' && strchr(kNumberChars, c) != nullptr)
                {
                    JsonPrintBuffer_Append(tok->pb, &c, 1);
                    if (c == '.' || c == 'e') tok->isDouble = true;
                    break;
                }
                // The first character outside the set ends the number. It is not collected but
                // handled again below, so in "[12]" the ']' still closes the array.
                LEVEL.current = ScanNumber(tok);
                if (LEVEL.current == nullptr) FAIL(JSON_TOKENER_ERROR_PARSE_NUMBER);
                LEVEL.savedState = JSON_STATE_FINISH;
                LEVEL.state = JSON_STATE_EATWS;
                goto redo_char;

            case JSON_STATE_ARRAY:
                // Reached after '[' and after ',', so both "[]" and "[1,]" close here.
                if (c == ']')
                {
                    LEVEL.savedState = JSON_STATE_FINISH;
                    LEVEL.state = JSON_STATE_EATWS;
                    break;
                }
                // The element needs the level at depth + 1, which must stay below
                // JSON_TOKENER_MAX_DEPTH.
                if (tok->depth >= JSON_TOKENER_MAX_DEPTH - 1) FAIL(JSON_TOKENER_ERROR_DEPTH);
                // Set before the depth changes, because this is the state the array resumes in
                // when the element is popped.
                LEVEL.state = JSON_STATE_ARRAY_ADD;
                tok->depth++;
                ResetLevel(tok, tok->depth);
                goto redo_char;

            case JSON_STATE_ARRAY_ADD:
                JsonValue_ArrayAdd(LEVEL.current, LEVEL.child);
                // The array has the element now; a pointer left here would be released again by a
                // later reset.
                LEVEL.child = nullptr;
                LEVEL.savedState = JSON_STATE_ARRAY_SEP;
                LEVEL.state = JSON_STATE_EATWS;
                goto redo_char;

            case JSON_STATE_ARRAY_SEP:
                if (c == ']')
                {
                    LEVEL.savedState = JSON_STATE_FINISH;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else if (c == ',')
                {
                    LEVEL.savedState = JSON_STATE_ARRAY;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else
                {
                    FAIL(JSON_TOKENER_ERROR_PARSE_ARRAY);
                }
                break;

            case JSON_STATE_OBJECT_FIELD_START:
                if (c == '}')
                {
                    LEVEL.savedState = JSON_STATE_FINISH;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else if (c == '"' || c == '\'')
                {
                    tok->quoteChar = c;
                    JsonPrintBuffer_Reset(tok->pb);
                    LEVEL.state = JSON_STATE_OBJECT_FIELD;
                }
                else
                {
                    FAIL(JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_NAME);
                }
                break;

            case JSON_STATE_OBJECT_FIELD:
                if (c == tok->quoteChar)
                {
                    // Copied because the value that follows reuses the shared buffer.
                    LEVEL.fieldName = strdup(tok->pb->buf);
                    LEVEL.savedState = JSON_STATE_OBJECT_FIELD_END;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else if (c == '\\')
                {
                    LEVEL.savedState = JSON_STATE_OBJECT_FIELD;
                    LEVEL.state = JSON_STATE_STRING_ESCAPE;
                }
                else
                {
                    JsonPrintBuffer_Append(tok->pb, &c, 1);
                }
                break;

            case JSON_STATE_OBJECT_FIELD_END:
                if (c != ':') FAIL(JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_SEP);
                LEVEL.savedState = JSON_STATE_OBJECT_VALUE;
                LEVEL.state = JSON_STATE_EATWS;
                break;

            case JSON_STATE_OBJECT_VALUE:
                // The same limit as for array elements: a member's value takes a level of its own.
                if (tok->depth >= JSON_TOKENER_MAX_DEPTH - 1) FAIL(JSON_TOKENER_ERROR_DEPTH);
                LEVEL.state = JSON_STATE_OBJECT_VALUE_ADD;
                tok->depth++;
                ResetLevel(tok, tok->depth);
                goto redo_char;

            case JSON_STATE_OBJECT_VALUE_ADD:
                // The name is null when strdup found no memory; the member is then dropped and its
                // value released.
                if (LEVEL.fieldName != nullptr)
                    JsonValue_ObjectAdd(LEVEL.current, LEVEL.fieldName, LEVEL.child);
                else
                    JsonValue_Release(LEVEL.child);
                // Child and name are both cleared, so that the next member starts empty and a
                // reset finds nothing to free twice.
                LEVEL.child = nullptr;
                free(LEVEL.fieldName);
                LEVEL.fieldName = nullptr;
                LEVEL.savedState = JSON_STATE_OBJECT_SEP;
                LEVEL.state = JSON_STATE_EATWS;
                goto redo_char;

            case JSON_STATE_OBJECT_SEP:
                if (c == '}')
                {
                    LEVEL.savedState = JSON_STATE_FINISH;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else if (c == ',')
                {
                    // The state that follows '{' also follows ',', so "{}" and "{\"a\":1,}" both
                    // close there.
                    LEVEL.savedState = JSON_STATE_OBJECT_FIELD_START;
                    LEVEL.state = JSON_STATE_EATWS;
                }
                else
                {
                    FAIL(JSON_TOKENER_ERROR_PARSE_OBJECT_VALUE_SEP);
                }
                break;
        }
        // Nothing may be read past the terminator, and the offset stays on it.
        if (atTerminator) break;
        tok->charOffset++;
    }

// For "[1" read up to its terminator, the number is stored first, then ARRAY_SEP rejects the zero
// character; the error is turned from a missing ',' into the end of data.
out:
    // Running into the terminator before the value is complete reports the end of data, whatever state failed.
    if (atTerminator && tok->err != JSON_TOKENER_CONTINUE && LEVEL.state != JSON_STATE_FINISH &&
        LEVEL.savedState != JSON_STATE_FINISH)
        tok->err = JSON_TOKENER_ERROR_PARSE_EOF;

    if (tok->err == JSON_TOKENER_SUCCESS)
    {
        JsonValue* result = tok->stack[0].current;
        // Taken off the stack so that the reset does not release it; the reference goes to the
        // caller.
        tok->stack[0].current = nullptr;
        ResetStack(tok);
        return result;
    }
    // After a real error the partial values are dropped and the tokener is ready for a new text.
    // After CONTINUE they stay for the next call.
    if (tok->err != JSON_TOKENER_CONTINUE) ResetStack(tok);
    return nullptr;
#undef FAIL
#undef LEVEL
}

// Parses one whole text with a tokener of its own. A null result can come with any error, so
// callers that need the cause pass error, which may be null.
JsonValue* JSON_Parse(const char* text, EJsonTokenerError* error)
{
    JsonTokener* tok = JsonTokener_New();
    if (tok == nullptr)
    {
        if (error != nullptr) *error = JSON_TOKENER_ERROR_PARSE_UNEXPECTED;
        return nullptr;
    }
    // Length -1 means up to the terminator, which lets a bare number or literal such as "12"
    // finish.
    JsonValue* value = JsonTokener_ParseEx(tok, text, -1);
    // Read before the tokener is freed; the value itself has already left its stack.
    if (error != nullptr) *error = tok->err;
    JsonTokener_Free(tok);
    return value;
}
