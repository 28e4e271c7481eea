/*
 * Turns assembly text into code entries and a variable list, then writes them as chunks. The same
 * statement handler runs over the text twice: the first pass creates the code entries and records
 * label positions, the second appends words, declares variables and pools strings. Both passes
 * advance the byte position alike, so a label found in the first is right in the second.
 * Assembling comes before writing, with the same writer, because pushed strings are stored as
 * indexes into its pool.
 */
#include "gamedata/Assembler.h"

#include "gamedata/FuncWriter.h"
#include "gamedata/VariWriter.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace
{
// Bit 30 of an instruction word says that operand bytes follow it.
constexpr uint32_t kOperand = 0x40000000u;

struct SOpName
{
    const char* name;
    uint32_t op;
};

// The number is the opcode that goes into the top byte of the word.
const SOpName kBinary[] = {{"mul", 8},  {"div", 9}, {"rem", 10}, {"mod", 11}, {"add", 12}, {"sub", 13},
                           {"and", 14}, {"or", 15}, {"xor", 16}, {"shl", 19}, {"shr", 20}};
// The position is the comparison code, so slot 0 stays empty and lt is 1.
const char* const kComparisons[] = {"", "lt", "le", "eq", "ne", "ge", "gt"};

// The type number is the letter's position: d 0, f 1, i 2, l 3, b 4, v 5, s 6, e 7. Anything but a
// single known letter gives -1.
int TypeOf(std::string_view letter)
{
    static const char kLetters[] = "dfilbvse";
    if (letter.size() != 1) return -1;
    const char* at = std::strchr(kLetters, letter[0]);
    // strchr also finds the terminator when asked for a zero character, so that match is turned
    // down here.
    return at != nullptr && *at != '\0' ? static_cast<int>(at - kLetters) : -1;
}

// Packs the opcode into bits 24-31, t2 into 20-23 and t1 into 16-19. For example add.i.v is opcode
// 12 with t1 2 and t2 5, which gives 0x0C520000. The low part is not masked here, so callers must
// keep it within 16 bits.
uint32_t Word(uint32_t op, int t1, int t2, uint32_t low)
{
    return (op << 24) | (static_cast<uint32_t>(t2 & 0xF) << 20) | (static_cast<uint32_t>(t1 & 0xF) << 16) | low;
}

// The parts are views into s and live no longer than its text. There is at least one part, even
// for empty input, so callers may read parts[0].
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Running up to i == size closes the last part, which has no separator after it.
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep)
        {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// Tokens of a line: words, and one quoted string kept with its quotes.
std::vector<std::string> Tokens(std::string_view line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t')
        {
            ++i;
            continue;
        }
        // A comment ends the line only outside quotes; the string loop below consumes semicolons
        // as text.
        if (line[i] == ';') break;
        if (line[i] == '"')
        {
            // The opening quote stays as a marker, so push.s can tell a string from a bare word;
            // the closing one is dropped.
            std::string text = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i)
            {
                if (line[i] == '\\' && i + 1 < line.size())
                {
                    ++i;
                    text += line[i] == 'n' ? '\n' : line[i];
                }
                else
                    text += line[i];
            }
            ++i;
            tokens.push_back(text);
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ';')
            ++end;
        tokens.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Holds the state of one run. Code that changes the output checks m_pass, while code that advances
// m_pos must not, or labels would shift between the passes.
class CAssembler
{
public:
    CAssembler(CGameDataWriter& writer, SGDAssembly* out) : m_writer(writer), m_out(out) {}

    bool Run(std::string_view text, std::string* error)
    {
        // The lines are views into text, which has to stay alive for both passes.
        std::vector<std::string_view> lines = Split(text, '\n');
        // Pass 1 places the labels, pass 2 emits.
        for (m_pass = 1; m_pass <= 2; ++m_pass)
        {
            // Starting again at -1 makes the second pass revisit the entries that the first one
            // created, in the same order.
            m_codeIndex = -1;
            for (size_t n = 0; n < lines.size(); ++n)
            {
                m_line = static_cast<int>(n + 1);
                if (!Statement(Tokens(lines[n])))
                {
                    *error = "line " + std::to_string(m_line) + ": " + m_error;
                    return false;
                }
            }
        }
        return true;
    }

private:
    // Returns false so that a caller can report and leave in one statement; Run puts the line
    // number in front.
    bool Fail(const std::string& message)
    {
        m_error = message;
        return false;
    }

    size_t Pos() const { return m_pos; }

    // An instruction without an operand: 4 bytes, counted in both passes but written in the
    // second.
    void Emit(uint32_t word)
    {
        if (m_pass == 2) Code().Op(word);
        m_pos += 4;
    }
    // Sets the operand bit itself, so callers pass the plain word. The size counted is the word
    // plus the operand, for example 12 bytes for push.d.
    void Emit(uint32_t word, const void* operand, size_t size)
    {
        if (m_pass == 2) Code().Op(word | kOperand, operand, size);
        m_pos += 4 + size;
    }
    // Needs a preceding .code statement; by the second pass all entries exist, so the vector no
    // longer grows.
    CGDBytecode& Code() { return m_out->codes[static_cast<size_t>(m_codeIndex)].code; }

    // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0. The whole token must be
    // used up: 0x10 gives 16, while 7a is refused.
    bool Number(const std::string& token, int64_t* value)
    {
        char* end = nullptr;
        *value = std::strtoll(token.c_str(), &end, 0);
        return !token.empty() && *end == '\0';
    }

    // Declares a variable name on first use; returns its chunk kind.
    void Declare(const std::string& name, int kind)
    {
        // The map is keyed by name alone, so the first use fixes the kind and slot, and later uses
        // add nothing.
        if (m_pass != 2 || m_declared.count(name) != 0) return;
        // Local slots are numbered across the program, so a name keeps one slot in every code that uses it.
        m_declared[name] = kind;
        SGDAsmVariable v{name, kind, 0};
        if (kind == -7)
        {
            // The counter runs on across .code statements, so maxLocals ends up as the number of
            // distinct local names in the program.
            v.index = m_localsInCode++;
            if (static_cast<uint32_t>(m_localsInCode) > m_out->maxLocals)
                m_out->maxLocals = static_cast<uint32_t>(m_localsInCode);
        }
        else if (kind == -5)
            v.index = static_cast<int32_t>(m_out->globals++);
        else
            v.index = static_cast<int32_t>(m_out->instances++);
        m_out->variables.push_back(v);
    }

    // SCOPE.NAME[[]] -> target (low 16 bits), reference high bits and the name.
    bool Variable(const std::string& token, int* target, uint32_t* high, std::string* name, int* kind)
    {
        // Splits at the first dot, so the scope cannot contain one but the name can.
        const size_t dot = token.find('.');
        *kind = 0;
        if (dot == std::string::npos) return Fail("variable needs SCOPE.NAME: " + token);
        const std::string scope = token.substr(0, dot);
        *name = token.substr(dot + 1);
        bool indexed = false;
        // The length test leaves at least one character of name once the brackets are cut off.
        if (name->size() > 2 && name->compare(name->size() - 2, 2, "[]") == 0)
        {
            indexed = true;
            name->resize(name->size() - 2);
        }
        if (scope == "argument")
        {
            // Arguments are addressed by number (low byte) and scope level (next byte); nothing is linked.
            *target = -13;
            *kind = 0;
            *high = 0xA0000000u | (static_cast<uint32_t>(std::atoi(name->c_str())) & 0xFFFF);
            // An empty name tells EmitVariable to write the operand as it stands instead of
            // recording a reference; argument.2 has the operand 0xA0000002.
            name->clear();
            return true;
        }
        static const std::map<std::string, int> kScopes = {{"self", -1},  {"other", -2},  {"all", -3},
                                                           {"noone", -4}, {"global", -5}, {"builtin", -6},
                                                           {"local", -7}, {"stack", 0}};
        bool fromStack = false;
        auto it = kScopes.find(scope);
        int64_t number = 0;
        if (it != kScopes.end())
        {
            *target = it->second;
            // The stack scope shares target 0 with object index 0, so this flag is what tells them
            // apart in the high bits.
            fromStack = scope == "stack";
        }
        else if (Number(scope, &number))
            *target = static_cast<int>(number);
        else
            return Fail("unknown scope " + scope);
        *kind = *target == -7 ? -7 : *target == -5 ? -5 : -1;
        *high = (indexed ? 0u : 0x80000000u) | (fromStack ? 0u : 0x20000000u);
        Declare(*name, *kind);
        return true;
    }

    // Both paths take 8 bytes, the word and one operand word, so the position moves equally with
    // or without a linked name.
    void EmitVariable(uint32_t word, const std::string& name, uint32_t high)
    {
        if (name.empty())
        {
            Emit(word, &high, 4);
            return;
        }
        // RefVar sets the operand bit and notes the position, which GD_WriteCode later uses to
        // chain the name.
        if (m_pass == 2) Code().RefVar(word, name, high);
        m_pos += 8;
    }

    // Gives the byte distance from the current position, so it must be called before the
    // instruction is emitted. With the label at 8 and the branch at 20 the result is -12.
    bool Label(const std::string& name, int32_t* offsetFromHere)
    {
        *offsetFromHere = 0;
        // Labels further down are not known yet; 0 will do, since the operand's value does not
        // change the instruction's size.
        if (m_pass == 1) return true;
        // The code index in the key, as in "0:loop", lets each code entry reuse the same label
        // names.
        auto it = m_labels.find(std::to_string(m_codeIndex) + ":" + name);
        if (it == m_labels.end()) return Fail("unknown label " + name);
        *offsetFromHere = static_cast<int32_t>(it->second) - static_cast<int32_t>(Pos());
        return true;
    }

    // Handles one line by its mnemonic, the part of the first token before a dot. A branch must
    // emit the same number of bytes in both passes, whatever values it has at hand.
    bool Statement(const std::vector<std::string>& t)
    {
        if (t.empty()) return true;
        const std::string& head = t[0];
        if (head == ".code")
        {
            if (t.size() < 2) return Fail(".code needs a name");
            ++m_codeIndex;
            // Positions count from the start of each code entry, not from the start of the
            // program.
            m_pos = 0;
            if (m_pass == 2)
            {
                // entry=LABEL: the code starts at a label of its own (a function body that the top level skips).
                for (size_t i = 2; i < t.size(); ++i)
                {
                    // rfind with position 0 is a prefix test. The label stands below this line,
                    // which is why entry= waits for the second pass.
                    if (t[i].rfind("entry=", 0) != 0) continue;
                    auto it = m_labels.find(std::to_string(m_codeIndex) + ":" + t[i].substr(6));
                    if (it == m_labels.end()) return Fail("unknown label " + t[i].substr(6));
                    m_out->codes[static_cast<size_t>(m_codeIndex)].entryOffset = static_cast<uint32_t>(it->second);
                }
            }
            if (m_pass == 1)
            {
                SGDCode code;
                code.name = t[1];
                for (size_t i = 2; i < t.size(); ++i)
                {
                    if (t[i].rfind("locals=", 0) == 0) code.locals = static_cast<uint16_t>(std::atoi(t[i].c_str() + 7));
                    if (t[i].rfind("args=", 0) == 0)
                        code.arguments = static_cast<uint16_t>(std::atoi(t[i].c_str() + 5));
                }
                // Entries are added in the first pass alone; the second fills the bytecode of
                // these same objects.
                m_out->codes.push_back(std::move(code));
            }
            return true;
        }
        // The index is still -1 here if no entry has been opened, and there would be no code to
        // write to.
        if (m_codeIndex < 0) return Fail("statement before .code");
        // Tokens yields no empty token, so back() has a character to read. A label must stand
        // alone on its line.
        if (head.back() == ':' && t.size() == 1)
        {
            if (m_pass == 1) m_labels[std::to_string(m_codeIndex) + ":" + head.substr(0, head.size() - 1)] = Pos();
            return true;
        }
        // Optional trailing bits=N.
        std::vector<std::string> args(t.begin() + 1, t.end());
        uint32_t bits = 0;
        if (!args.empty() && args.back().rfind("bits=", 0) == 0)
        {
            // The mask keeps the extra bits out of the type and opcode fields.
            bits = static_cast<uint32_t>(std::strtoul(args.back().c_str() + 5, nullptr, 0)) & 0xFFFF;
            args.pop_back();
        }
        const std::vector<std::string_view> parts = Split(head, '.');
        const std::string mnemonic(parts[0]);
        // A missing type letter gives -1 just like an unknown one, so one check per operand covers
        // both.
        auto type = [&](size_t i) { return i < parts.size() ? TypeOf(parts[i]) : -1; };
        int64_t n = 0;

        if (mnemonic == "push")
        {
            const int ty = type(1);
            if (ty < 0 || args.empty()) return Fail("push needs a type and a value");
            const uint32_t word = Word(0, ty, 0, bits);
            switch (ty)
            {
                case 0:
                {
                    const double d = std::strtod(args[0].c_str(), nullptr);
                    Emit(word, &d, 8);
                    return true;
                }
                case 1:
                {
                    const float f = std::strtof(args[0].c_str(), nullptr);
                    Emit(word, &f, 4);
                    return true;
                }
                case 3:
                    if (!Number(args[0], &n)) return Fail("bad number");
                    Emit(word, &n, 8);
                    return true;
                case 5:
                {
                    int target = 0, kind = 0;
                    uint32_t high = 0;
                    std::string name;
                    if (!Variable(args[0], &target, &high, &name, &kind)) return false;
                    // The cast keeps the low half of a negative target: self is -1 and becomes
                    // 0xFFFF.
                    EmitVariable(word | static_cast<uint16_t>(target), name, high);
                    return true;
                }
                case 6:
                {
                    if (args[0].empty() || args[0][0] != '"') return Fail("push.s needs a quoted string");
                    // The first pass needs just the size, so strings enter the pool in the second.
                    const uint32_t index = m_pass == 2 ? m_writer.StringIndex(args[0].substr(1)) : 0;
                    Emit(word, &index, 4);
                    return true;
                }
                // Types i, b and e share a 4-byte integer operand.
                default:
                {
                    int32_t v = 0;
                    if (args[0].size() > 1 && args[0][0] == '@')
                    {
                        // The code offset of a label (try handlers take positions as numbers).
                        if (!Label(args[0].substr(1), &v)) return Fail(m_error);
                        // Label returned a distance from here; adding the position back gives the
                        // offset from the start of the code.
                        v += static_cast<int32_t>(Pos());
                    }
                    else
                    {
                        if (!Number(args[0], &n)) return Fail("bad number");
                        v = static_cast<int32_t>(n);
                    }
                    Emit(word, &v, 4);
                    return true;
                }
            }
        }
        if (mnemonic == "pushloc" || mnemonic == "pushglb")
        {
            int target = 0, kind = 0;
            uint32_t high = 0;
            std::string name;
            if (args.empty() || !Variable(args[0], &target, &high, &name, &kind)) return Fail("needs a variable");
            // The scope is still encoded as the target in the low 16 bits; the opcode, 1 or 2,
            // comes from the mnemonic.
            EmitVariable(Word(mnemonic == "pushloc" ? 1 : 2, 5, 0, static_cast<uint16_t>(target)), name, high);
            return true;
        }
        if (mnemonic == "pushbltn" || mnemonic == "pushi")
        {
            if (args.empty() || !Number(args[0], &n)) return Fail("needs a number");
            // pushi carries its value inside the word and takes 4 bytes, while pushbltn puts its
            // index in an operand and takes 8. For example pushi -1 is 0x040FFFFF.
            if (mnemonic == "pushi")
                Emit(Word(4, 15, 0, static_cast<uint16_t>(n)));
            else
            {
                const uint32_t v = static_cast<uint32_t>(n) | 0xA0000000u;
                Emit(Word(3, 5, 0, 0), &v, 4);
            }
            return true;
        }
        if (mnemonic == "pop")
        {
            const int t1 = type(1);
            const bool isDelete = parts.size() > 2 && parts[2] == "del";
            // The delete form is marked by 8 in the second type field, a value no type letter
            // produces.
            const int t2 = isDelete ? 8 : type(2);
            if (t1 < 0 || t2 < 0 || args.empty()) return Fail("pop needs two types and a variable");
            int target = 0, kind = 0;
            uint32_t high = 0;
            std::string name;
            if (!Variable(args[0], &target, &high, &name, &kind)) return false;
            EmitVariable(Word(5, t1, t2, static_cast<uint16_t>(target)), name, high);
            return true;
        }
        if (mnemonic == "popz" || mnemonic == "neg" || mnemonic == "not" || mnemonic == "ret")
        {
            static const std::map<std::string, uint32_t> kOps = {{"popz", 30}, {"neg", 17}, {"not", 18}, {"ret", 28}};
            if (type(1) < 0) return Fail("needs a type");
            Emit(Word(kOps.at(mnemonic), type(1), 0, bits));
            return true;
        }
        if (mnemonic == "dup" || mnemonic == "dupswap")
        {
            if (type(1) < 0 || args.empty() || !Number(args[0], &n)) return Fail("dup needs a type and a count");
            uint32_t low = static_cast<uint32_t>(n) & 0xFF;
            if (mnemonic == "dupswap")
            {
                int64_t next = 0;
                if (args.size() < 2 || !Number(args[1], &next)) return Fail("dupswap needs two counts");
                // Bit 8 marks the swap form, with the top count in bits 4-7 and the next in bits
                // 0-3: dupswap.v 1 2 has the low part 0x112.
                low = 0x100 | ((static_cast<uint32_t>(n) & 0xF) << 4) | (static_cast<uint32_t>(next) & 0xF);
            }
            Emit(Word(6, type(1), 0, low | bits));
            return true;
        }
        if (mnemonic == "conv")
        {
            if (type(1) < 0 || type(2) < 0) return Fail("conv needs two types");
            Emit(Word(7, type(1), type(2), bits));
            return true;
        }
        for (const SOpName& op : kBinary)
            if (mnemonic == op.name)
            {
                if (type(1) < 0 || type(2) < 0) return Fail("needs two types");
                Emit(Word(op.op, type(1), type(2), bits));
                return true;
            }
        if (mnemonic == "cmp")
        {
            if (type(1) < 0 || type(2) < 0 || args.empty()) return Fail("cmp needs two types and a comparison");
            for (uint32_t c = 1; c < 7; ++c)
                if (args[0] == kComparisons[c])
                {
                    // The comparison code goes into bits 8-15, so cmp.v.v eq is 0x15550300.
                    Emit(Word(21, type(1), type(2), (c << 8) | bits));
                    return true;
                }
            return Fail("unknown comparison " + args[0]);
        }
        // popenv.break has a second part and no label, so the size test leaves it to the branch
        // below.
        if (mnemonic == "b" || mnemonic == "bt" || mnemonic == "bf" || mnemonic == "pushenv" ||
            (mnemonic == "popenv" && parts.size() == 1))
        {
            static const std::map<std::string, uint32_t> kOps = {
                {"b", 22}, {"bt", 23}, {"bf", 24}, {"pushenv", 26}, {"popenv", 27}};
            int32_t offset = 0;
            if (args.empty() || !Label(args[0], &offset)) return Fail(m_error.empty() ? "needs a label" : m_error);
            // Distances are stored in words as 23-bit two's complement. Instruction sizes are
            // multiples of 4, so the division is exact: -12 bytes become -3, stored as 0x7FFFFD.
            Emit((kOps.at(mnemonic) << 24) | ((static_cast<uint32_t>(offset / 4)) & 0x7FFFFF));
            return true;
        }
        if (mnemonic == "popenv")
        {
            Emit(Word(27, 0, 0xF, 0)); // break-out form: bits 16-23 are 0xF0
            return true;
        }
        if (mnemonic == "call")
        {
            if (args.size() < 2 || !Number(args[1], &n)) return Fail("call needs a function and an argument count");
            const uint32_t word = Word(25, 2, 0, static_cast<uint16_t>(n));
            int64_t id = 0;
            // A numeric id becomes a plain operand; a name is recorded for chaining. Both forms
            // take 8 bytes.
            if (Number(args[0], &id))
            {
                const int32_t v = static_cast<int32_t>(id);
                Emit(word, &v, 4);
            }
            else
            {
                if (m_pass == 2) Code().CallFunc(word, args[0]);
                m_pos += 8;
            }
            return true;
        }
        if (mnemonic == "callv")
        {
            // A call of a function value: the value on top, the this value below it, then the arguments.
            if (args.empty() || !Number(args[0], &n)) return Fail("callv needs an argument count");
            // No operand follows; type v in place of the i used by call marks this form.
            Emit(Word(25, 5, 0, static_cast<uint16_t>(n)));
            return true;
        }
        if (mnemonic == "exit")
        {
            Emit(Word(29, 0, 0, 0));
            return true;
        }
        return Fail("unknown instruction " + head);
    }

    CGameDataWriter& m_writer;
    SGDAssembly* m_out;
    int m_pass = 1;
    int m_line = 0;
    // Index of the open entry in m_out->codes, or -1 before the first .code of a pass.
    int m_codeIndex = -1;
    int m_localsInCode = 0;
    // Byte position of the next instruction within the current code entry.
    size_t m_pos = 0;
    std::string m_error;
    // Filled in the first pass and read in the second; the keys are "codeIndex:name".
    std::map<std::string, size_t> m_labels;
    std::map<std::string, int> m_declared;
};
} // namespace

// Clears out first, because code indexes count from 0. After a failure out may hold a partial
// result, and strings may already be in the writer's pool.
bool GD_Assemble(CGameDataWriter& writer, std::string_view text, SGDAssembly* out, std::string* error)
{
    *out = SGDAssembly();
    CAssembler assembler(writer, out);
    return assembler.Run(text, error);
}

void GD_WriteAssembly(CGameDataWriter& writer, const SGDAssembly& assembly)
{
    // The code chunk has to come first: its reference counts and first positions feed both the
    // function and the variable chunk.
    const SGDCodeRefs refs = GD_WriteCode(writer, assembly.codes, true);
    GD_WriteFunc(writer, GD_FuncEntries(refs), true);
    std::vector<SGDVariEntry> entries;
    for (const SGDAsmVariable& v : assembly.variables)
        entries.push_back(GD_VariEntry(refs, v.name, v.kind, v.index));
    GD_WriteVari(writer, {assembly.globals, assembly.instances, assembly.maxLocals}, entries, true);
}
