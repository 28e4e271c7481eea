/* One echo function per call shape. A real result is the sum over the
 * arguments of (position + 1) * (the number, or the text length + 0.5); a text result lists the arguments as
 * "s:<text>" or "d:<number>" joined by ",". Five to sixteen reals: echo_dN sums (position + 1) * value. */
#include <stdio.h>
#include <string.h>

/* Echoes its arguments back, so that a caller can check that each one arrived in its own place.
   The letters in a name give the shape: s for a text and d for a real, in argument order, then _r
   or _t for the kind of result. Each mix of zero to four arguments has such a pair; longer lists
   take reals only. The _r and echo_dN functions keep no state, but the _t functions all write this
   one buffer and return it, so a text result lasts only until the next _t call and must be copied
   to be kept. */
static char s_echo[1024];

/* With no arguments the letter part of the name is empty, which leaves two underscores in a row.
   The sum of nothing is 0. */
double echo__r(void)
{
    return 0;
}

const char* echo__t(void)
{
    /* Emptying the buffer matters, since it may still hold the text of an earlier call. */
    s_echo[0] = '\0';
    return s_echo;
}

double echo_s_r(const char* a0)
{
    /* "abc" gives 3.5. The added half makes an empty text count 0.5, so it differs from an
       argument that adds nothing. */
    return 1 * ((double)strlen(a0) + 0.5);
}

const char* echo_s_t(const char* a0)
{
    /* snprintf never writes past the buffer: a result longer than 1023 characters is cut and still
       ends in a zero byte. */
    snprintf(s_echo, sizeof s_echo, "s:%s", a0);
    return s_echo;
}

double echo_d_r(double a0)
{
    /* The first position has weight 1, so the number comes back unchanged, sign and fraction
       included. */
    return 1 * a0;
}

const char* echo_d_t(double a0)
{
    /* %g keeps six significant digits and drops trailing zeros: 3 prints as "d:3", 2.5 as "d:2.5",
       but 1234567 as "d:1.23457e+06". */
    snprintf(s_echo, sizeof s_echo, "d:%g", a0);
    return s_echo;
}

double echo_ss_r(const char* a0, const char* a1)
{
    /* The weights make the order visible: "ab", "c" gives 2.5 + 3 = 5.5, while "c", "ab" gives 1.5
       + 5 = 6.5. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5);
}

const char* echo_ss_t(const char* a0, const char* a1)
{
    /* Texts go in as they are, without escaping, so a comma inside an argument looks just like the
       separator. */
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s", a0, a1);
    return s_echo;
}

double echo_sd_r(const char* a0, double a1)
{
    /* "abc", 2 gives 3.5 + 4 = 7.5. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1;
}

const char* echo_sd_t(const char* a0, double a1)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g", a0, a1);
    return s_echo;
}

double echo_ds_r(double a0, const char* a1)
{
    /* The values of the example above in the other order, 2 and "abc", give 2 + 7 = 9. */
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5);
}

const char* echo_ds_t(double a0, const char* a1)
{
    /* Under the System V x86-64 convention pointers and doubles travel in separate registers, so
       echo_sd and echo_ds receive theirs alike; only the position written into each body tells the
       two shapes apart. */
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s", a0, a1);
    return s_echo;
}

double echo_dd_r(double a0, double a1)
{
    /* 3, 4 gives 3 + 8 = 11; swapped it gives 10. */
    return 1 * a0 + 2 * a1;
}

const char* echo_dd_t(double a0, double a1)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g", a0, a1);
    return s_echo;
}

double echo_sss_r(const char* a0, const char* a1, const char* a2)
{
    /* "a", "bb", "ccc" gives 1.5 + 5 + 10.5 = 17. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5) + 3 * ((double)strlen(a2) + 0.5);
}

const char* echo_sss_t(const char* a0, const char* a1, const char* a2)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s,s:%s", a0, a1, a2);
    return s_echo;
}

double echo_ssd_r(const char* a0, const char* a1, double a2)
{
    /* "a", "bb", 3 gives 1.5 + 5 + 9 = 15.5. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5) + 3 * a2;
}

const char* echo_ssd_t(const char* a0, const char* a1, double a2)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s,d:%g", a0, a1, a2);
    return s_echo;
}

double echo_sds_r(const char* a0, double a1, const char* a2)
{
    /* "a", 2, "bb" gives 1.5 + 4 + 7.5 = 13. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1 + 3 * ((double)strlen(a2) + 0.5);
}

const char* echo_sds_t(const char* a0, double a1, const char* a2)
{
    /* The format has to follow the parameter types exactly: %s given a double, or %g given a
       pointer, is undefined behaviour. */
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g,s:%s", a0, a1, a2);
    return s_echo;
}

