// Score, lives, health and their captions, the room transition, the cursor sprite and the error state.
#include "Files/Variable/GlobalVariables.h"

#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Script/Script.h"
#include "Files/Support/Console.h"

#include <cmath>

// These initial values are repeated in Variable_ResetGameState; change both together, or a reset
// game starts differently from a fresh one.
int32_t g_Score = 0;
int32_t g_Lives = -1;
double g_Health = 100.0;
bool g_bShowScore = true;
bool g_bShowLives = false;
bool g_bShowHealth = false;
bool g_bCaptionSet = false;
CValueString* g_pCaptionScore = nullptr;
CValueString* g_pCaptionLives = nullptr;
CValueString* g_pCaptionHealth = nullptr;
int32_t g_TransitionKind = 0;
int32_t g_CursorSprite = -1;

namespace
{
constexpr int kEventOther = 7;
constexpr int kOtherNoMoreLives = 6;
constexpr int kOtherNoMoreHealth = 9;

// Gives back the counted reference that SetCaption took. Clearing the pointer makes a second call
// harmless.
void ReleaseCaption(CValueString*& caption)
{
    if (caption != nullptr) caption->Release();
    caption = nullptr;
}

// A string value: the caption takes a counted reference to its record; any other kind leaves no caption.
void SetCaption(CValueString*& caption, RValue* value)
{
    CValueString* record = value->Kind() == KIND_STRING ? value->pString : nullptr;
    // The new reference is taken before the old one is dropped, because both may be the same
    // record. With a count of 1, assigning a caption to itself goes 1, 2, 1; in the other order it
    // would reach 0 while the record is still needed.
    if (record != nullptr) record->AddRef();
    ReleaseCaption(caption);
    caption = record;
}

// A missing record or text reads as an empty string, so scripts get a string in every case.
// GV_ErrorLast uses it for the error text too.
void GetCaption(const CValueString* caption, RValue* out)
{
    RValue_Release(out);
    RValue_CreateString(out, caption != nullptr && caption->m_pText != nullptr ? caption->m_pText : "");
}
} // namespace

void Variable_SetReal(RValue* out, double value)
{
    // out may still own a string or object, so it is released while its kind and payload are
    // intact, and only then overwritten.
    RValue_Release(out);
    out->val = value;
    out->kind = KIND_REAL;
}

double Variable_Number(RValue* value)
{
    return value->Kind() == KIND_REAL ? value->val : RValue_ToReal(value);
}

int32_t Variable_Rounded(RValue* value)
{
    // lrint follows the current rounding mode, by default to nearest with halves going to the even
    // number: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
    return static_cast<int32_t>(std::lrint(Variable_Number(value)));
}

bool Variable_Flag(RValue* value)
{
    // Rounding comes first, so 0.5 becomes 0 and is false, while 0.6 becomes 1 and is true.
    // Negative numbers are false.
    return Variable_Rounded(value) > 0;
}

// Assigns the globals directly instead of going through the setters, so dropping lives from 3 to
// -1 here performs no event. The captions go through ReleaseCaption so that their references are
// given back.
void Variable_ResetGameState()
{
    g_Score = 0;
    g_Lives = -1;
    g_Health = 100.0;
    g_bShowScore = true;
    g_bShowLives = false;
    g_bShowHealth = false;
    g_bCaptionSet = false;
    g_TransitionKind = 0;
    g_CursorSprite = -1;
    view_current = 0;
    ReleaseCaption(g_pCaptionScore);
    ReleaseCaption(g_pCaptionLives);
    ReleaseCaption(g_pCaptionHealth);
}

bool GV_Score(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_Score);
    return true;
}

bool SV_Score(CInstance*, int, RValue* value)
{
    g_Score = Variable_Rounded(value);
    return true;
}

bool GV_Lives(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_Lives);
    return true;
}

bool SV_Lives(CInstance*, int, RValue* value)
{
    const int32_t before = g_Lives;
    g_Lives = Variable_Rounded(value);
    // Fires only when the value crosses from above zero: 1 to 0 performs the event, while 0 to -1
    // and -1 to 0 do not. The new value is stored first, so the event's code already reads it.
    if (before > 0 && g_Lives <= 0) PerformEventAll(kEventOther, kOtherNoMoreLives);
    return true;
}

