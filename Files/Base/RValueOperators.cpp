/*
 * Applies arithmetic, stepping, comparison and indexing to script values whose kind is only known
 * at run time. The left operand's kind picks the rule and the right operand is converted to suit
 * it, so swapping the operands can change both the kind and the value of the result. The
 * two-operand forms copy the left operand, run a compound assignment on the copy and return it.
 * Failures go to the VM_Error hook, and the code after each report still leaves something usable
 * in case that call returns.
 */
#include "Files/Base/RValueOperators.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringBuilder.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstdint>

double g_MathEpsilon = MATH_EPSILON_DEFAULT;

// Reals are read directly and other kinds go through RValue_ToReal. The const_cast is there
// because the converters take a writable value: converting an array can create its element [0][0].
static double Operand_Number(const RValue& value)
{
    if (value.Kind() == KIND_REAL) return value.val;
    return RValue_ToReal(const_cast<RValue*>(&value));
}

static int32_t Operand_Int32(const RValue& value)
{
    return RValue_ToInt32(const_cast<RValue*>(&value));
}

static int64_t Operand_Int64(const RValue& value)
{
    return RValue_ToInt64(const_cast<RValue*>(&value));
}

// Integer arithmetic wraps like the machine's; it is done unsigned so that wrapping is defined.
static int32_t Wrap32(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

static int64_t Wrap64(uint64_t bits)
{
    return static_cast<int64_t>(bits);
}

// Division by zero gives 0, and the smallest integer divided by -1 wraps to itself, so no division stops the game.
static int32_t Divide32(int32_t a, int32_t b)
{
    if (b == 0) return 0;
    // The smallest int32 divided by -1 has no int32 result and is undefined in C++, so -1 is
    // handled by negating unsigned: 0 - 0x80000000 is 0x80000000 again.
    if (b == -1) return Wrap32(0u - static_cast<uint32_t>(a));
    return a / b;
}

static int64_t Divide64(int64_t a, int64_t b)
{
    if (b == 0) return 0;
    if (b == -1) return Wrap64(0u - static_cast<uint64_t>(a));
    return a / b;
}

// The two builders are locals so that the texts handed to VM_Error stay alive for the whole call.
// Neither operand is changed.
static void Operator_TypeError(const char* symbol, const RValue& left, const RValue& right)
{
    CStringBuilder leftText;
    CStringBuilder rightText;
    leftText.AppendValue(left);
    rightText.AppendValue(right);
    CoreHooks().VM_Error("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", symbol, leftText.Text(),
                         static_cast<int>(left.Kind()), rightText.Text(), static_cast<int>(right.Kind()));
}

static const char* String_TextOf(const RValue& value)
{
    return value.pString != nullptr ? value.pString->m_pText : nullptr;
}

static void String_ConcatInto(RValue& left, const char* right)
{
    // The joined text is complete before the left string is replaced, so right may point into
    // left's own text, as in s += s. The buffer is ours and is freed once left has been set from
    // it.
    char* joined = String_Concat(String_TextOf(left), right);
    RValue_SetString(&left, joined);
    TK_FREE(joined);
}

// Decides which message a string += gives, and whether a postfix step has an old number to return.
static bool Kind_IsNumber(RValueKind kind)
{
    return kind == KIND_REAL || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64;
}

RValue& operator+=(RValue& left, const RValue& right)
{
    switch (left.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            // Only val changes and the kind stays, so a bool holding 1 plus 1 is still a bool, now
            // holding 2.
            left.val += Operand_Number(right);
            break;
        case KIND_STRING:
            if (right.Kind() == KIND_STRING)
                String_ConcatInto(left, String_TextOf(right));
            else if (Kind_IsNumber(right.Kind()))
                CoreHooks().VM_Error("unable to add a number to string");
            else
                Operator_TypeError("+=", left, right);
            break;
        case KIND_INT32:
            // The left kind is kept whatever the right one is: int32 2147483647 plus 1 wraps to
            // -2147483648, and an int64 on the right does not widen the sum as it does in *= and
            // /=.
            left.v32 = Wrap32(static_cast<uint32_t>(left.v32) + static_cast<uint32_t>(Operand_Int32(right)));
            break;
        case KIND_INT64:
            left.v64 = Wrap64(static_cast<uint64_t>(left.v64) + static_cast<uint64_t>(Operand_Int64(right)));
            break;
        default:
            Operator_TypeError("+=", left, right);
            break;
    }
    return left;
}

RValue& operator-=(RValue& left, const RValue& right)
{
    switch (left.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            left.val -= Operand_Number(right);
            break;
        case KIND_INT32:
            left.v32 = Wrap32(static_cast<uint32_t>(left.v32) - static_cast<uint32_t>(Operand_Int32(right)));
            break;
        case KIND_INT64:
            left.v64 = Wrap64(static_cast<uint64_t>(left.v64) - static_cast<uint64_t>(Operand_Int64(right)));
            break;
        default:
            Operator_TypeError("-=", left, right);
            break;
    }
    return left;
}

// The integer rules shared by *= and /=: int32 with int64 widens to int64, two int32 stay int32, int64 with either
// stays int64, and an integer with any other kind becomes a real.
template <typename Op32, typename Op64, typename OpReal>
static void Operator_IntegerMulDiv(RValue& left, const RValue& right, Op32 op32, Op64 op64, OpReal opReal)
{
    RValueKind rightKind = right.Kind();
    if (left.Kind() == KIND_INT32 && rightKind == KIND_INT64)
    {
        // The old v32 is read as an argument before v64 is written, and the kind is switched last,
        // once the payload matches it.
        left.v64 = op64(static_cast<int64_t>(left.v32), right.v64);
        left.kind = KIND_INT64;
    }
    else if (left.Kind() == KIND_INT32 && rightKind == KIND_INT32)
    {
        left.v32 = op32(left.v32, right.v32);
    }
    else if (left.Kind() == KIND_INT64 && (rightKind == KIND_INT64 || rightKind == KIND_INT32))
    {
        left.v64 = op64(left.v64, rightKind == KIND_INT64 ? right.v64 : static_cast<int64_t>(right.v32));
    }
    else
    {
        // Reached when right is neither int32 nor int64, so int32 7 times real 0.5 becomes the
        // real 3.5. An int64 beyond 2^53 may be rounded on the way to double. A right kind that
        // RValue_ToReal refuses counts as 0 after its error.
        double whole = left.Kind() == KIND_INT32 ? static_cast<double>(left.v32) : static_cast<double>(left.v64);
        double result = opReal(whole, Operand_Number(right));
        left.val = result;
        left.kind = KIND_REAL;
    }
}

RValue& operator*=(RValue& left, const RValue& right)
{
    switch (left.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            left.val *= Operand_Number(right);
            break;
        case KIND_INT32:
        case KIND_INT64:
            // The operand kinds decide the width: 65536 * 65536 as two int32 wraps to 0, but with
            // one of them int64 it gives 4294967296.
            Operator_IntegerMulDiv(
                left, right,
                [](int32_t a, int32_t b) { return Wrap32(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); },
                [](int64_t a, int64_t b) { return Wrap64(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); },
                [](double a, double b) { return a * b; });
            break;
        default:
            Operator_TypeError("*=", left, right);
            break;
    }
    return left;
}

RValue& operator/=(RValue& left, const RValue& right)
{
    switch (left.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            left.val /= Operand_Number(right);
            break;
        case KIND_INT32:
        case KIND_INT64:
            // Two integers divide as integers, so 7 / 2 is 3 and -7 / 2 is -3, while int32 7 /
            // real 2 is the real 3.5. Only the integer pairs turn a zero divisor into 0; the real
            // division has no such check.
            Operator_IntegerMulDiv(left, right, Divide32, Divide64, [](double a, double b) { return a / b; });
            break;
        default:
            Operator_TypeError("/=", left, right);
            break;
    }
    return left;
}

// The number and text forms compare the whole kind word.
RValue& operator+=(RValue& left, double right)
{
    switch (left.kind)
    {
        case KIND_REAL:
        case KIND_BOOL:
            left.val += right;
            break;
        case KIND_STRING:
            CoreHooks().VM_Error("unable to add a number to string");
            break;
        case KIND_INT32:
            // The addend is truncated before the sum, so int32 5 += 2.9 gives 7, and 5 += -0.5
            // leaves 5.
            left.v32 = Wrap32(static_cast<uint32_t>(left.v32) + static_cast<uint32_t>(Real_ToInt32(right)));
            break;
        case KIND_INT64:
            left.v64 = Wrap64(static_cast<uint64_t>(left.v64) + static_cast<uint64_t>(Real_ToInt64(right)));
            break;
        // Other kinds are left as they are without an error, unlike the form that takes an RValue
        // on the right, which reports them.
        default:
            break;
    }
    return left;
}

// Takes the integer as it is, with no detour through double when left is an integer kind, so large
// int64 values keep their low digits.
RValue& operator+=(RValue& left, int right)
{
    switch (left.kind)
    {
        case KIND_REAL:
        case KIND_BOOL:
            left.val += static_cast<double>(right);
            break;
        case KIND_STRING:
            CoreHooks().VM_Error("unable to add a number to string");
            break;
        case KIND_INT32:
            left.v32 = Wrap32(static_cast<uint32_t>(left.v32) + static_cast<uint32_t>(right));
            break;
        case KIND_INT64:
            left.v64 = Wrap64(static_cast<uint64_t>(left.v64) + static_cast<uint64_t>(static_cast<int64_t>(right)));
            break;
        default:
            break;
    }
    return left;
}

// The mirror of the number forms: text joins only onto a string, a number on the left is reported
// and left unchanged, and other kinds are ignored.
RValue& operator+=(RValue& left, const char* right)
{
    switch (left.kind)
    {
        case KIND_STRING:
            String_ConcatInto(left, right);
            break;
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL:
            CoreHooks().VM_Error("unable to add a string to a number");
            break;
        default:
            break;
    }
    return left;
}

// Steps the value within its own kind. A step of -1 is added as its unsigned bit pattern,
// 4294967295 for int32, so 5 wraps round to 4. The error text wants two operands, so the value is
// given as both.
static RValue& Operator_Step(RValue& value, int step, const char* symbol)
{
    switch (value.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            value.val += static_cast<double>(step);
            break;
        case KIND_INT32:
            value.v32 = Wrap32(static_cast<uint32_t>(value.v32) + static_cast<uint32_t>(step));
            break;
        case KIND_INT64:
            value.v64 = Wrap64(static_cast<uint64_t>(value.v64) + static_cast<uint64_t>(static_cast<int64_t>(step)));
            break;
        default:
            Operator_TypeError(symbol, value, value);
            break;
    }
    return value;
}

RValue& operator++(RValue& value)
{
    return Operator_Step(value, 1, "++");
}

RValue& operator--(RValue& value)
{
    return Operator_Step(value, -1, "--");
}

static RValue Operator_PostStep(RValue& value, int step, const char* symbol)
{
    RValue result(value);
    // The copy has to be taken before the step to hold the old value. For a kind that cannot step,
    // the error is raised and the copy is released, so the caller does not get the old string or
    // array back.
    bool steps = Kind_IsNumber(value.Kind());
    Operator_Step(value, step, symbol);
    if (!steps) RValue_Release(&result);
    return result;
}

RValue operator++(RValue& value, int)
{
    return Operator_PostStep(value, 1, "++");
}

RValue operator--(RValue& value, int)
{
    return Operator_PostStep(value, -1, "--");
}

static RValue Value_Real(double number)
{
    RValue value;
    value.val = number;
    value.flags = 0;
    value.kind = KIND_REAL;
    return value;
}

// The result is a copy of the temporary that received the compound operation; the temporaries are released.
static RValue Value_Finish(RValue& work)
{
    // The copy must come first: once work is released there is nothing left to copy the result
    // from.
    RValue result(work);
    RValue_Release(&work);
    return result;
}

// Both operands are copied, so the compound operation never writes to the caller's own cells. The
// copy of left becomes the result, and the copy of right is released once it has been used.
template <typename Compound> static RValue Operator_Binary(const RValue& left, const RValue& right, Compound compound)
{
    RValue work(left);
    RValue other(right);
    compound(work, other);
    RValue_Release(&other);
    return Value_Finish(work);
}

// Uses the += form for a double, so a left value of a kind it ignores comes back as a plain copy
// with no error, where operator- with a double reports it. An int32 left stays int32: 5 + 2.9 is
// 7.
RValue operator+(const RValue& left, double right)
{
    RValue work(left);
    work += right;
    return Value_Finish(work);
}

RValue operator+(const RValue& left, float right)
{
    return left + static_cast<double>(right);
}

RValue operator+(const RValue& left, int right)
{
    RValue work(left);
    work += right;
    return Value_Finish(work);
}

RValue operator+(const RValue& left, const RValue& right)
{
    return Operator_Binary(left, right, [](RValue& a, const RValue& b) { a += b; });
}

// The real on the left sets the kind of the result, so 2.9 + int32 5 is the real 7.9, not 7.
RValue operator+(double left, const RValue& right)
{
    return Operator_Binary(Value_Real(left), right, [](RValue& a, const RValue& b) { a += b; });
}

// The integer becomes a real first, so 1 + int32 5 is the real 6, while int32 5 + 1 stays int32.
RValue operator+(int left, const RValue& right)
{
    return static_cast<double>(left) + right;
}

RValue operator-(const RValue& left, double right)
{
    return Operator_Binary(left, Value_Real(right), [](RValue& a, const RValue& b) { a -= b; });
}

// The integer is passed as a real, yet an int32 or int64 left keeps its kind, because -= converts
// the right side back.
RValue operator-(const RValue& left, int right)
{
    return left - static_cast<double>(right);
}

RValue operator-(const RValue& left, const RValue& right)
{
    return Operator_Binary(left, right, [](RValue& a, const RValue& b) { a -= b; });
}

RValue operator-(double left, const RValue& right)
{
    return Operator_Binary(Value_Real(left), right, [](RValue& a, const RValue& b) { a -= b; });
}

RValue operator-(int left, const RValue& right)
{
    return static_cast<double>(left) - right;
}

RValue operator*(const RValue& left, double right)
{
    return Operator_Binary(left, Value_Real(right), [](RValue& a, const RValue& b) { a *= b; });
}

// Unlike subtraction, this turns an integer left into a real: int32 3 * 2 reaches *= with a real
// on the right and gives the real 6.
RValue operator*(const RValue& left, int right)
{
    return left * static_cast<double>(right);
}

RValue operator*(const RValue& left, const RValue& right)
{
    return Operator_Binary(left, right, [](RValue& a, const RValue& b) { a *= b; });
}

RValue operator*(double left, const RValue& right)
{
    return Operator_Binary(Value_Real(left), right, [](RValue& a, const RValue& b) { a *= b; });
}

RValue operator*(int left, const RValue& right)
{
    return static_cast<double>(left) * right;
}

RValue operator/(const RValue& left, double right)
{
    return Operator_Binary(left, Value_Real(right), [](RValue& a, const RValue& b) { a /= b; });
}

RValue operator/(const RValue& left, const RValue& right)
{
    return Operator_Binary(left, right, [](RValue& a, const RValue& b) { a /= b; });
}

RValue operator/(double left, const RValue& right)
{
    return Operator_Binary(Value_Real(left), right, [](RValue& a, const RValue& b) { a /= b; });
}

bool operator==(const RValue& value, int n)
{
    uint32_t kind = value.kind;
    // The kind is tested before any conversion, so comparing a string or an array with an integer
    // is simply false and raises no error.
    if (kind != KIND_REAL && kind != KIND_INT32 && kind != KIND_INT64 && kind != KIND_BOOL) return false;
    return std::fabs(Operand_Number(value) - static_cast<double>(n)) <= g_MathEpsilon;
}

// The tolerance is taken off the "less" side, so a number that == accepts as equal to n is never
// also less than it. With the default epsilon, 2.99999999995 equals 3 and is not below it.
bool operator<(const RValue& value, int n)
{
    return Operand_Number(value) - static_cast<double>(n) < -g_MathEpsilon;
}

// Where a failed element access points: a cell that holds nothing, so callers that go on after a suppressed error
// read undefined instead of following a null reference.
static RValue s_MissingElement;

static RValue& Element_Missing()
{
    // Cleared on each failure, so that a value written through an earlier failed access is not
    // read back by the next one. The cell is shared: references from separate failures point to
    // the same place.
    RValue_Release(&s_MissingElement);
    return s_MissingElement;
}

RValue& RValue::operator[](int index)
{
    if (Kind() != KIND_ARRAY || pArray == nullptr)
    {
        CoreHooks().VM_Error("trying to index variable that is not an array");
        // A value that is not an array answers with itself, not with the missing cell, so a write
        // through the reference after a suppressed error replaces this value.
        return *this;
    }
    // An array without an owner is claimed by the value it is indexed through; an owner already
    // set is kept.
    if (pArray->m_pOwner == nullptr) pArray->m_pOwner = this;
    int row, column;
    Array_SplitIndex(index, &row, &column);
    // The row must be checked before m_pRows is read. Each row has its own length, so the column
    // is checked against this row only. Nothing grows here: with 2 rows, row 2 is an error.
    if (row < 0 || row >= pArray->m_RowCount)
    {
        CoreHooks().VM_Error("first index out of bounds request %d maximum size is %d", row, pArray->m_RowCount);
        return Element_Missing();
    }
    const SValueArrayRow& r = pArray->m_pRows[row];
    if (column < 0 || column >= r.m_Length)
    {
        CoreHooks().VM_Error("second index out of bounds request %d,%d maximum size is %d", row, column, r.m_Length);
        return Element_Missing();
    }
    // The reference points into the row's own storage, so it must not be kept past a change that
    // moves or frees those cells.
    return r.m_pCells[column];
}