double echo_sdd_r(const char* a0, double a1, double a2)
{
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1 + 3 * a2;
}

const char* echo_sdd_t(const char* a0, double a1, double a2)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g,d:%g", a0, a1, a2);
    return s_echo;
}

double echo_dss_r(double a0, const char* a1, const char* a2)
{
    /* 1, "a", "bb" gives 1 + 3 + 7.5 = 11.5. */
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5) + 3 * ((double)strlen(a2) + 0.5);
}

const char* echo_dss_t(double a0, const char* a1, const char* a2)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s,s:%s", a0, a1, a2);
    return s_echo;
}

double echo_dsd_r(double a0, const char* a1, double a2)
{
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5) + 3 * a2;
}

const char* echo_dsd_t(double a0, const char* a1, double a2)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s,d:%g", a0, a1, a2);
    return s_echo;
}

double echo_dds_r(double a0, double a1, const char* a2)
{
    /* 1, 2, "a" gives 1 + 4 + 4.5 = 9.5. */
    return 1 * a0 + 2 * a1 + 3 * ((double)strlen(a2) + 0.5);
}

const char* echo_dds_t(double a0, double a1, const char* a2)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g,s:%s", a0, a1, a2);
    return s_echo;
}

double echo_ddd_r(double a0, double a1, double a2)
{
    return 1 * a0 + 2 * a1 + 3 * a2;
}

const char* echo_ddd_t(double a0, double a1, double a2)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g,d:%g", a0, a1, a2);
    return s_echo;
}

double echo_ssss_r(const char* a0, const char* a1, const char* a2, const char* a3)
{
    /* Four empty texts give 0.5 * (1 + 2 + 3 + 4) = 5, so even without any characters each
       position leaves its mark. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5) + 3 * ((double)strlen(a2) + 0.5) + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_ssss_t(const char* a0, const char* a1, const char* a2, const char* a3)
{
    /* The prefixes and commas take 11 characters, so the four texts may total 1012 before the
       result is cut. */
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s,s:%s,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_sssd_r(const char* a0, const char* a1, const char* a2, double a3)
{
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5) + 3 * ((double)strlen(a2) + 0.5) + 4 * a3;
}

