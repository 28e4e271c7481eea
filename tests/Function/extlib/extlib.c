/* A small library for the external-call tests: real and string arguments and results, and a call counter. */
#include <pthread.h>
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

const char* ext_null(void)
{
    ++s_calls;
    return NULL;
}

/* Init and final functions of an extension file. */
static int s_inits = 0;
static int s_finals = 0;

double ext_init(void)
{
    return ++s_inits;
}

double ext_final(void)
{
    return ++s_finals;
}

double ext_init_count(void)
{
    return s_inits;
}

double ext_final_count(void)
{
    return s_finals;
}

/* The runner's callbacks, kept at binding; ext_post_from_thread fills a map and posts it from a thread of its own. */
typedef int (*PostFn)(int, int);
typedef int (*CreateFn)(int, ...);
typedef _Bool (*AddRealFn)(int, const char*, double);
typedef _Bool (*AddTextFn)(int, const char*, const char*);

static PostFn s_post;
static CreateFn s_create;
static AddRealFn s_addReal;
static AddTextFn s_addText;
static int s_registered = 0;

void ext_RegisterCallbacks(PostFn post, CreateFn create, AddRealFn addReal, AddTextFn addText)
{
    s_post = post;
    s_create = create;
    s_addReal = addReal;
    s_addText = addText;
    ++s_registered;
}

double ext_registered(void)
{
    return s_registered;
}

static int s_kind;
static int s_map;

static void* PostFromThread(void* unused)
{
    (void)unused;
    s_map = s_create(2, "name", 0.0, "extlib", "value", 7.0, (const char*)NULL);
    s_addReal(s_map, "added", 2.5);
    s_addText(s_map, "note", "from a thread");
    s_post(s_map, s_kind);
    return NULL;
}

double ext_post_from_thread(double kind)
{
    pthread_t thread;
    s_kind = (int)kind;
    if (s_create == NULL || pthread_create(&thread, NULL, PostFromThread, NULL) != 0) return -1;
    pthread_join(thread, NULL);
    return s_map;
}
