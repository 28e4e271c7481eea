/* A small library for the external-call tests: real and string arguments and results, and a call counter. */
#include <stdio.h>
#include <string.h>

static int s_calls = 0;
static char s_text[256];

double ext_add(double a, double b)
{
    ++s_calls;
    return a + b;
}

double ext_mix(const char* s, double n, const char* t, double m)
{
    ++s_calls;
    return (double)strlen(s) * n + (double)strlen(t) * m;
}

const char* ext_greet(const char* name)
{
    ++s_calls;
    snprintf(s_text, sizeof s_text, "hello %s", name);
    return s_text;
}

double ext_sum6(double a, double b, double c, double d, double e, double f)
{
    ++s_calls;
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f;
}

double ext_calls(void)
{
    return (double)s_calls;
}