const char* echo_sssd_t(const char* a0, const char* a1, const char* a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s,s:%s,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_ssds_r(const char* a0, const char* a1, double a2, const char* a3)
{
    /* With empty texts and the number 1 this gives 0.5 + 1 + 3 + 2 = 6.5. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5) + 3 * a2 + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_ssds_t(const char* a0, const char* a1, double a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s,d:%g,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_ssdd_r(const char* a0, const char* a1, double a2, double a3)
{
    return 1 * ((double)strlen(a0) + 0.5) + 2 * ((double)strlen(a1) + 0.5) + 3 * a2 + 4 * a3;
}

const char* echo_ssdd_t(const char* a0, const char* a1, double a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,s:%s,d:%g,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_sdss_r(const char* a0, double a1, const char* a2, const char* a3)
{
    /* Empty texts and the number 1 give 0.5 + 2 + 1.5 + 2 = 6. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1 + 3 * ((double)strlen(a2) + 0.5) + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_sdss_t(const char* a0, double a1, const char* a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g,s:%s,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_sdsd_r(const char* a0, double a1, const char* a2, double a3)
{
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1 + 3 * ((double)strlen(a2) + 0.5) + 4 * a3;
}

const char* echo_sdsd_t(const char* a0, double a1, const char* a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g,s:%s,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_sdds_r(const char* a0, double a1, double a2, const char* a3)
{
    /* Empty texts and ones give 0.5 + 2 + 3 + 2 = 7.5. */
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1 + 3 * a2 + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_sdds_t(const char* a0, double a1, double a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g,d:%g,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_sddd_r(const char* a0, double a1, double a2, double a3)
{
    return 1 * ((double)strlen(a0) + 0.5) + 2 * a1 + 3 * a2 + 4 * a3;
}

const char* echo_sddd_t(const char* a0, double a1, double a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "s:%s,d:%g,d:%g,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_dsss_r(double a0, const char* a1, const char* a2, const char* a3)
{
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5) + 3 * ((double)strlen(a2) + 0.5) + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_dsss_t(double a0, const char* a1, const char* a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s,s:%s,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_dssd_r(double a0, const char* a1, const char* a2, double a3)
{
    /* Empty texts and ones give 1 + 1 + 1.5 + 4 = 7.5, the same as echo_sdds_r. Such simple
       arguments do not tell every shape from every other; the text results do. */
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5) + 3 * ((double)strlen(a2) + 0.5) + 4 * a3;
}

const char* echo_dssd_t(double a0, const char* a1, const char* a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s,s:%s,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_dsds_r(double a0, const char* a1, double a2, const char* a3)
{
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5) + 3 * a2 + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_dsds_t(double a0, const char* a1, double a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s,d:%g,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_dsdd_r(double a0, const char* a1, double a2, double a3)
{
    return 1 * a0 + 2 * ((double)strlen(a1) + 0.5) + 3 * a2 + 4 * a3;
}

const char* echo_dsdd_t(double a0, const char* a1, double a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,s:%s,d:%g,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_ddss_r(double a0, double a1, const char* a2, const char* a3)
{
    /* Empty texts and ones give 1 + 2 + 1.5 + 2 = 6.5, which echo_ssds_r also answers for them. */
    return 1 * a0 + 2 * a1 + 3 * ((double)strlen(a2) + 0.5) + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_ddss_t(double a0, double a1, const char* a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g,s:%s,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_ddsd_r(double a0, double a1, const char* a2, double a3)
{
    return 1 * a0 + 2 * a1 + 3 * ((double)strlen(a2) + 0.5) + 4 * a3;
}

const char* echo_ddsd_t(double a0, double a1, const char* a2, double a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g,s:%s,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_ddds_r(double a0, double a1, double a2, const char* a3)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * ((double)strlen(a3) + 0.5);
}

const char* echo_ddds_t(double a0, double a1, double a2, const char* a3)
{
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g,d:%g,s:%s", a0, a1, a2, a3);
    return s_echo;
}

double echo_dddd_r(double a0, double a1, double a2, double a3)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3;
}

const char* echo_dddd_t(double a0, double a1, double a2, double a3)
{
    /* Four numbers always fit, as %g needs at most 13 characters for a double, as in
       "-1.23457e+300". */
    snprintf(s_echo, sizeof s_echo, "d:%g,d:%g,d:%g,d:%g", a0, a1, a2, a3);
    return s_echo;
}

double echo_d5(double a0, double a1, double a2, double a3, double a4)
{
    /* With all arguments 1 the result is the sum of the weights, here 15. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4;
}

double echo_d6(double a0, double a1, double a2, double a3, double a4, double a5)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5;
}

double echo_d7(double a0, double a1, double a2, double a3, double a4, double a5, double a6)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6;
}

double echo_d8(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7)
{
    /* Eight doubles are as many as System V x86-64 passes in registers, so this is the longest
       list there that needs no stack. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7;
}

double echo_d9(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8)
{
    /* Under that convention a8 is the first to come from the stack. If it were lost as 0, nine
       ones would give 36 in place of 45. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8;
}

double echo_d10(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9;
}

double echo_d11(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10)
{
    /* Whole numbers of ordinary size are summed exactly in a double, so results can be compared
       for equality. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10;
}

double echo_d12(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11)
{
    /* Swapping two neighbours changes the sum by just the difference of their values, so equal
       arguments hide a swap. The arguments 1 to 12 in order give 650. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10 + 12 * a11;
}

double echo_d13(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10 + 12 * a11 + 13 * a12;
}

double echo_d14(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13)
{
    /* The arguments 1 to 14 in order give 1015, the sum of their squares. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10 + 12 * a11 + 13 * a12 + 14 * a13;
}

double echo_d15(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13, double a14)
{
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10 + 12 * a11 + 13 * a12 + 14 * a13 + 15 * a14;
}

double echo_d16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13, double a14, double a15)
{
    /* Sixteen ones give 136, and a single argument lost as 0 is named by the shortfall: 123 is 13
       too few, so a12 is missing. */
    return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10 + 12 * a11 + 13 * a12 + 14 * a13 + 15 * a14 + 16 * a15;
}
