// Which argument a built-in reads from each place: every place in turn holds undefined, which every number and text
// reader refuses, naming the argument it read.
#pragma once

#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"

#include <regex>
#include <string>
#include <vector>

// For each place of the arguments, the argument numbers the refusals named while undefined stood there (the other
// places as given), joined by spaces ("" when nothing was refused). A built-in that reads each argument once, from
// its own place, answers {"1", "2", ...}.
inline std::vector<std::string> Test_RefusedArguments(const char* name, const std::vector<TTestArg>& arguments)
{
    static const std::regex kRefusal("argument ([0-9]+) incorrect type \\(undefined\\)");
    std::vector<std::string> named;
    ErrorCapture errors;
    for (size_t place = 0; place < arguments.size(); ++place)
    {
        std::vector<RValue> args(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            args[i] = MakeKind(KIND_UNDEFINED);
            if (i == place) continue;
            if (const double* real = std::get_if<double>(&arguments[i]))
                args[i] = MakeReal(*real);
            else
                RValue_CreateString(&args[i], std::get<std::string>(arguments[i]).c_str());
        }
        RValue result = MakeKind(KIND_UNDEFINED);
        errors.Clear();
        Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()));
        RValue_Release(&result);
        for (RValue& arg : args)
            RValue_Release(&arg);
        const std::string text = errors.Text();
        std::string numbers;
        for (std::sregex_iterator it(text.begin(), text.end(), kRefusal), end; it != end; ++it)
            numbers += (numbers.empty() ? "" : " ") + (*it)[1].str();
        named.push_back(numbers);
    }
    return named;
}

// The same with count arguments that are all 1.
inline std::vector<std::string> Test_RefusedArguments(const char* name, int count)
{
    return Test_RefusedArguments(name, std::vector<TTestArg>(static_cast<size_t>(count), 1.0));
}

// What a built-in that reads each of its count arguments once, from its own place, answers.
inline std::vector<std::string> Test_EachInItsPlace(int count)
{
    std::vector<std::string> named;
    for (int n = 1; n <= count; ++n)
        named.push_back(std::to_string(n));
    return named;
}
