/* A C99 user of the installed library: a few exports against the stand-in data library's
 * start-up state (approximation 0, no wavelength taking part). Exit status 0 when every
 * result is as expected. */
#include <dar4410.h>

#include <stdio.h>

static int failures = 0;

/* Compared as doubles: a C compiler for the x87 unit may keep a constant such as 193.414
 * in extended precision (FLT_EVAL_METHOD 2); passing it here rounds it to a double. */
static int same(double got, double want) {
    return got == want;
}

static void expect(int ok, const char *what) {
    if (!ok) {
        printf("FAIL: %s\n", what);
        ++failures;
    }
}

int main(void) {
    double coef[5] = {1, 1, 1, 1, 1};
    double delay = -1, dispersion = -1, slope = -1;
    int i;

    expect(same(a_WlenToFreq(1550.0, 3), 193.414), "a_WlenToFreq(1550, 3) is 193.414");
    expect(same(a_FreqToWlen(193.1, 2), 1552.52), "a_FreqToWlen(193.1, 2) is 1552.52");
    /* No wavelength takes part: the fit fails and the coefficients stay zero. */
    expect(a_CDCalcCoef() == DAR_FAIL, "a_CDCalcCoef fails with no wavelength");
    expect(a_CDGetCoef(coef) == APROX_SELLMEIER3, "a_CDGetCoef gives the selected kind");
    for (i = 0; i < 5; ++i)
        expect(coef[i] == 0.0, "coefficients are zero before any fit");
    expect(a_CDCalcLevel(1550.0, &delay, &dispersion, &slope) == DAR_OK, "a_CDCalcLevel");
    expect(delay == 0.0 && dispersion == 0.0 && slope == 0.0, "zero curve gives zeros");
    printf("%s\n", failures == 0 ? "consumer: all results as expected" : "consumer: failed");
    return failures == 0 ? 0 : 1;
}
