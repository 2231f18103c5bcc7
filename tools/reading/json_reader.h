// Reading a measurement file's JSON text in one pass, building only what the loader will
// look at: the members the format names, each container where the format has one. A
// member the format does not name, a container where the format has a single value, and
// a member that is not read (`model`) are parsed and checked but not built; the loader
// sees a placeholder of their kind, enough for its "unknown field" or "expected a number,
// got an array". So the memory one file costs is its text, its strings and a bounded
// tree, whatever the file holds.
#ifndef DAR_TOOLS_JSON_READER_H
#define DAR_TOOLS_JSON_READER_H

#include "reading/json_fields.h"

#include <string>
#include <utility>
#include <vector>

namespace tool {

// Nesting of arrays and objects, counting the document itself: the format needs four
// (the document, attenuation, weights, a row); the rest leaves room for `model`.
constexpr size_t kMaxJsonDepth = 16;
// Elements of an array and members of an object: no field of the format holds more.
constexpr size_t kMaxJsonElements = 100;

// What the format has at a place in the document.
struct JsonShape {
    enum Kind {
        Value,  // a number, string, boolean or null
        Object, // the members named in `members`
        Array,  // elements of the shape `element`
        Unread, // anything; parsed, not built
    };
    Kind kind = Value;
    std::vector<std::pair<const char *, const JsonShape *>> members;
    const JsonShape *element = nullptr;
};

// Parses `text` into `out` as `shape` says. Refuses, with the field's path (or the parse
// position) in `error`: text that is not JSON, a NUL byte, anything but whitespace after
// the document, a key given twice in one object, nesting deeper than kMaxJsonDepth, an
// array or object of more than kMaxJsonElements, and a number beyond the range of a double
// or so close to 0 that a double holds none but 0.
// maxElements replaces kMaxJsonElements for a format whose arrays hold more (a limits file's
// curves). Given `underflow`, a number so close to 0 is read as 0 instead, and the first
// one is described there (its field, its message), for belowTheSmallestDouble.
bool readJsonText(const std::string &text, const JsonShape &shape, Json &out, FieldError &error,
                  size_t maxElements = kMaxJsonElements, FieldError *underflow = nullptr);
// The message of a refused number below the smallest double (`underflow`), once the fields
// were read with it as 0: where its field's reader refused 0 (`refusal`, its FieldError),
// naming what the field takes; where every field took it (no refusal), advising 0 or a
// number of larger magnitude; where another field was refused first, the number alone.
std::string belowTheSmallestDouble(const FieldError &underflow, const FieldError *refusal);

// A document of file `name`: its text read against `shape`, then its fields by `read(root)`,
// which throws FieldError. False with the file's message (fileMessage) on either refusal. A
// number below the smallest double is refused too, after the fields were read with it as 0,
// so that its message names what its field takes.
template <typename Read>
bool parseDocument(const std::string &name, const std::string &text, const JsonShape &shape,
                   Read read, std::string &error, size_t maxElements = kMaxJsonElements) {
    Json root;
    FieldError failure, underflow;
    if (!readJsonText(text, shape, root, failure, maxElements, &underflow)) {
        error = fileMessage(name, failure);
        return false;
    }
    const bool below = !underflow.message.empty();
    try {
        read(root);
    } catch (const FieldError &e) {
        error = fileMessage(
            name, below ? FieldError{underflow.field, belowTheSmallestDouble(underflow, &e)} : e);
        return false;
    }
    if (below)
        error = fileMessage(name, {underflow.field, belowTheSmallestDouble(underflow, nullptr)});
    return !below;
}

} // namespace tool

#endif
