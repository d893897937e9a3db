// A small strict JSON reader for the trace tests: a line that is not exactly one valid JSON
// value fails to parse, so a test that reads the trace also checks that it is well formed.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/utf8.h"

namespace tsumiki::testing {

// Parses one JSON text into a tree of values by recursive descent. Parse makes a reader whose
// methods share one position in the text: Value looks at the next character and hands over to the
// method for that kind, while Array and Object call Value again for what they contain. A method
// that succeeds leaves the position just after what it read, and a false return goes straight up,
// where Parse drops the half-filled tree. Lookups in the finished tree never fail: a missing key
// or index gives a shared Null value, so lookups can be chained.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> fields;
  // The keys as they stood in the text, since the map sorts them: {"z":1,"a":2} gives z, a here
  // but a, z in fields.
  std::vector<std::string> fieldOrder;

  const JsonValue& operator[](const std::string& key) const {
    static const JsonValue missing;
    auto it = fields.find(key);
    return it == fields.end() ? missing : it->second;
  }
  const JsonValue& operator[](std::size_t index) const {
    static const JsonValue missing;
    return index < items.size() ? items[index] : missing;
  }
  bool Has(const std::string& key) const { return fields.count(key) > 0; }
  // Counts items for an array and fields for everything else, so a string or a number has size 0.
  std::size_t size() const { return kind == Kind::Array ? items.size() : fields.size(); }
};

class JsonReader {
 public:
  // Space after the value is allowed, but anything else left over refuses the whole text. The
  // result owns its strings, so it may outlive the text.
  static std::optional<JsonValue> Parse(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.Value(value, 0)) return std::nullopt;
    reader.Space();
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void Space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  // Moves on only when the whole word matches. It does not look at what follows: in "truex" it
  // takes "true", and the caller then refuses the "x".
  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Expects a fresh out, as null and false rely on the defaults already in it.
  bool Value(JsonValue& out, int depth) {
    // Bounds the recursion, so deeply nested input fails instead of using up the stack. The
    // outermost value has depth 0, so 65 arrays inside one another still parse and 66 do not.
    if (depth > 64) return false;
    Space();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::String;
      return String(out.text);
    }
    if (Literal("true")) {
      out.kind = JsonValue::Kind::Bool;
      out.boolean = true;
      return true;
    }
    if (Literal("false")) {
      out.kind = JsonValue::Kind::Bool;
      return true;
    }
    if (Literal("null")) return true;
    // Whatever is left must be a number; a stray character such as ']' fails there on its first
    // digit check.
    return Number(out);
  }
  // Checks the JSON grammar by hand first, because std::stod alone would also take forms such as
  // "+1", ".5" or "inf". For "-12.5e3" the whole span is scanned and then converted to -12500.
  bool Number(JsonValue& out) {
    std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ >= text_.size() || !IsDigit(text_[at_])) return false;
    // A leading zero stands alone: of "012" only the "0" is taken, and the caller refuses the "12"
    // that follows.
    if (text_[at_] == '0') {
      ++at_;
    } else {
      while (at_ < text_.size() && IsDigit(text_[at_]))
        ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (at_ >= text_.size() || !IsDigit(text_[at_])) return false;
      while (at_ < text_.size() && IsDigit(text_[at_]))
        ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (at_ >= text_.size() || !IsDigit(text_[at_])) return false;
      while (at_ < text_.size() && IsDigit(text_[at_]))
        ++at_;
    }
    out.kind = JsonValue::Kind::Number;
    out.number = std::stod(std::string(text_.substr(start, at_ - start)));
    return true;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      // Unsigned, because with a signed char the bytes of UTF-8 text from 0x80 up would be
      // negative and be refused below as control characters.
      unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // a raw control character is not allowed inside a string
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) return false;
          std::uint32_t cp = 0;
          for (int i = 0; i < 4; ++i) {
            int h = Hex(text_[at_++]);
            if (h < 0) return false;
            // Each digit shifts the earlier ones up by four bits: 0041 runs through 0, 0, 4 and
            // 65, which is "A".
            cp = cp * 16 + static_cast<std::uint32_t>(h);
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Array;
    ++at_;
    Space();
    // The empty array is settled before the loop, because the loop demands a value each time
    // round. That is also why "[1,]" fails: after the comma, Value finds only the bracket.
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    while (true) {
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      out.items.push_back(std::move(item));
      Space();
      if (at_ >= text_.size()) return false;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (text_[at_] == ']') {
        ++at_;
        return true;
      }
      return false;
    }
  }
  // Works like Array, but each round needs a quoted key and a colon before the value, so a comma
  // before the closing brace is refused too.
  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Object;
    ++at_;
    Space();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return true;
    }
    while (true) {
      Space();
      if (at_ >= text_.size() || text_[at_] != '"') return false;
      std::string key;
      if (!String(key)) return false;
      Space();
      if (at_ >= text_.size() || text_[at_] != ':') return false;
      ++at_;
      JsonValue value;
      if (!Value(value, depth + 1)) return false;
      if (out.fields.count(key)) return false;  // a key twice is a fault of the writer
      // Reached only for a new key, which keeps fieldOrder and fields the same length.
      out.fieldOrder.push_back(key);
      out.fields.emplace(key, std::move(value));
      Space();
      if (at_ >= text_.size()) return false;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (text_[at_] == '}') {
        ++at_;
        return true;
      }
      return false;
    }
  }

  // Only a view: the text must stay alive while the reader works, which holds as the reader lives
  // no longer than the call to Parse.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace tsumiki::testing
