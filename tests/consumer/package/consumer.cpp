// A C++17 user of the installed library and of the stand-in's control interface: the
// same results as consumer.c through the C++ compiler's view of the headers (their
// extern "C" linkage), and a call into the data library itself, which the program links
// as the -dev package's files say. Exit status 0 when every result is as expected.
#include <dar4410.h>
#include <vudu4410_sim.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

int failures = 0;

// Compared as doubles: on the x87 unit a constant such as 193.414 may be kept in extended
// precision; passing it here rounds it to a double (as in consumer.c).
bool same(double got, double want) {
    return got == want;
}

void expect(bool ok, const char *what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

} // namespace

int main() {
    std::array<double, 5> coef{1, 1, 1, 1, 1};
    double delay = -1, dispersion = -1, slope = -1;

    const std::string version = DAR4410_VERSION_STRING;
    const std::string major = std::to_string(DAR4410_VERSION_MAJOR) + ".";
    expect(version.compare(0, major.size(), major) == 0,
           "the version string starts with the major");
    // The stand-in's start-up state, set again through its control interface: no
    // wavelength takes part, so the fit fails and the coefficients stay zero.
    vsim_reset();
    expect(same(a_WlenToFreq(1550.0, 3), 193.414), "a_WlenToFreq(1550, 3) is 193.414");
    expect(a_CDCalcCoef() == DAR_FAIL, "a_CDCalcCoef fails with no wavelength");
    expect(a_CDGetCoef(coef.data()) == APROX_SELLMEIER3, "a_CDGetCoef gives the selected kind");
    for (double k : coef)
        expect(k == 0.0, "coefficients are zero before any fit");
    expect(a_CDCalcLevel(1550.0, &delay, &dispersion, &slope) == DAR_OK, "a_CDCalcLevel");
    expect(delay == 0.0 && dispersion == 0.0 && slope == 0.0, "zero curve gives zeros");
    std::printf("%s\n", failures == 0 ? "consumer: all results as expected" : "consumer: failed");
    return failures == 0 ? 0 : 1;
}
