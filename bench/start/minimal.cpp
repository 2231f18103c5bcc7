// The floor of a process's start for the analyzer's own: a C++ program linked as the analyzer
// is (libstdc++, libm, libgcc_s, libc) that prints one line through the standard streams, as
// `dar4410 --version` does, and exits.
#include <iostream>

int main() {
    std::cout << "dar4410 0.0.0\n";
    return 0;
}