bool GV_Health(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_Health);
    return true;
}

bool SV_Health(CInstance*, int, RValue* value)
{
    const double before = g_Health;
    g_Health = Variable_Number(value);
    // Health is not rounded, so 0.4 still counts as health left. The negated comparison makes a
    // NaN count as none left, which g_Health <= 0 would miss.
    if (before > 0 && !(g_Health > 0)) PerformEventAll(kEventOther, kOtherNoMoreHealth);
    return true;
}

bool GV_ShowScore(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_bShowScore ? 1 : 0);
    return true;
}

bool SV_ShowScore(CInstance*, int, RValue* value)
{
    g_bShowScore = Variable_Flag(value);
    // Set by any write to show_score, even one that turns it off; the lives and health setters
    // leave it alone.
    g_bCaptionSet = true;
    return true;
}

bool GV_ShowLives(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_bShowLives ? 1 : 0);
    return true;
}

bool SV_ShowLives(CInstance*, int, RValue* value)
{
    g_bShowLives = Variable_Flag(value);
    return true;
}

bool GV_ShowHealth(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_bShowHealth ? 1 : 0);
    return true;
}

bool SV_ShowHealth(CInstance*, int, RValue* value)
{
    g_bShowHealth = Variable_Flag(value);
    return true;
}

bool GV_CaptionScore(CInstance*, int, RValue* out)
{
    GetCaption(g_pCaptionScore, out);
    return true;
}

bool SV_CaptionScore(CInstance*, int, RValue* value)
{
    SetCaption(g_pCaptionScore, value);
    return true;
}

bool GV_CaptionLives(CInstance*, int, RValue* out)
{
    GetCaption(g_pCaptionLives, out);
    return true;
}

bool SV_CaptionLives(CInstance*, int, RValue* value)
{
    SetCaption(g_pCaptionLives, value);
    return true;
}

bool GV_CaptionHealth(CInstance*, int, RValue* out)
{
    GetCaption(g_pCaptionHealth, out);
    return true;
}

bool SV_CaptionHealth(CInstance*, int, RValue* value)
{
    SetCaption(g_pCaptionHealth, value);
    return true;
}

bool GV_TransitionKind(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_TransitionKind);
    return true;
}

// Room transitions are not supported: any kind is stored as 0. The value is converted like every other number
// (a string or pointer payload is not read as a real).
bool SV_TransitionKind(CInstance*, int, RValue* value)
{
    g_TransitionKind = Variable_Rounded(value);
    DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_TransitionKind = 0;
    return true;
}

bool GV_TransitionSteps(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, 0);
    return true;
}

// Accepts and drops the value, so scripts that assign the variable keep running;
// GV_TransitionSteps goes on reading 0.
bool SV_TransitionSteps(CInstance*, int, RValue*)
{
    return true;
}

bool GV_CursorSprite(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CursorSprite);
    return true;
}

bool SV_CursorSprite(CInstance*, int, RValue* value)
{
    g_CursorSprite = Variable_Rounded(value);
    return true;
}

bool GV_ErrorOccurred(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_bErrorOccurred ? 1 : 0);
    return true;
}

// Set when the number is not below 0.5 (a NaN sets it); converted like every other number.
bool SV_ErrorOccurred(CInstance*, int, RValue* value)
{
    g_bErrorOccurred = !(Variable_Number(value) < 0.5);
    return true;
}

bool GV_ErrorLast(CInstance*, int, RValue* out)
{
    // pString is meaningful only for the string kind, so the kind is tested first; any other state
    // reads as empty text.
    const bool hasText = g_LastError.Kind() == KIND_STRING && g_LastError.pString != nullptr;
    GetCaption(hasText ? g_LastError.pString : nullptr, out);
    return true;
}

bool SV_ErrorLast(CInstance*, int, RValue* value)
{
    // A string shares its record with g_LastError, and any other kind clears the stored error.
    // g_bErrorOccurred is not touched either way.
    if (value->Kind() == KIND_STRING && value->pString != nullptr)
        RValue_SetStringRecord(&g_LastError, value->pString);
    else
        RValue_Release(&g_LastError);
    return true;
}
