#include "reading/json_locate.h"

#include "reading/json_fields.h"

#include <vector>

namespace tool {

namespace {

// Follows the parser through the document, keeping the path of the value being read,
// and records where and why it stops.
class Locator : public nlohmann::json_sax<Json> {
  public:
    std::string path() const {
        std::string out;
        for (const Frame &f : frames_) {
            if (f.object)
                out += (out.empty() ? "" : ".") + f.key;
            else
                out += "[" + std::to_string(f.started ? f.index : 0) + "]";
        }
        return out;
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool string(string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool start_object(std::size_t) override {
        value();
        frames_.push_back({true, "", 0, false});
        return true;
    }
    bool key(string_t &key) override {
        frames_.back().key = key;
        return true;
    }
    bool end_object() override { return pop(); }
    bool start_array(std::size_t) override {
        value();
        frames_.push_back({false, "", 0, false});
        return true;
    }
    bool end_array() override { return pop(); }
    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &error) override {
        // The next element of an array is the one that failed.
        if (!frames_.empty() && !frames_.back().object && frames_.back().started)
            ++frames_.back().index;
        if (!frames_.empty() && !frames_.back().object) frames_.back().started = true;
        failed = true;
        failedPath = path();
        this->position = position;
        this->token = token;
        overflow = error.id == 406;
        message = error.what();
        return false;
    }

    bool failed = false, overflow = false;
    std::string failedPath, token, message;
    std::size_t position = 0;

  private:
    struct Frame {
        bool object;
        std::string key;
        size_t index;
        bool started;
    };
    bool value() {
        if (!frames_.empty() && !frames_.back().object) {
            if (frames_.back().started) ++frames_.back().index;
            frames_.back().started = true;
        }
        return true;
    }
    bool pop() {
        frames_.pop_back();
        return true;
    }
    std::vector<Frame> frames_;
};

} // namespace

std::string locateParseFailure(const std::string &text) {
    Locator locator;
    Json::sax_parse(text, &locator);
    if (!locator.failed) return "not valid JSON";
    // The position is just past the token; the message points at its first character.
    const size_t start =
        locator.position >= locator.token.size() ? locator.position - locator.token.size() : 0;
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < start && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    const std::string where =
        "line " + std::to_string(line) + ", column " + std::to_string(start - lineStart + 1);
    if (!locator.overflow) return "not valid JSON at " + where + ": " + locator.message;
    return (locator.failedPath.empty() ? std::string("(top level)") : locator.failedPath) +
           ": the number " + locator.token + " lies beyond the range of a double (" + where + ")";
}

} // namespace tool
