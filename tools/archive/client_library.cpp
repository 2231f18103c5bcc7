#include "archive/client_library.h"

#include <dlfcn.h>

namespace tool {

namespace {

std::string dlText() {
    const char *detail = dlerror();
    return detail != nullptr ? detail : "not found";
}

} // namespace

void *loadClientLibrary(const char *soname, const char *package, std::string &error) {
    // RTLD_NOW: a function missing is found out here, not at its first call.
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        error = std::string(soname) + " cannot be loaded (Debian's package " + package +
                "): " + dlText();
    return library;
}

void *clientSymbol(void *library, const char *soname, const char *name, std::string &error) {
    void *symbol = dlsym(library, name);
    if (symbol == nullptr) error = std::string(soname) + " has no " + name + ": " + dlText();
    return symbol;
}

} // namespace tool
