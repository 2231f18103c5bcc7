// JSON text written as it is made, laid out for people: objects one member per line, arrays
// of plain values on one line, arrays of arrays or objects one element per line. The bytes
// are those of laying out a tree of the same values (layoutJson): numbers as nlohmann's
// serializer writes them (the shortest decimal that reads back to the same double, integral
// ones with ".0", a value that is not finite as null; integers as integers), strings escaped
// as it escapes them, bytes that are not UTF-8 each replaced by U+FFFD.
#ifndef DAR_TOOLS_JSON_WRITER_H
#define DAR_TOOLS_JSON_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

class JsonWriter {
  public:
    // Appends to `out`, the first value at `indent` spaces deep (its own line begun by the
    // caller), with no line end after the last.
    explicit JsonWriter(std::string &out, int indent = 0) : out_(out), indent_(indent) {}

    // An object's member: its name, then its value (a plain value, or a container begun).
    // A name the writers choose is plain ASCII, written as it stands; any other is escaped.
    JsonWriter &key(const char *name);
    JsonWriter &key(const std::string &name);

    void beginObject();
    void endObject();
    // An array laid one element a line: of objects or arrays.
    void beginArray();
    // An array laid on one line: of plain values.
    void beginLine();
    // Ends the innermost array, of either layout.
    void endArray();

    void value(double v);
    void value(int v) { integer(v); }
    void value(long v) { integer(v); }
    void value(long long v) { integer(v); }
    void value(unsigned v) { unsignedInteger(v); }
    void value(unsigned long v) { unsignedInteger(v); }
    void value(unsigned long long v) { unsignedInteger(v); }
    void value(bool v);
    void value(const std::string &v);
    void value(const char *v) { value(std::string(v)); }
    void null();
    // A value given as its JSON text.
    void raw(const std::string &json);
    // A line of plain values: [a, b, c].
    void line(const std::vector<double> &values);
    void line(const std::vector<std::string> &values);

  private:
    enum class Frame { Object, Array, Line };
    struct Level {
        Frame frame;
        size_t members;
    };
    // Before a value or a container: the separator its place needs.
    void place();
    void begin(Frame frame, char open);
    void end(char close);
    void integer(long long v);
    void unsignedInteger(unsigned long long v);
    void pad(size_t depth);

    std::string &out_;
    int indent_;
    std::vector<Level> levels_;
};

} // namespace tool

#endif
