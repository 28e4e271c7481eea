// Sample programs shared by the interpreter tests and the benchmark.
#pragma once

#include <string>

// Script 1 computes fib(n) by recursion; code 0 calls it with n.
inline std::string VM_FibProgram(int n)
{
    return std::string(R"(
.code main
    push.i )") +
           std::to_string(n) + R"(
    conv.i.v
    call 100001 1
    ret.v
.code fib
    push.v argument.0
    push.i 2
    cmp.i.v lt
    bf recurse
    push.v argument.0
    ret.v
recurse:
    push.v argument.0
    push.i 1
    sub.i.v
    call 100001 1
    push.v argument.0
    push.i 2
    sub.i.v
    call 100001 1
    add.v.v
    ret.v
)";
}

// Sums 0 .. n-1 in a local, counting in another local.
inline std::string VM_CountingLoopProgram(int n)
{
    return std::string(R"(
.code loop
    push.d 0
    pop.v.d local.sum
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i )") +
           std::to_string(n) + R"(
    cmp.i.v lt
    bf done
    push.v local.sum
    push.v local.i
    add.v.v
    pop.v.v local.sum
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.sum
    ret.v
)";
}

// Appends "ab" to a local string n times.
inline std::string VM_StringBuildProgram(int n)
{
    return std::string(R"(
.code build
    push.s ""
    pop.v.s local.text
    push.i 0
    pop.v.i local.n
top:
    push.v local.n
    push.i )") +
           std::to_string(n) + R"(
    cmp.i.v lt
    bf done
    push.v local.text
    push.s "ab"
    add.s.v
    pop.v.v local.text
    push.v local.n
    push.i 1
    add.i.v
    pop.v.v local.n
    b top
done:
    push.v local.text
    ret.v
)";
}
