// The archive's client libraries (libsqlite3, libpq) loaded when the first archive is opened,
// not linked into the program: Debian links both, and the 21 libraries libpq needs, with
// BIND_NOW, so linked they would be bound at the start of every run, archive or not, at
// several times the cost of the rest of the start.
#ifndef DAR_TOOLS_ARCHIVE_CLIENT_LIBRARY_H
#define DAR_TOOLS_ARCHIVE_CLIENT_LIBRARY_H

#include <string>

namespace tool {

// The library by its soname, loaded once a process and kept; null with `error` naming it
// and `package`, the Debian package that holds it.
void *loadClientLibrary(const char *soname, const char *package, std::string &error);

// The address of the library's function `name`; null with `error`.
void *clientSymbol(void *library, const char *soname, const char *name, std::string &error);

// The function `name` into `function`, a pointer of its type; false with `error`.
template <typename F>
bool findFunction(void *library, const char *soname, const char *name, F *&function,
                  std::string &error) {
    void *symbol = clientSymbol(library, soname, name, error);
    // A function's address from dlsym: the conversion POSIX defines for it.
    function = reinterpret_cast<F *>(symbol);
    return symbol != nullptr;
}

} // namespace tool

#endif
