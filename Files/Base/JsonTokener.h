#pragma once

struct JsonValue;
struct JsonPrintBuffer;

enum EJsonTokenerError
{
    JSON_TOKENER_SUCCESS = 0,
    JSON_TOKENER_CONTINUE = 1,
    JSON_TOKENER_ERROR_DEPTH = 2,
    JSON_TOKENER_ERROR_PARSE_EOF = 3,
    JSON_TOKENER_ERROR_PARSE_UNEXPECTED = 4,
    JSON_TOKENER_ERROR_PARSE_NULL = 5,
    JSON_TOKENER_ERROR_PARSE_BOOLEAN = 6,
    JSON_TOKENER_ERROR_PARSE_NUMBER = 7,
    JSON_TOKENER_ERROR_PARSE_ARRAY = 8,
    JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_NAME = 9,
    JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_SEP = 10,
    JSON_TOKENER_ERROR_PARSE_OBJECT_VALUE_SEP = 11,
    JSON_TOKENER_ERROR_PARSE_STRING = 12,
    JSON_TOKENER_ERROR_PARSE_COMMENT = 13,
};

enum EJsonTokenerState
{
    JSON_STATE_EATWS,
    JSON_STATE_START,
    JSON_STATE_FINISH,
    JSON_STATE_NULL,
    JSON_STATE_COMMENT_START,
    JSON_STATE_COMMENT,
    JSON_STATE_COMMENT_EOL,
    JSON_STATE_COMMENT_END,
    JSON_STATE_STRING,
    JSON_STATE_STRING_ESCAPE,
    JSON_STATE_ESCAPE_UNICODE,
    JSON_STATE_BOOLEAN,
    JSON_STATE_NUMBER,
    JSON_STATE_ARRAY,
    JSON_STATE_ARRAY_ADD,
    JSON_STATE_ARRAY_SEP,
    JSON_STATE_OBJECT_FIELD_START,
    JSON_STATE_OBJECT_FIELD,
    JSON_STATE_OBJECT_FIELD_END,
    JSON_STATE_OBJECT_VALUE,
    JSON_STATE_OBJECT_VALUE_ADD,
    JSON_STATE_OBJECT_SEP,
};

constexpr int JSON_TOKENER_MAX_DEPTH = 32;

struct JsonTokenerLevel
{
    EJsonTokenerState state;
    EJsonTokenerState savedState;
    JsonValue* current; // the value being built at this level
    JsonValue* child;   // a finished child on its way into current
    char* fieldName;    // the member name waiting for its value
};

// Reader state; it keeps everything needed to continue when more text arrives.
struct JsonTokener
{
    JsonPrintBuffer* pb;
    int depth;
    bool isDouble;
    int stPos;      // position inside a literal or a \u escape
    int charOffset; // bytes consumed by the last JsonTokener_ParseEx call
    EJsonTokenerError err;
    unsigned int ucsChar;
    char quoteChar;
    JsonTokenerLevel stack[JSON_TOKENER_MAX_DEPTH];
};

JsonTokener* JsonTokener_New();
void JsonTokener_Free(JsonTokener* tok);
// Clears the stack from the top level down, releasing pending values and names.
void JsonTokener_Reset(JsonTokener* tok);

// Reads up to len bytes (-1: up to the terminator). Returns the top-level value with one reference once it is
// complete, else null with the code in tok->err (JSON_TOKENER_CONTINUE when more text is needed).
JsonValue* JsonTokener_ParseEx(JsonTokener* tok, const char* text, int len);

const char* JsonTokener_ErrorText(EJsonTokenerError code);

// Parses a whole zero-terminated text. Null on error, with the code stored through error when it is given.
JsonValue* JSON_Parse(const char* text, EJsonTokenerError* error = nullptr);
