#include "reading/json_reader.h"

#include <cstring>

namespace tool {

namespace {

// Where a failure lies in the text, for the errors that name no field.
std::string lineAndColumn(const std::string &text, size_t at) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// The advice for a number below the smallest double where the field takes 0.
const char *const kWriteZero = "; write 0 or a number of larger magnitude";

// True when the digits before the exponent are not all zeros: a number the parser turned
// into 0 only because a double holds nothing so close to 0.
bool nonZeroMantissa(const std::string &token) {
    for (char c : token) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// Follows the parser through the document, keeping the path of the value being read, and
// builds the parts the shape asks for.
class Builder : public nlohmann::json_sax<Json> {
  public:
    Builder(const JsonShape &shape, Json &root, size_t maxElements)
        : rootShape_(shape), root_(root), maxElements_(maxElements) {}

    bool null() override { return scalar(Json(nullptr)); }
    bool boolean(bool v) override { return scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t &token) override {
        if (v == 0.0 && nonZeroMantissa(token)) {
            Slot slot;
            if (!place(slot)) return false;
            const FieldError below{path(), "the number " + shortText(token) +
                                               " lies below the smallest double (4.9e-324)"};
            if (underflow == nullptr) return fail(below.field, below.message + kWriteZero);
            // Read on as 0, so that the field's reader tells whether 0 is allowed there.
            if (underflow->message.empty()) *underflow = below;
            if (slot.build) insert(Json(v));
            return true;
        }
        return scalar(Json(v));
    }
    bool string(string_t &v) override {
        Slot slot;
        if (!place(slot)) return false;
        if (slot.build) insert(Json(std::move(v)));
        return true;
    }
    bool binary(binary_t &) override { return scalar(Json(nullptr)); }

    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t &key) override {
        Frame &f = frames_.back();
        for (const std::string &seen : f.keys)
            if (seen == key)
                return fail(memberPath(path(false), key.c_str()),
                            "given twice in one object; a key may appear once");
        if (f.keys.size() == maxElements_)
            return fail(path(false), "more than " + std::to_string(maxElements_) +
                                         " members; no object of the format holds more");
        f.keys.push_back(key);
        f.pending = {nullptr, false};
        if (!f.build) return true;
        for (const auto &member : f.shape->members)
            if (key == member.first) {
                f.pending = {member.second, true};
                return true;
            }
        // A member the format does not name: the loader refuses it by name, so the first
        // one stands in the tree as null, its value unread.
        if (!f.unknownKept) {
            f.node->emplace(key, Json(nullptr));
            f.unknownKept = true;
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &e) override {
        if (failed) return false;
        failed = true;
        if (e.id == 406) {
            // A number beyond the range of a double, whose message names no place. The
            // position is just past the token; the message points at its first character.
            Slot slot;
            place(slot);
            failed = true;
            const size_t start = position >= token.size() ? position - token.size() : 0;
            error.field = path().empty() ? "(top level)" : path();
            error.message = "the number " + shortText(token) +
                            " lies beyond the range of a double (" + lineAndColumn(*text, start) +
                            ")";
            return false;
        }
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."; the
        // bracketed identifier means nothing to the user.
        std::string detail = e.what();
        const size_t bracket = detail.find("] ");
        if (bracket != std::string::npos) detail = detail.substr(bracket + 2);
        error.field.clear();
        error.message = "not valid JSON: " + detail;
        return false;
    }

    const std::string *text = nullptr;
    FieldError *underflow = nullptr; // where the first number below the smallest double goes
    bool failed = false;
    FieldError error;

  private:
    struct Slot {
        const JsonShape *shape = nullptr;
        bool build = false;
    };
    struct Frame {
        bool object = false;
        const JsonShape *shape = nullptr; // the format's, when built
        bool build = false;
        Json *node = nullptr;          // when built or a placeholder
        size_t count = 0;              // elements so far (arrays)
        std::vector<std::string> keys; // members so far (objects)
        Slot pending;                  // the shape of the member whose key came last
        bool unknownKept = false;
    };

    // The path of the value being read; of the innermost container when `inner` is false.
    std::string path(bool inner = true) const {
        std::string out;
        const size_t count = inner || frames_.empty() ? frames_.size() : frames_.size() - 1;
        for (size_t i = 0; i < count; ++i) {
            const Frame &f = frames_[i];
            if (f.object) {
                if (!f.keys.empty()) out = memberPath(out, f.keys.back().c_str());
            } else {
                out = elementPath(out, f.count == 0 ? 0 : f.count - 1);
            }
        }
        return out;
    }

    bool fail(const std::string &field, const std::string &message) {
        failed = true;
        error = {field, message};
        return false;
    }

    // Where the value that starts now goes, counting it in its array.
    bool place(Slot &slot) {
        if (frames_.empty()) {
            slot = {&rootShape_, true};
            return true;
        }
        Frame &f = frames_.back();
        if (f.object) {
            slot = f.pending;
            return true;
        }
        if (f.count == maxElements_) {
            return fail(path(false), "more than " + std::to_string(maxElements_) +
                                         " elements; no array of the format holds more");
        }
        ++f.count;
        slot = f.build ? Slot{f.shape->element, f.shape->element != nullptr} : Slot{};
        return true;
    }

    Json *insert(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame &f = frames_.back();
        if (f.object) return &f.node->emplace(f.keys.back(), std::move(value)).first.value();
        f.node->push_back(std::move(value));
        return &f.node->back();
    }

    bool scalar(Json value) {
        Slot slot;
        if (!place(slot)) return false;
        if (slot.build) insert(std::move(value));
        return true;
    }

    bool open(bool object) {
        Slot slot;
        if (!place(slot)) return false;
        if (frames_.size() == kMaxJsonDepth)
            return fail(path(), "nested deeper than " + std::to_string(kMaxJsonDepth) +
                                    " arrays and objects; the format needs 4");
        Frame f;
        f.object = object;
        if (slot.build) {
            // A container where the format has one is built; elsewhere an empty one of its
            // kind stands for it, contents unread.
            f.node = insert(object ? Json::object() : Json::array());
            const JsonShape::Kind want = object ? JsonShape::Object : JsonShape::Array;
            if (slot.shape->kind == want) {
                f.shape = slot.shape;
                f.build = true;
            }
        }
        frames_.push_back(std::move(f));
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    const JsonShape &rootShape_;
    Json &root_;
    size_t maxElements_;
    std::vector<Frame> frames_;
};

} // namespace

bool readJsonText(const std::string &text, const JsonShape &shape, Json &out, FieldError &error,
                  size_t maxElements, FieldError *underflow) {
    // The parser takes a NUL byte for the end of the text and would accept what follows it
    // unread; JSON text holds none (not even in a string, where it must be escaped).
    if (const void *nul = std::memchr(text.data(), '\0', text.size())) {
        const size_t at = static_cast<size_t>(static_cast<const char *>(nul) - text.data());
        error = {"", "not valid JSON at " + lineAndColumn(text, at) +
                         ": a NUL byte, which JSON text does not hold"};
        return false;
    }
    out = Json();
    Builder builder(shape, out, maxElements);
    builder.text = &text;
    builder.underflow = underflow;
    const bool ok = Json::sax_parse(text, &builder);
    if (ok && !builder.failed) return true;
    error = builder.failed ? builder.error : FieldError{"", "not valid JSON"};
    return false;
}

std::string belowTheSmallestDouble(const FieldError &underflow, const FieldError *refusal) {
    if (refusal == nullptr) return underflow.message + kWriteZero;
    if (refusal->field == underflow.field && !refusal->expected.empty())
        return underflow.message + "; expected " + refusal->expected;
    return underflow.message;
}

} // namespace tool
