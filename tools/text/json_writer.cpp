/*
 * Appends JSON text to the caller's string as the calls come, keeping only a stack of open
 * containers with their member counts. Each value or container first goes through place(), which
 * writes the separator that the innermost level needs; in an object key() has already done that.
 * So each value in an object needs a key() before it, and each begin call its matching end.
 */
#include "text/json_writer.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace tool {

namespace {

// Text that needs no escaping: printable ASCII but the quotation mark and the reverse solidus
// (the serializer writes DEL as it stands too).
bool plainText(const std::string &text) {
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

// Any other text through the serializer itself, which escapes it and replaces each byte
// that is not UTF-8 by U+FFFD, never throwing.
void escaped(const std::string &text, std::string &out) {
    using Json = nlohmann::ordered_json;
    nlohmann::detail::serializer<Json> s(nlohmann::detail::output_adapter<char>(out), ' ',
                                         Json::error_handler_t::replace);
    // The two false arguments are for pretty printing and ASCII-only output, so accented letters
    // stay as UTF-8. The serializer writes the quotation marks itself.
    s.dump(Json(text), false, false, 0);
}

void quoted(const std::string &text, std::string &out) {
    if (!plainText(text)) {
        escaped(text, out);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

} // namespace

// With an indent of 4 and depth 2 this appends 8 spaces.
void JsonWriter::pad(size_t depth) {
    out_.append(static_cast<size_t>(indent_) + 2 * depth, ' ');
}

void JsonWriter::place() {
    // A top-level value gets no separator: the caller has already begun its line.
    if (levels_.empty()) return;
    Level &l = levels_.back();
    if (l.frame == Frame::Object) return; // the member's name placed it
    if (l.frame == Frame::Line) {
        if (l.members > 0) out_ += ", ";
    } else {
        out_ += l.members > 0 ? ",\n" : "\n";
        pad(levels_.size());
    }
    ++l.members;
}

// Needs an open level, as back() on an empty stack is undefined. The member is counted here
// because place() returns early in an object; without the count end() would take the object for
// empty.
JsonWriter &JsonWriter::key(const std::string &name) {
    Level &l = levels_.back();
    out_ += l.members > 0 ? ",\n" : "\n";
    ++l.members;
    pad(levels_.size());
    quoted(name, out_);
    out_ += ": ";
    return *this;
}

JsonWriter &JsonWriter::key(const char *name) {
    return key(std::string(name));
}

// place() must run before the push, so that the separator and the count go to the parent level and
// not to the new one.
void JsonWriter::begin(Frame frame, char open) {
    place();
    out_ += open;
    levels_.push_back({frame, 0});
}

// The level is copied before the pop because its count is still needed, and the padding comes
// after the pop so that the bracket lines up with the line that opened the container.
void JsonWriter::end(char close) {
    const Level l = levels_.back();
    levels_.pop_back();
    // An empty container is {} or []; a line array closes on its line.
    if (l.members > 0 && l.frame != Frame::Line) {
        out_ += '\n';
        pad(levels_.size());
    }
    out_ += close;
}

void JsonWriter::beginObject() {
    begin(Frame::Object, '{');
}

void JsonWriter::endObject() {
    end('}');
}

void JsonWriter::beginArray() {
    begin(Frame::Array, '[');
}

void JsonWriter::beginLine() {
    begin(Frame::Line, '[');
}

void JsonWriter::endArray() {
    end(']');
}

void JsonWriter::value(double v) {
    place();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buffer[64];
    const char *end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, static_cast<size_t>(end - buffer));
}

void JsonWriter::integer(long long v) {
    place();
    char buffer[32];
    // The longest 64-bit integer takes 20 characters, so the conversion cannot run out of room and
    // its error code is not checked.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, r.ptr);
}

void JsonWriter::unsignedInteger(unsigned long long v) {
    place();
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, r.ptr);
}

void JsonWriter::value(bool v) {
    place();
    out_ += v ? "true" : "false";
}

void JsonWriter::value(const std::string &v) {
    place();
    quoted(v, out_);
}

void JsonWriter::null() {
    place();
    out_ += "null";
}

// The text goes in unchecked and is not indented again, so further lines in it must already carry
// their own indent.
void JsonWriter::raw(const std::string &json) {
    place();
    out_ += json;
}

void JsonWriter::line(const std::vector<double> &values) {
    beginLine();
    for (double v : values)
        value(v);
    endArray();
}

void JsonWriter::line(const std::vector<std::string> &values) {
    beginLine();
    for (const std::string &v : values)
        value(v);
    endArray();
}

} // namespace tool
